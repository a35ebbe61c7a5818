// Throughput of the spectrum core: normalising per-pixel-sized K-edge spectra with
// either background model, and reading spectrum files.

#include "core/Monochromator.h"
#include "BenchSpectra.h"
#include "core/XafsSpectrum.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <utility>

namespace {

// The same 400 energies as a "9809" transmission scan.
QByteArray scan400()
{
    const double d = kDefaultSpacingAngstrom;
    QByteArray f = "9809     KEK-PF   BL12C\nFe K\nMono :  SI(111)  D=  3.13553 A\n"
                   "    Angle(c)    Angle(o)     time/s          I0            I\n"
                   "      Offset       0.000      0.000         0.0          0.0\n";
    for (int i = 0; i < 400; ++i) {
        const double e = 6900 + 1200.0 * i / 399;
        const double angle = std::asin(kHcEVAngstrom / (2 * d * e)) * 180 / kPiRadPer180Deg;
        f += QString::asprintf("  %9.5f  %9.5f      1.00  %12.1f  %12.1f\n", angle, angle,
                               150000.0, 150000.0 * std::exp(-bench::feMuAt(e)))
                 .toLatin1();
    }
    f += "\x1a\n";
    return f;
}

QByteArray fixture()
{
    QFile f(KV_FIXTURES "/spectra/FeO-two-column.dat");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Building the spectrum object and normalising it, as for every pixel spectrum shown.
void BM_Normalise(benchmark::State& state)
{
    const bool victoreen = state.range(0) != 0;
    const Spectrum mu = bench::kEdge400();
    for (auto _ : state) {
        XafsSpectrum x(mu, "bench", victoreen, 0);
        benchmark::DoNotOptimize(x.dMut);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(victoreen ? "victoreen, spectra/s" : "straight line, spectra/s");
}
BENCHMARK(BM_Normalise)->Arg(1)->Arg(0);

// The same with the energies changing from one spectrum to the next (spectra of
// different scans in turn): nothing that depends on the energies alone is reused.
void BM_NormaliseOtherEnergies(benchmark::State& state)
{
    const bool victoreen = state.range(0) != 0;
    Spectrum mu[2] = {bench::kEdge400(), bench::kEdge400()};
    for (SpectrumPoint& p : mu[1].points)
        p.x += 0.25;
    int i = 0;
    for (auto _ : state) {
        XafsSpectrum x(mu[i], "bench", victoreen, 0);
        benchmark::DoNotOptimize(x.dMut);
        i ^= 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(victoreen ? "victoreen, spectra/s" : "straight line, spectra/s");
}
BENCHMARK(BM_NormaliseOtherEnergies)->Arg(1)->Arg(0);

// Normalising one object again, as the reference panel and calibration window do.
void BM_Reanalyze(benchmark::State& state)
{
    const bool victoreen = state.range(0) != 0;
    XafsSpectrum x(bench::kEdge400(), "bench", victoreen, 0);
    for (auto _ : state) {
        x.analyze(victoreen);
        benchmark::DoNotOptimize(x.dMut);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(victoreen ? "victoreen, spectra/s" : "straight line, spectra/s");
}
BENCHMARK(BM_Reanalyze)->Arg(1)->Arg(0);

// Copying a normalised spectrum (measured points, two backgrounds, four curves), as
// every analysis request does with the sample and each reference and every answer with
// its fitted spectrum. With Arg(1) the copy is then normalised again, as the worker
// normalises what it fitted, so that whatever the copy shares is written over.
void BM_CopyXafsSpectrum(benchmark::State& state)
{
    const bool rewrite = state.range(0) != 0;
    const XafsSpectrum x(bench::kEdge400(), "bench", true, 0);
    for (auto _ : state) {
        XafsSpectrum copy(x);
        if (rewrite)
            copy.analyze(true);
        benchmark::DoNotOptimize(std::as_const(copy.dnpb.points).data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(rewrite ? "400 points, copied and normalised again, spectra/s"
                           : "400 points, copies/s");
}
BENCHMARK(BM_CopyXafsSpectrum)->Arg(0)->Arg(1);

void BM_ReadText(benchmark::State& state)
{
    const QByteArray data = fixture();
    if (data.isEmpty()) {
        state.SkipWithError("the spectrum fixture is missing");
        return;
    }
    for (auto _ : state) {
        XafsSpectrum x;
        benchmark::DoNotOptimize(x.readText(data));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetLabel("FeO two-column, 412 points, files/s");
}
BENCHMARK(BM_ReadText);

void BM_Read9809(benchmark::State& state)
{
    const QByteArray data = scan400();
    for (auto _ : state) {
        XafsSpectrum x;
        benchmark::DoNotOptimize(x.read9809(data));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetLabel("9809 scan, 400 points, files/s");
}
BENCHMARK(BM_Read9809);

// The whole load from disk: kind detection, open, read and parse.
void BM_LoadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const bool scan = state.range(0) != 0;
    const QByteArray data = scan ? scan400() : fixture();
    if (data.isEmpty()) {
        state.SkipWithError("the spectrum fixture is missing");
        return;
    }
    const QString path = dir.filePath("spectrum.dat");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        state.SkipWithError("cannot write the spectrum file");
        return;
    }
    f.close();
    for (auto _ : state) {
        XafsSpectrum x;
        benchmark::DoNotOptimize(x.load(path));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetLabel(scan ? "9809 scan, files/s" : "two-column, files/s");
}
BENCHMARK(BM_LoadFile)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
