// Loading 100 uncompressed 16-bit 1024 x 1024 TIFF images into the I1 stack through the
// main window (each image taken with its energy, the spectrum rebuilt and the newest
// image shown, Show Latest checked), next to the loader alone handing the same records
// to a bare receiver. The main window's work per image runs on the GUI thread while the
// loader reads the next file; compare the real time of BodyLoadI1 with LoaderAlone.

#include "app/Body.h"
#include "bench/BenchStack.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

namespace {

using bench::kImages;
using bench::kStackBytes;
using bench::stackFiles;

void LoaderAlone(benchmark::State& state)
{
    const QStringList& files = stackFiles();
    bench::ThreadedLoader l;
    QVector<TiffData*>& stack = l.stack;
    l.load(files); // warm-up: the first load also pays for the process's first 200 MB
    deleteTiffDataList(stack);
    for (auto _ : state) {
        l.load(files);
        if (stack.size() != kImages)
            state.SkipWithError("the loader dropped images");
        state.PauseTiming();
        deleteTiffDataList(stack);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(LoaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BodyLoadI1(benchmark::State& state)
{
    const QStringList& files = stackFiles();
    Body body;
    body.show();
    body.SelectI1Files->setShowLatest(true);
    body.SelectI1Files->setEngByCalc(true);
    body.SelectI1Files->setEvenInEng(true);
    QEventLoop loop;
    // The I1 load has ended once the window's own end-of-load work is done.
    QObject::connect(body.loadI1, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    auto loadOnce = [&] {
        body.SelectI1Files->onDialogFilesSelected(files);
        loop.exec();
        QCoreApplication::processEvents(); // the repaint of the last image
    };
    loadOnce(); // warm-up, as for the loader alone
    body.clearI1Files();
    for (auto _ : state) {
        loadOnce();
        if (body.i1Data.size() != kImages)
            state.SkipWithError("the main window dropped images");
        state.PauseTiming();
        body.clearI1Files();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(BodyLoadI1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initGlobals();
    stackFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
