// The energy-shift calibration of a 512 x 512 area with 1-pixel blocks over a stack of
// 100 I1 images (I0 interpolated from 10 images, dark subtracted): blocks per second on
// one thread and on every core, beside the normalisations per second of the same block
// spectra, which are most of a block's work.

#include "bench/BenchImage.h"
#include "BenchSpectra.h"
#include "app/Calibration.h"
#include "app/PixelSpectrum.h"
#include "core/Analyzed2DRes.h"
#include "core/Monochromator.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"

#include <QRectF>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kSize = 512;
constexpr int kImages = 100;
constexpr int kI0Images = 10;

// mu*t over a Cu K edge whose position moves by up to 3 eV across the image.
double muAt(double e, double shift)
{
    const double l = kHcEVAngstrom / e;
    const double edge = 8979 + shift;
    double mu = 0.3 + 0.01 * l * l * l + 0.4 * (0.5 + std::atan((e - edge) / 2.5) / M_PI);
    if (e > edge)
        mu += 0.03 * std::sin((e - edge) / 15) * std::exp(-(e - edge) / 200);
    return mu;
}

double shiftAt(int x, int y)
{
    return 3.0 * x / kSize - 1.0 * y / kSize;
}

TiffData* image(double energy, bool i1)
{
    return bench::imageOf(kSize, energy, [&](int x, int y) {
        const double i0 = 20000 + (x * 7 + y * 13) % 17;
        return i1 ? 100 + i0 * std::exp(-muAt(energy, shiftAt(x, y))) : 100 + i0;
    });
}

struct Stack {
    QVector<TiffData*> i1, i0;
    TiffData* dark = nullptr;
    XafsSpectrum standard;
    Stack()
    {
        for (int k = 0; k < kImages; ++k)
            i1.append(image(8700 + 700.0 * k / (kImages - 1), true));
        for (int k = 0; k < kI0Images; ++k)
            i0.append(image(8690 + 720.0 * k / (kI0Images - 1), false));
        dark = new TiffData;
        dark->width = dark->height = kSize;
        dark->pixelType = TiffData::U16;
        for (int y = 0; y < kSize; ++y) {
            auto* row = new quint16[kSize];
            std::fill(row, row + kSize, quint16(100));
            dark->rows.append(row);
        }
        Spectrum s;
        for (const TiffData* d : i1)
            s.addPoint(d->energy, muAt(d->energy, 0));
        standard = XafsSpectrum(s, "std", true, 0);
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

// One normalisation of a block's spectrum (100 points), the Victoreen model as the
// calibration uses it, over a row of blocks' spectra built beforehand.
void BM_NormaliseBlockSpectrum(benchmark::State& state)
{
    Stack& s = stack();
    std::vector<Spectrum> spectra;
    for (int x = 0; x < kSize; x += 8)
        spectra.push_back(muTBoxSpectrum(s.i1, s.i0, s.dark, kSize, kSize, x, kSize / 2, 0, 0, false));
    size_t i = 0;
    for (auto _ : state) {
        XafsSpectrum xs(spectra[i], "bench", true, 0);
        benchmark::DoNotOptimize(xs.E0);
        i = (i + 1) % spectra.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("100 points, normalisations/s");
}
BENCHMARK(BM_NormaliseBlockSpectrum);

// The spectrum benchmark's normalisation (400 points, Victoreen), in the same run.
void BM_NormaliseSpectrumBenchmark400(benchmark::State& state)
{
    const Spectrum mu = bench::kEdge400();
    for (auto _ : state) {
        XafsSpectrum x(mu, "bench", true, 0);
        benchmark::DoNotOptimize(x.dMut);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("400 points, normalisations/s");
}
BENCHMARK(BM_NormaliseSpectrumBenchmark400);

// The whole calibration, range(0) threads (0: every core).
void BM_Calibration(benchmark::State& state)
{
    Stack& s = stack();
    Calibration c;
    c.i1 = &s.i1;
    c.i0 = &s.i0;
    c.dark = s.dark;
    c.imgW = c.imgH = kSize;
    c.standard = &s.standard;
    c.area.set(kSize, kSize, 0, 0, QRectF(0, 0, kSize, kSize), -1, -1);
    c.threads = int(state.range(0));
    Analyzed2DRes map("a2d esm");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state) {
        const CalibrationResult r = c.run(map);
        benchmark::DoNotOptimize(r.mean);
    }
    qInstallMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
    const int n = c.threads > 0 ? c.threads : QThread::idealThreadCount();
    state.SetLabel(QString("blocks/s, %1 thread(s)").arg(n).toStdString());
}
BENCHMARK(BM_Calibration)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
