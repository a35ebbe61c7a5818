// Loading a stack of 100 uncompressed 16-bit 1024 x 1024 TIFF images through the loader
// on its worker thread, against a plain libtiff scanline read of the same files with
// one allocation per image, measured in pairs in the same run: as the first load of a
// fresh process (what a user waits for after starting the program) and as repeated
// loads in one process. time_ratio is loader time / libtiff time, speed_ratio its
// inverse. Also the two box sums that every mouse move computes for each image.

#include "bench/BenchStack.h"
#include "bench/Compared.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using bench::kImages;
using bench::kStackBytes;
using bench::stackFiles;

// One load through the loader thread, each record queued to this thread and kept
// until finishLoadFiles arrives; NaN when images are missing.
double loaderOnce(bench::ThreadedLoader& l)
{
    const double s = bench::secondsOf([&] {
        l.load(stackFiles());
        return l.stack.size() == kImages;
    });
    deleteTiffDataList(l.stack);
    return s;
}

double libtiffOnce()
{
    return bench::secondsOf([] { return bench::plainLibtiffRead(stackFiles()); });
}

// Each task finds the stack before its clock starts.
void registerOnceTasks()
{
    bench::onceTasks()["loader"] = [] {
        stackFiles();
        bench::ThreadedLoader l;
        return loaderOnce(l);
    };
    bench::onceTasks()["libtiff"] = [] {
        stackFiles();
        return libtiffOnce();
    };
}

void LoaderVsLibtiff_FirstLoadInFreshProcess(benchmark::State& state)
{
    stackFiles();
    bench::compareInFreshProcesses(state, "loader", "libtiff");
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(LoaderVsLibtiff_FirstLoadInFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(16);

// Repeated loads in this process, the first one included.
void LoaderVsLibtiff_Repeated(benchmark::State& state)
{
    bench::ThreadedLoader l;
    bench::compareRuns(state, "loader", [&] { return loaderOnce(l); }, "libtiff", libtiffOnce);
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(LoaderVsLibtiff_Repeated)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

QVector<TiffData*>& loadedStack()
{
    static QVector<TiffData*> stack;
    if (stack.isEmpty()) {
        for (int i = 0; i < kImages; ++i) {
            auto* d = new TiffData;
            if (!d->load(stackFiles()[i]))
                qFatal("cannot read the stack");
            d->energy = 7000.0 + 2.5 * i;
            stack << d;
        }
    }
    return stack;
}

// One 3 x 3 box sum per image of the stack, as for the I1 spectrum of one pixel.
void SumAround3x3(benchmark::State& state)
{
    QVector<TiffData*>& stack = loadedStack();
    int x = 100;
    for (auto _ : state) {
        double s = 0;
        for (TiffData* d : stack)
            s += d->sumAround(x, 512, 1, 1);
        benchmark::DoNotOptimize(s);
        x = x == 900 ? 100 : x + 1;
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(SumAround3x3);

// One interpolated 3 x 3 box sum per image energy, as for the I0 side of a spectrum.
void SumAtEnergy3x3(benchmark::State& state)
{
    QVector<TiffData*>& stack = loadedStack();
    int x = 100;
    for (auto _ : state) {
        double s = 0;
        for (TiffData* d : stack)
            s += sumAtEnergy(stack, d->energy + 1.0, x, 512, 1, 1);
        benchmark::DoNotOptimize(s);
        x = x == 900 ? 100 : x + 1;
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(SumAtEnergy3x3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the loader's signals need an event loop
    registerOnceTasks();
    const int once = bench::runOnceIfAsked(argc, argv);
    if (once >= 0)
        return once;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    deleteTiffDataList(loadedStack());
    return 0;
}
