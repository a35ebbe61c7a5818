// Loading a stack of 100 uncompressed 16-bit 1024 x 1024 TIFF images through the loader
// on its worker thread, next to a plain libtiff scanline read of the same files into
// memory; and the two box sums that every mouse move computes for each image.
// Compare bytes_per_second of LoadTiffStack with PlainLibtiffRead.

#include "bench/BenchStack.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <memory>
#include <vector>

namespace {

using bench::kImages;
using bench::kStackBytes;
using bench::stackFiles;

void PlainLibtiffRead(benchmark::State& state)
{
    const QStringList& files = stackFiles();
    std::vector<std::unique_ptr<char[]>> stack; // the whole stack is kept, as the loader's is
    for (auto _ : state) {
        for (const QString& name : files) {
            TIFF* tif = TIFFOpen(QFile::encodeName(name).constData(), "r");
            uint32_t w = 0, h = 0;
            TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
            TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
            const tmsize_t line = TIFFScanlineSize(tif);
            std::unique_ptr<char[]> image(new char[size_t(line) * h]);
            for (uint32_t r = 0; r < h; ++r)
                TIFFReadScanline(tif, image.get() + size_t(r) * line, r, 0);
            benchmark::DoNotOptimize(image.get());
            TIFFClose(tif);
            stack.push_back(std::move(image));
        }
        stack.clear();
    }
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(PlainLibtiffRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the main window loads a stack: the loader on its own thread, every record queued
// to this thread and kept there until finishLoadFiles arrives; then the stack is dropped.
void LoadTiffStack(benchmark::State& state)
{
    const QStringList& files = stackFiles();
    bench::ThreadedLoader l;
    QVector<TiffData*>& stack = l.stack;
    for (auto _ : state) {
        l.load(files);
        if (stack.size() != kImages)
            state.SkipWithError("the loader dropped images");
        deleteTiffDataList(stack);
    }
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(LoadTiffStack)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    deleteTiffDataList(loadedStack());
    return 0;
}
