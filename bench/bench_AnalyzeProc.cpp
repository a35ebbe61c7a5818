// Throughput of the analysis worker on 400-point K-edge spectra: LCF and MLCF with 2
// and 4 references (fitted curve and its normalisation included, or left pending as in
// a point-by-point run), and the element analysis with 3 elements, with the slots
// called on the benchmark's own thread; and
// the fits as the Analyzer meets them, alone or in a point-by-point run: the sample
// spectrum normalised here, the request queued to the worker on its own thread, the
// answer queued back to a receiver here, one request after the other; and beside them
// numpy's figure for the same least squares.

#include "analysis/AnalyzeProc.h"
#include "core/Monochromator.h"
#include "core/PostedEventsDispatcher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QThread>

#include <cmath>

// Sends requests to the worker as the Analyzer does, by a queued signal.
class Requester : public QObject {
    Q_OBJECT
signals:
    void analyzeSpectrum0(const XafsSpectrum& s, const QVector<LCFRefInput>& refs, bool isMLCF,
                          double sE0, double eE0, quint64 requestId);
};

// Takes the worker's requests and answers each at once with an empty result: what
// the delivery alone costs, the arguments copied into and out of the events as for a
// real fit.
class Answerer : public QObject {
    Q_OBJECT
public slots:
    void analyzeSpectrum0(const XafsSpectrum&, const QVector<LCFRefInput>&, bool isMLCF, double,
                          double, quint64 requestId)
    {
        LCFFitResult r;
        r.isMLCF = isMLCF;
        r.requestId = requestId;
        r.continuous = true;
        emit finished(r);
    }
signals:
    void finished(const LCFFitResult& r);
};

namespace {

const int kPoints = 400;

// A K-edge absorption spectrum: Victoreen-like pre-edge, arctangent step, white line
// and damped oscillations above the edge.
double edgeShape(double E, double e0, double whiteLine, double period)
{
    const double lambda = kHcEVAngstrom / E;
    const double pre = 0.2 + 0.004 * lambda * lambda * lambda;
    const double step = 0.5 + std::atan((E - e0) / 3.0) / M_PI;
    const double white = whiteLine / (1.0 + std::pow((E - e0 - 8.0) / 5.0, 2));
    const double k = E > e0 ? std::sqrt(E - e0) : 0.0;
    const double osc = E > e0 ? 0.08 * std::sin(k * period) * std::exp(-(E - e0) / 300.0) : 0.0;
    return pre + step * (1.0 + osc) + white;
}

Spectrum sampled(double e0, double whiteLine, double period)
{
    Spectrum s;
    for (int i = 0; i < kPoints; ++i) {
        const double E = 6900.0 + i * 3.0;
        s.addPoint(E, edgeShape(E, e0, whiteLine, period));
    }
    return s;
}

struct Inputs {
    XafsSpectrum sample;
    Spectrum mu; // the sample before its normalisation
    QVector<LCFRefInput> refs;
};

Inputs makeInputs(int nRefs)
{
    const double e0[] = {7112, 7118, 7124, 7108};
    const double white[] = {0.6, 0.3, 0.9, 0.1};
    const double period[] = {0.9, 1.1, 1.3, 0.7};
    const double weight[] = {0.3, 0.7, 0.2, 0.4};
    Inputs in;
    in.refs.resize(4); // the Analyzer's four reference rows
    Spectrum mix;
    QRandomGenerator noise(7);
    for (int i = 0; i < kPoints; ++i) {
        const double E = 6900.0 + i * 3.0;
        double mu = 0.0;
        for (int j = 0; j < nRefs; ++j)
            mu += weight[j] * edgeShape(E, e0[j], white[j], period[j]);
        mix.addPoint(E, mu + (noise.generateDouble() - 0.5) * 0.002);
    }
    for (int j = 0; j < nRefs; ++j) {
        in.refs[j].used = true;
        in.refs[j].spectrum = XafsSpectrum(sampled(e0[j], white[j], period[j]),
                                           QString("ref %1").arg(j), true, 0.0);
    }
    in.sample = XafsSpectrum(mix, "sample", true, 0.0);
    in.mu = mix;
    return in;
}

void BM_LinearCombination(benchmark::State& state)
{
    const int nRefs = int(state.range(0));
    const bool isMLCF = state.range(1) != 0;
    const bool run = state.range(2) != 0;
    const Inputs in = makeInputs(nRefs);
    AnalyzeProc proc;
    proc.setContAccess(run);
    quint64 id = 0;
    for (auto _ : state) {
        proc.analyzeSpectrum0(in.sample, in.refs, isMLCF, 6900, 8100, ++id);
        benchmark::DoNotOptimize(proc.z);
    }
    state.counters["fits/s"] = benchmark::Counter(double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.SetLabel(QString("%1%2").arg(isMLCF ? "MLCF" : "LCF", run ? ", run" : "").toStdString());
}
BENCHMARK(BM_LinearCombination)
    ->ArgNames({"refs", "mlcf", "run"})
    ->Args({2, 0, 0})
    ->Args({4, 0, 0})
    ->Args({2, 1, 0})
    ->Args({4, 1, 0})
    ->Args({2, 0, 1})
    ->Args({4, 0, 1})
    ->Args({2, 1, 1});

// A worker on its own thread as the Analyzer makes it, asked by a queued signal, one
// request after the other, and answering by a signal queued back to a receiver here.
template <class Worker>
struct Delivery {
    QThread thread;
    Worker* worker = new Worker;
    Requester requester;
    QObject receiver;
    quint64 id = 0, answered = 0;

    template <class OnAnswer>
    explicit Delivery(OnAnswer onAnswer)
    {
        registerAnalysisTypes();
        thread.setEventDispatcher(new PostedEventsDispatcher);
        worker->moveToThread(&thread);
        thread.start();
        QObject::connect(&requester, &Requester::analyzeSpectrum0, worker, &Worker::analyzeSpectrum0);
        QObject::connect(worker, &Worker::finished, &receiver, [this, onAnswer](const LCFFitResult& r) {
            onAnswer(r);
            answered = r.requestId;
        });
    }
    ~Delivery()
    {
        thread.quit();
        thread.wait();
        delete worker;
    }
    // The answer is taken in this thread's own event loop, as the window takes it.
    void ask(const XafsSpectrum& sample, const QVector<LCFRefInput>& refs, bool isMLCF)
    {
        emit requester.analyzeSpectrum0(sample, refs, isMLCF, 6900.0, 8100.0, ++id);
        while (answered != id)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// Requests made and answered as the Analyzer makes them: per fit the sample is
// normalised (Victoreen backgrounds), sent by a signal queued to the worker on its
// thread, and the answer is awaited here. With run set the fits are those of a
// point-by-point run (the worker's continuous-run flag set): the record keeps each
// answer as it comes and normalises the last fitted curve once, when the run ends.
void BM_LinearCombinationDelivered(benchmark::State& state)
{
    const int nRefs = int(state.range(0));
    const bool isMLCF = state.range(1) != 0;
    const bool run = state.range(2) != 0;
    const Inputs in = makeInputs(nRefs);
    LCFFitResult kept;
    {
        Delivery<AnalyzeProc> d([&](const LCFFitResult& r) {
            kept = r;
            if (!run)
                kept.normaliseFitted();
        });
        d.worker->setContAccess(run);
        for (auto _ : state)
            d.ask(XafsSpectrum(in.mu, "sample", true, 0.0), in.refs, isMLCF);
    }
    kept.normaliseFitted();
    benchmark::DoNotOptimize(kept.fitted.dMut);
    state.counters["fits/s"] = benchmark::Counter(double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.SetLabel(QString("%1%2").arg(isMLCF ? "MLCF" : "LCF", run ? ", run" : "").toStdString());
}
BENCHMARK(BM_LinearCombinationDelivered)
    ->ArgNames({"refs", "mlcf", "run"})
    ->Args({2, 0, 0})
    ->Args({2, 0, 1})
    ->Args({4, 0, 1})
    ->Args({2, 1, 0})
    ->Args({2, 1, 1})
    ->Args({4, 1, 1})
    ->UseRealTime();

// The parts of the delivered fit above: the request queued to a worker that answers
// at once, with the sample normalised here first or not.
void BM_DeliveryOnly(benchmark::State& state)
{
    const bool normalise = state.range(0) != 0;
    const Inputs in = makeInputs(2);
    LCFFitResult kept;
    Delivery<Answerer> d([&](const LCFFitResult& r) { kept = r; });
    for (auto _ : state)
        d.ask(normalise ? XafsSpectrum(in.mu, "sample", true, 0.0) : in.sample, in.refs, false);
    state.counters["fits/s"] = benchmark::Counter(double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.SetLabel(normalise ? "sample normalised, no fit" : "delivery alone");
}
BENCHMARK(BM_DeliveryOnly)->ArgNames({"normalise"})->Arg(0)->Arg(1)->UseRealTime();

void BM_Elements(benchmark::State& state)
{
    const Inputs in = makeInputs(2);
    QVector<ElemCtrlCond> conds(3);
    const double eng[] = {7112, 7420, 7709};
    for (int k = 0; k < 3; ++k) {
        conds[k].eng = eng[k];
        conds[k].prePostDE = 20;
        conds[k].thDMut = 0.01;
        conds[k].roiStart = eng[k];
        conds[k].roiEnd = eng[k] + 50;
        conds[k].noNeg = true;
    }
    const ElemsBGValues bg;
    AnalyzeProc proc;
    quint64 id = 0;
    for (auto _ : state) {
        proc.analyzeSpectrumElems0(in.sample, conds, 0, bg, ++id);
        benchmark::DoNotOptimize(proc.dmut0.constData());
    }
    state.counters["analyses/s"] = benchmark::Counter(double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Elements);

// The yardstick of the fits above, in the same run: the same least squares on 400-point
// spectra vectorised in numpy over 4096 pixels at once (bench/lcf_numpy.py, Debian's
// python3-numpy), its median of 9 rounds. Its one iteration is the whole script.
void BM_LeastSquaresNumpy(benchmark::State& state)
{
    const int nRefs = int(state.range(0));
    double rate = 0;
    for (auto _ : state) {
        QProcess py;
        const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        py.start(python, {QStringLiteral(KV_BENCH_DIR "/lcf_numpy.py"), QString::number(nRefs)});
        if (!py.waitForFinished(600000) || py.exitStatus() != QProcess::NormalExit ||
            py.exitCode() != 0) {
            state.SkipWithError(qPrintable("python3 with numpy failed: " +
                                           QString::fromUtf8(py.readAllStandardError())));
            return;
        }
        // "numpy LCF, 2 references: 214000 fits/s (lowest ..., highest ...)"
        const QString out = QString::fromUtf8(py.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(": (\\d+) fits/s").match(out);
        if (!m.hasMatch()) {
            state.SkipWithError(qPrintable("no figure from numpy: " + out));
            return;
        }
        rate = m.captured(1).toDouble();
    }
    state.counters["fits/s"] = rate;
}
BENCHMARK(BM_LeastSquaresNumpy)->ArgNames({"refs"})->Arg(2)->Arg(4)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the worker's answers need an event loop
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_AnalyzeProc.moc"
