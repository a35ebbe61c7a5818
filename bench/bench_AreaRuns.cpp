// The point-by-point runs of the main window over a 512 x 512 image of 200 energies with
// 1-pixel blocks, through the real run: each block's spectrum built from the stacks and
// normalised, sent to the Analyzer's worker on its thread, answered, and written into the
// maps; in blocks per second (real time) and CPU time per block.
//
// LcfMap (2 references) is set against the same least squares done by numpy (Debian's
// python3-numpy), vectorised over the same normalised block curves, which it is handed
// for free: the figure numpy_blocks/s counts only the normal equations and the solve.
// It also checks that numpy's coefficients are those of the run. ElemsMap runs the
// element analysis with 3 element rows over the same area.
//
// Run on one core with: taskset -c 0 build/bench/bench_AreaRuns

#include "app/AreaRuns.h"
#include "app/Body.h"
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AreaRunsTestData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <vector>

namespace {

using namespace areatest;

constexpr int kSize = 512;
constexpr int kEnergies = 200;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The files of the stack, written once: I1 images of the mixture of the two references
// with the fraction map of the tests, one I0 image, and the two reference files.
struct Files {
    QTemporaryDir dir;
    QStringList i1, i0;
    QString refA, refB;
    Files()
    {
        std::vector<quint16> px(size_t(kSize) * kSize);
        for (int k = 0; k < kEnergies; ++k) {
            const double e = energy(k);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    px[size_t(y) * kSize + x] = quint16(
                        std::lround(kI0 * std::exp(-mixed(e, fraction(x, y, kSize, kSize)))));
            i1 << dir.filePath(QString("i1_%1.tif").arg(k, 3, 10, QChar('0')));
            if (!TiffWriter().write(i1.back(), kSize, kSize, px.data()))
                qFatal("cannot write %s", qPrintable(i1.back()));
        }
        i0 << dir.filePath("i0.tif");
        TiffWriter().writeConst(i0.back(), kSize, kSize, quint16(kI0));
        refA = dir.filePath("refA.dat");
        refB = dir.filePath("refB.dat");
        writeReference(refA, areatest::refA, kEnergies);
        writeReference(refB, areatest::refB, kEnergies);
    }
};

Files& files()
{
    static Files f;
    return f;
}

void load(Body& b, SelectDataFiles* picker, const QStringList& names)
{
    QEventLoop loop;
    LoadTiff* loader = picker == b.SelectI1Files ? b.loadI1 : b.loadI0;
    auto c = QObject::connect(loader, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit,
                              Qt::QueuedConnection);
    picker->setEngByCalc(true);
    picker->setEvenInEng(true);
    picker->setEngCalcStart(kFirstE);
    picker->setEngCalcDelta(1);
    picker->onDialogFilesSelected(names);
    loop.exec();
    QObject::disconnect(c);
}

// A main window holding the stack, the references in rows 0 and 1, 1-pixel blocks over
// the whole image.
struct Window {
    Body b;
    Window()
    {
        Files& f = files();
        b.show();
        b.SelectI1Files->setShowLatest(false);
        load(b, b.SelectI1Files, f.i1);
        load(b, b.SelectI0Files, f.i0);
        b.SelectI1Files->select(0);
        b.showData(0); // the view window: the whole image
        b.HWidth->setText("0");
        b.VWidth->setText("0");
        b.analyzer->setLCFStd(0, true, 0, f.refA, "0");
        b.analyzer->setLCFStd(1, true, 0, f.refB, "0");
        QCoreApplication::processEvents();
    }

    // One whole run over every pixel; the run answers as for a batch line at its end.
    bool run(bool lcf)
    {
        AnalyzeCond ac;
        if (!b.getAnalyzeCond(ac) || ac.x0 != 0 || ac.x1 != kSize || ac.y0 != 0 || ac.y1 != kSize)
            return false;
        QEventLoop loop;
        auto c = QObject::connect(&b, &Body::finishBatchExec, &loop, &QEventLoop::quit);
        const bool started = lcf ? b.areaRuns->startLCF(AreaRuns::Origin::Batch)
                                 : b.areaRuns->startElems(AreaRuns::Origin::Batch);
        if (started && b.analyzing2D)
            loop.exec();
        QObject::disconnect(c);
        return started;
    }
};

// Runs of that kind over the whole image, one per iteration; gives the blocks per second
// of real time and puts it and the CPU time per block into the counters.
double timedRuns(benchmark::State& state, Window& w, bool lcf)
{
    double cpu = 0, real = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        if (!w.run(lcf))
            state.SkipWithError("the run did not start");
        cpu += cpuSeconds() - c0;
        real += 1e-9 * double(t.nsecsElapsed());
    }
    const double blocks = double(kSize) * kSize * double(state.iterations());
    const double rate = blocks / real;
    state.counters["blocks/s"] = rate;
    state.counters["cpu_us/block"] = 1e6 * cpu / blocks;
    return rate;
}

// The normal equations and their solve for every block at once; prints the blocks per
// second of that part alone and the largest difference to the run's coefficients.
const char* kNumpyLeastSquares = R"(
import sys, time
import numpy as np
n_e, n_b = int(sys.argv[1]), int(sys.argv[2])
Y = np.fromfile(sys.argv[3], dtype=np.float64).reshape(n_b, n_e)
A = np.fromfile(sys.argv[4], dtype=np.float64).reshape(n_e, 2)
run = np.fromfile(sys.argv[5], dtype=np.float64).reshape(n_b, 2)
t0 = time.perf_counter()
coefs = np.linalg.solve(A.T @ A, A.T @ Y.T).T
t = time.perf_counter() - t0
print("numpy_blocks_per_s", n_b / t)
print("max_diff", float(np.max(np.abs(coefs - run))))
)";

bool writeDoubles(const QString& path, const std::vector<double>& v)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(v.data()), qint64(v.size() * sizeof(double))) ==
               qint64(v.size() * sizeof(double));
}

void LcfMap(benchmark::State& state)
{
    Window w;
    Body& b = w.b;
    const qint64 blocks = qint64(kSize) * kSize;
    const double rate = timedRuns(state, w, true);

    // The same spectra, normalised as the run normalised them, the references' curves
    // at their energies and the run's coefficients, for numpy.
    std::vector<double> Y(size_t(blocks) * kEnergies), A(size_t(kEnergies) * 2), run(size_t(blocks) * 2);
    AnalyzeCond ac;
    b.getAnalyzeCond(ac);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            ac.cx = x;
            ac.cy = y;
            const XafsSpectrum s = b.blockSpectrum(ac);
            const size_t i = size_t(y) * kSize + x;
            for (int k = 0; k < kEnergies; ++k)
                Y[i * kEnergies + k] = s.dnpb.points[size_t(k)].y;
            run[2 * i] = b.analyzer->lcfRefs[0]->results[1]->valueAt(x, y);
            run[2 * i + 1] = b.analyzer->lcfRefs[1]->results[1]->valueAt(x, y);
        }
    }
    for (int k = 0; k < kEnergies; ++k)
        for (int j = 0; j < 2; ++j)
            A[size_t(k) * 2 + j] = b.analyzer->lcfRefs[j]->dnpb.valueAt(energy(k));
    QTemporaryDir tmp;
    const QString fy = tmp.filePath("y.bin"), fa = tmp.filePath("a.bin"), fr = tmp.filePath("run.bin");
    if (!writeDoubles(fy, Y) || !writeDoubles(fa, A) || !writeDoubles(fr, run)) {
        state.SkipWithError("cannot write the spectra for numpy");
        return;
    }
    Y = std::vector<double>();
    QProcess py;
    // Debian's interpreter, which has its numpy, before any other on the path.
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    py.start(python, {"-c", kNumpyLeastSquares, QString::number(kEnergies),
                         QString::number(blocks), fy, fa, fr});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        state.SkipWithError(qPrintable("python3 with numpy failed: " +
                                       QString::fromUtf8(py.readAllStandardError())));
        return;
    }
    double numpyRate = 0, maxDiff = -1;
    for (const QString& line : QString::fromUtf8(py.readAllStandardOutput()).split('\n')) {
        const QStringList f = line.split(' ');
        if (f.size() == 2 && f[0] == "numpy_blocks_per_s")
            numpyRate = f[1].toDouble();
        else if (f.size() == 2 && f[0] == "max_diff")
            maxDiff = f[1].toDouble();
    }
    state.counters["numpy_blocks/s"] = numpyRate;
    state.counters["numpy/run"] = numpyRate / rate;
    state.counters["max_coef_diff"] = maxDiff;
}
BENCHMARK(LcfMap)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void ElemsMap(benchmark::State& state)
{
    Window w;
    w.b.analyzer->selectAnalysisMode(2);
    w.b.analyzer->setTargetElements("Fe Co Ni");
    timedRuns(state, w, false);
}
BENCHMARK(ElemsMap)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initGlobals();
    // A data folder of the benchmark's own, empty, in place of the configured one.
    QTemporaryDir data;
    dataRoot = data.path();
    // The run's log lines and the refused renderings would swamp the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
