// Automatic registration of a 1024 x 1024 image against its reference with a planted
// shift of 5 pixels, through the image processor as the main window drives it: the
// image is taken, its edges found and binarised, the shift found by the climb, sent,
// and the comparison drawn (RegisterImage). Beside it the parts alone: edges with the
// binary image, and the climb over the correlations (ShiftSearch).

#include "analysis/ImgProc.h"
#include "analysis/ProcImage.h"
#include "core/Globals.h"
#include "core/TiffData.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr int kSize = 1024;
const QPoint kPlanted(5, 0);

struct Grain {
    double x, y, r, height;
};

// Grains of different sizes on a dark background, as an absorption image shows them.
QVector<Grain> grains()
{
    QVector<Grain> g;
    std::uint32_t s = 12345;
    auto next = [&s](double lo, double hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * (s >> 8) / double(1u << 24);
    };
    for (int k = 0; k < 40; ++k)
        g.append({next(100, kSize - 100), next(100, kSize - 100), next(30, 90), next(300, 1500)});
    return g;
}

// The sample as an image that lines up with the reference under the shift s.
std::unique_ptr<TiffData> sample(QPoint s)
{
    static const QVector<Grain> g = grains();
    std::unique_ptr<TiffData> d(new TiffData);
    d->width = d->height = kSize;
    d->pixelType = TiffData::Float;
    for (int y = 0; y < kSize; ++y) {
        auto* row = new float[kSize];
        for (int x = 0; x < kSize; ++x) {
            double v = 0;
            for (const Grain& e : g) {
                const double dx = x + s.x() - e.x, dy = y + s.y() - e.y;
                const double q = 1 - (dx * dx + dy * dy) / (e.r * e.r);
                if (q > 0)
                    v += e.height * std::sqrt(q);
            }
            row[x] = float(v);
        }
        d->rows.append(row);
    }
    return d;
}

void RegisterImage(benchmark::State& state)
{
    const auto ref = sample(QPoint(0, 0));
    const auto cur = sample(kPlanted);
    ImgProc p;
    p.EdgeDetect->setChecked(true);
    p.newRawImage(ref.get());
    p.SetRef->click();
    QPoint sent;
    QObject::connect(&p, &ImgProc::imgShift, [&sent](int x, int y) { sent = QPoint(x, y); });
    for (auto _ : state) {
        state.PauseTiming();
        p.ShiftX->setText("0");
        p.ShiftY->setText("0");
        state.ResumeTiming();
        p.newRawImage(cur.get());
    }
    if (sent != kPlanted)
        state.SkipWithError("the climb did not find the planted shift");
    state.counters["correlation"] = p.normScalarP;
}
BENCHMARK(RegisterImage)->Unit(benchmark::kMillisecond)->MinTime(2);

void EdgesAndBinary(benchmark::State& state)
{
    const auto cur = sample(kPlanted);
    for (auto _ : state) {
        std::unique_ptr<ProcImage> e(prewittEdges(*cur));
        std::unique_ptr<ProcImage> b(binarized(*e, e->min + (e->max - e->min) * 0.1));
        benchmark::DoNotOptimize(b->data.data());
    }
}
BENCHMARK(EdgesAndBinary)->Unit(benchmark::kMillisecond)->MinTime(2);

void ShiftSearch(benchmark::State& state)
{
    auto binary = [](const TiffData& d) {
        std::unique_ptr<ProcImage> e(prewittEdges(d));
        return std::unique_ptr<ProcImage>(binarized(*e, e->min + (e->max - e->min) * 0.1));
    };
    const auto ref = binary(*sample(QPoint(0, 0)));
    const auto cur = binary(*sample(kPlanted));
    auto correlation = [&](QPoint s) {
        return binSums(*ref, *cur, s.x(), s.y(), kSize, kSize).correlation();
    };
    QPoint found;
    int tried = 0;
    for (auto _ : state) {
        tried = 0;
        found = climbToBestShift(QPoint(0, 0), correlation(QPoint(0, 0)), [&](QPoint s) {
            ++tried;
            return correlation(s);
        });
    }
    if (found != kPlanted)
        state.SkipWithError("the climb did not find the planted shift");
    state.counters["correlations"] = tried + 1;
}
BENCHMARK(ShiftSearch)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
