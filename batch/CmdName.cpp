#include "core/Globals.h"

// The command-name tables are filled here once the batch language exists.
void setupCmdNames() {}
