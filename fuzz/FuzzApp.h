#pragma once
// Shared by the targets whose code needs what main sets up before any window: the
// program's globals (the batch name tables among them) and one application object on
// the offscreen platform. Made once, before the first input (libFuzzer and the replay
// both call LLVMFuzzerInitialize, defined here for the target that includes this),
// and kept until the process ends.

#include "batch/CmdName.h"
#include "core/Globals.h"
#include "fuzz/FuzzInput.h"

#include <QApplication>

namespace fuzz {

inline void startApp()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    installCmdNames();
    initGlobals();
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApp();
    return 0;
}
