// Re-rendering on colour-bar changes and the result maps laid over the image; these
// slots are wired by the constructor and get their work with that feature.

#include "app/Body.h"

void Body::cBarUpdating() {}

void Body::cBarUpdated() {}

void Body::showAnalyzedVals() {}
