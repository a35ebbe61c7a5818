// The main window's map operations over a 128 x 128 area with 1-pixel blocks and 100 I1
// images: residual absorption and sum-up in blocks per second, and the Fourier test,
// whose single pass (one transform per block for every component) is set beside the
// same figures computed one pass per component on a 32 x 32 area.

#include "bench/BenchImage.h"
#include "app/BlockSpectra.h"
#include "app/MapOps.h"
#include "core/Analyzed2DRes.h"
#include "core/FFT.h"
#include "core/Monochromator.h"
#include "core/TiffData.h"

#include <QRectF>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kSize = 128;
constexpr int kImages = 100;

double muAt(double e, int x, int y)
{
    const double l = kHcEVAngstrom / e;
    return 0.3 + 0.01 * l * l * l + (0.2 + 0.001 * x + 0.002 * y) * (0.5 + std::atan((e - 8979) / 2.5) / M_PI);
}

TiffData* image(double energy, bool i1)
{
    return bench::imageOf(kSize, energy, [&](int x, int y) {
        return i1 ? 20000 * std::exp(-muAt(energy, x, y)) : 20000.0;
    });
}

struct Stack {
    QVector<TiffData*> i1, i0;
    Stack()
    {
        for (int k = 0; k < kImages; ++k)
            i1.append(image(8900 + 2.0 * k, true));
        i0.append(image(8900, false));
    }
    ~Stack()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
    }
};

const Stack& stack()
{
    static Stack s;
    return s;
}

AnalyzeCond area(int size)
{
    AnalyzeCond c;
    c.set(kSize, kSize, 0, 0, QRectF(0, 0, size, size), -1, -1);
    return c;
}

void BM_ResidualAbsorption(benchmark::State& state)
{
    BlockSpectra b(stack().i1, stack().i0, nullptr, kSize, kSize);
    const AnalyzeCond c = area(kSize);
    Analyzed2DRes dmut("d"), rest("r"), ratio("q");
    for (auto _ : state) {
        for (Analyzed2DRes* m : {&dmut, &rest, &ratio})
            m->reset(c);
        MapOps(b).residualAbsorption(c, 0.5, 9000, dmut, rest);
        MapOps::ratioMap(dmut, rest, ratio);
    }
    state.counters["blocks/s"] = benchmark::Counter(double(kSize) * kSize, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ResidualAbsorption)->Unit(benchmark::kMillisecond);

void BM_SumUp(benchmark::State& state)
{
    BlockSpectra b(stack().i1, stack().i0, nullptr, kSize, kSize);
    const AnalyzeCond c = area(kSize);
    Analyzed2DRes m("s");
    const QVector<SumUpRange> ranges{{10, 40}, {30, 90}};
    for (auto _ : state) {
        m.reset(c);
        MapOps(b).sumUp(c, ranges, m);
    }
    state.counters["blocks/s"] = benchmark::Counter(double(kSize) * kSize, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SumUp)->Unit(benchmark::kMillisecond);

// arg: the side of the area.
void BM_FourierTestOnePass(benchmark::State& state)
{
    BlockSpectra b(stack().i1, stack().i0, nullptr, kSize, kSize);
    const int side = int(state.range(0));
    FFT fft;
    for (auto _ : state)
        benchmark::DoNotOptimize(MapOps(b).fourierTest(area(side), fft));
    state.counters["blocks/s"] = benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FourierTestOnePass)->Arg(32)->Arg(kSize)->Unit(benchmark::kMillisecond);

// The same figures with every block's spectrum built and transformed again for each
// component, as a loop over the components would.
void BM_FourierTestPassPerComponent(benchmark::State& state)
{
    BlockSpectra b(stack().i1, stack().i0, nullptr, kSize, kSize);
    const int side = int(state.range(0));
    FFT fft;
    for (auto _ : state) {
        for (int j = 0; j < kImages; ++j) {
            double sxx = 0, syy = 0, sxy = 0;
            AnalyzeCond a = area(side);
            bool nl = false;
            do {
                const double x = stack().i1[0]->sumAround(a.cx, a.cy, 0, 0);
                fft.setSize(kImages);
                fft.forwardY(b.rawI1(a.cx, a.cy, 0, 0));
                const double y = fft.magnitude()[j];
                sxx += x * x;
                syy += y * y;
                sxy += x * y;
            } while (a.next(&nl));
            benchmark::DoNotOptimize(sxy / std::sqrt(std::fabs(sxx * syy)));
        }
    }
    state.counters["blocks/s"] = benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FourierTestPassPerComponent)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
