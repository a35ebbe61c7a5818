// The work of one mouse move over the main image: the 3 x 3 box spectrum of the pixel
// under the mouse over a stack of 100 I1 images of 1024 x 1024 pixels (I0 interpolated
// from 10 images, dark subtracted), normalised with either background model; and, for
// the whole move, the raw sums and the two line profiles as well. One move must take
// well under a frame (16 ms). Then the cost per image of one spectrum as the stacks grow
// from 100 to 3000 images (I0 taken at every energy too): it must stay flat. Last, the
// block spectra of a point-by-point run, a row of one-pixel blocks at a time.

#include "bench/BenchImage.h"
#include "app/PixelSpectrum.h"
#include "core/EnergyIndex.h"
#include "core/Monochromator.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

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
    return bench::imageOf(kSize, energy, [&](int x, int y) { return base + (x * 7 + y * 13) % 17; });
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

// Stacks of n small images over the same 700 eV, I1 and I0 alike, with the energy
// indexes kept beside them; range(1) 1 loads them in descending energy.
struct GrowingStack {
    static constexpr int kSide = 32;
    QVector<TiffData*> i1, i0;
    EnergyIndex i1Order, i0Order;
    TiffData* dark = nullptr;
    GrowingStack(int n, bool descending)
    {
        for (int k = 0; k < n; ++k) {
            const int j = descending ? n - 1 - k : k;
            const double e = 8700 + 700.0 * j / (n - 1);
            i1.append(smallImage(e, 100 + 20000 * std::exp(-muAt(e))));
            i0.append(smallImage(e + 0.5, 20100));
        }
        i1Order.rebuild(i1);
        i0Order.rebuild(i0);
        dark = smallImage(0, 100);
    }
    ~GrowingStack()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
        delete dark;
    }
    static TiffData* smallImage(double energy, double base)
    {
        auto* d = new TiffData;
        d->width = d->height = kSide;
        d->pixelType = TiffData::U16;
        d->energy = energy;
        for (int y = 0; y < kSide; ++y) {
            auto* row = new quint16[kSide];
            for (int x = 0; x < kSide; ++x)
                row[x] = quint16(base + (x * 7 + y * 13) % 17);
            d->rows.append(row);
        }
        return d;
    }
};

GrowingStack& growingStack(int n, bool descending)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<GrowingStack>> stacks;
    auto& s = stacks[{n, descending}];
    if (!s)
        s = std::make_unique<GrowingStack>(n, descending);
    return *s;
}

// One 3 x 3 box spectrum per iteration; items are images, so the rate is per image.
void BM_SpectrumPerImage(benchmark::State& state)
{
    const int n = int(state.range(0));
    GrowingStack& s = growingStack(n, state.range(1) != 0);
    const int side = GrowingStack::kSide;
    int x = 1;
    for (auto _ : state) {
        const Spectrum mu = muTBoxSpectrum(s.i1, s.i1Order, s.i0, s.i0Order, s.dark, side, side,
                                           x, 16, 1, 1, false);
        benchmark::DoNotOptimize(mu.points.data());
        x = x % (side - 2) + 1;
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["s_per_image"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpectrumPerImage)
    ->ArgNames({"images", "descending"})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Unit(benchmark::kMicrosecond);

// The block spectra of a point-by-point run over every pixel: a row of 512 one-pixel
// blocks of a 512 x 512 stack of 200 I1 images with one I0 image and no dark, built in
// chunks of 32 neighbouring blocks as the main window's run builds them; items are blocks.
struct RowStack {
    static constexpr int kSide = 512;
    static constexpr int kEnergies = 200;
    QVector<TiffData*> i1, i0;
    EnergyIndex i1Order, i0Order;
    RowStack()
    {
        for (int k = 0; k < kEnergies; ++k) {
            const double e = 8700 + 700.0 * k / (kEnergies - 1);
            i1.append(bench::imageOf(kSide, e, [&](int x, int y) {
                return 100 + 20000 * std::exp(-muAt(e)) + (x * 7 + y * 13) % 17;
            }));
        }
        i0.append(bench::imageOf(kSide, 8690, [](int x, int y) { return 20100 + (x + y) % 5; }));
        i1Order.rebuild(i1);
        i0Order.rebuild(i0);
    }
    ~RowStack()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
    }
};

void BM_BlockRow(benchmark::State& state)
{
    static RowStack s;
    constexpr int kChunk = 32;
    constexpr int n = RowStack::kSide;
    const BoxSpectra boxes(s.i1, s.i1Order, s.i0, s.i0Order, nullptr, n, n, false);
    int xs[n], ys[n];
    for (int x = 0; x < n; ++x)
        xs[x] = x;
    int y = 0;
    double sum = 0;
    for (auto _ : state) {
        std::fill(ys, ys + n, y);
        for (int begin = 0; begin < n; begin += kChunk) {
            Spectrum mu[kChunk];
            boxes.muT(kChunk, xs + begin, ys + begin, 0, 0, mu);
            sum += mu[kChunk - 1].max.y;
            benchmark::DoNotOptimize(mu[0].points.data());
        }
        y = (y + 37) % n;
    }
    state.counters["max_y"] = sum / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BlockRow)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
