// The work of one mouse move over the main image: the 3 x 3 box spectrum of the pixel
// under the mouse over a stack of 100 I1 images of 1024 x 1024 pixels (I0 interpolated
// from 10 images, dark subtracted), normalised with either background model; and, for
// the whole move, the raw sums and the two line profiles as well. One move must take
// well under a frame (16 ms).

#include "app/PixelSpectrum.h"
#include "core/Monochromator.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kSize = 1024;
constexpr int kImages = 100;
constexpr int kI0Images = 10;

// mu*t over a Cu K edge at 8979 eV.
double muAt(double e)
{
    const double l = kHcEVAngstrom / e;
    double mu = 0.3 + 0.01 * l * l * l + 0.4 * (0.5 + std::atan((e - 8979) / 2.5) / M_PI);
    if (e > 8979)
        mu += 0.03 * std::sin((e - 8979) / 15) * std::exp(-(e - 8979) / 200);
    return mu;
}

// An image whose pixels are base plus a small pattern that differs between pixels.
TiffData* image(double energy, double base)
{
    auto* d = new TiffData;
    d->width = d->height = kSize;
    d->pixelType = TiffData::U16;
    d->energy = energy;
    for (int y = 0; y < kSize; ++y) {
        auto* row = new quint16[kSize];
        for (int x = 0; x < kSize; ++x)
            row[x] = quint16(base + (x * 7 + y * 13) % 17);
        d->rows.append(row);
    }
    return d;
}

struct Stack {
    QVector<TiffData*> i1, i0;
    TiffData* dark = nullptr;
    Stack()
    {
        for (int k = 0; k < kImages; ++k) {
            const double e = 8700 + 700.0 * k / (kImages - 1);
            i1.append(image(e, 100 + 20000 * std::exp(-muAt(e))));
        }
        for (int k = 0; k < kI0Images; ++k)
            i0.append(image(8690 + 720.0 * k / (kI0Images - 1), 20100));
        dark = image(0, 100);
    }
    ~Stack()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
        delete dark;
    }
};

Stack& stack()
{
    static Stack s;
    return s;
}

// The mouse sweeps along a row, one pixel per move (range(0): 1 Victoreen, 0 straight
// lines); range(1) 1 jumps to a far pixel on each move instead, so no image row of the
// box is in the cache.
void BM_SpectrumUnderMouse(benchmark::State& state)
{
    Stack& s = stack();
    const bool victoreen = state.range(0) != 0;
    const bool jump = state.range(1) != 0;
    int x = 1, y = 500;
    double e0 = 0;
    for (auto _ : state) {
        const Spectrum mu = muTBoxSpectrum(s.i1, s.i0, s.dark, kSize, kSize, x, y, 1, 1, false);
        XafsSpectrum xs(mu, "body-show", victoreen, 0.0);
        e0 += xs.E0;
        benchmark::DoNotOptimize(xs.dMut);
        if (jump) {
            x = (x * 389 + 97) % kSize;
            y = (y * 521 + 311) % kSize;
        } else {
            x = x % (kSize - 2) + 1;
        }
    }
    state.counters["E0"] = e0 / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpectrumUnderMouse)
    ->ArgNames({"victoreen", "jump"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// Everything a move computes: the spectrum (Victoreen), the raw sums and the two
// profiles with the window's default half widths of 10 (a 3 x 21 and a 21 x 3 box
// along each of the 1024 positions).
void BM_WholeMouseMove(benchmark::State& state)
{
    Stack& s = stack();
    int x = 1;
    const int y = 500;
    for (auto _ : state) {
        const Spectrum mu = muTBoxSpectrum(s.i1, s.i0, s.dark, kSize, kSize, x, y, 10, 10, false);
        XafsSpectrum xs(mu, "body-show", true, 0.0);
        const Spectrum raw = rawI1BoxSpectrum(s.i1, kSize, kSize, x, y, 10, 10);
        const Spectrum h = lineProfile(s.i1[kImages / 2], s.i0, true, y, kSize, kSize, 1, 10, true);
        const Spectrum v = lineProfile(s.i1[kImages / 2], s.i0, false, x, kSize, kSize, 10, 1, true);
        benchmark::DoNotOptimize(xs.dMut);
        benchmark::DoNotOptimize(raw.points.data());
        benchmark::DoNotOptimize(h.points.data());
        benchmark::DoNotOptimize(v.points.data());
        x = x % (kSize - 2) + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeMouseMove)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
