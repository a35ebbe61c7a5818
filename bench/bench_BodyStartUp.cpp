// Building and closing the main window with its panels once in a fresh process, as the
// program does at start-up, on the offscreen platform; with the number of file dialogs
// and threads the built window holds, and the descriptors open meanwhile (the watches of
// the dialogs' folders among them), which the GUI thread's event loop polls. One window
// a process: a window that leaves anything behind would weigh on the next. Run it a few
// times, pinned: taskset -c 10 build-bench/bench/bench_BodyStartUp

#include "app/Body.h"
#include "core/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

int count(const char* dir)
{
    return int(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

void BodyConstruct(benchmark::State& state)
{
    int dialogs = 0, threads = 0, fds = 0;
    for (auto _ : state) {
        {
            Body b;
            state.PauseTiming();
            dialogs = 0;
            for (QWidget* w : QApplication::allWidgets())
                dialogs += qobject_cast<QFileDialog*>(w) != nullptr;
            threads = count("/proc/self/task");
            fds = count("/proc/self/fd");
            state.ResumeTiming();
        }
        // What the window hands to the event loop to delete goes too, so that no window
        // leaves anything to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["file_dialogs"] = dialogs;
    state.counters["threads"] = threads;
    state.counters["open_fds"] = fds;
}
BENCHMARK(BodyConstruct)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initGlobals();
    QTemporaryDir data;
    dataRoot = batchRoot = data.path();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
