/*
 * Checks the worker that fits a sample spectrum as a mix of references (LCF and MLCF) and works
 * out jump and ROI figures per element. One AnalyzeProc lives on its own thread for the whole run;
 * a Client on the test thread sends it requests by signal and gathers the queued answers, and
 * fit() and analyzeElems() turn this into one call per answer. Expected figures come from
 * hand-made curves, from lookups on the returned curve, or from a fresh AnalyzeProc called
 * directly. The worker, its continuous flag and the answer lists carry over between tests, so
 * tests count from a size they noted and set the flag back to false.
 */
#include "analysis/AnalyzeProc.h"

#include "SameFit.h"
#include "core/Lanes.h"

#include <QLoggingCategory>
#include <QPointF>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Shapes for hand-made curves: none of them is 0 inside the test ranges.
double shapeValue(int shape, double E)
{
    // The residual divides by the sample's dnpb, and a value of 0 there counts as 1, so a shape
    // that touched 0 would blur the expected residuals. At 7050 eV the step gives 0.05 + 0.5 =
    // 0.55; at 7040 eV the peak gives 1.1.
    switch (shape) {
    case 0: return 0.05 + 1.0 / (1.0 + std::exp(-(E - 7050.0) / 4.0));        // edge step
    case 1: return 0.1 + std::exp(-((E - 7040.0) / 10.0) * ((E - 7040.0) / 10.0)); // peak
    case 2: return 0.2 + (E - 7000.0) / 100.0;                                 // ramp
    default: return 1.0;                                                        // flat
    }
}

// The slack of 1e-9 keeps the end point when repeated addition of a fractional step lands just
// above it. grid(7000, 7100, 2) has 51 points; an end below the start, as in grid(7000, 6995, 5),
// gives an empty grid, which the tests use for a sample without points.
QVector<double> grid(double from, double to, double step)
{
    QVector<double> g;
    for (double E = from; E <= to + 1e-9; E += step)
        g.append(E);
    return g;
}

// A spectrum whose curves are set by hand, so that a case says exactly what the fit
// reads. Raw points lie at E + shift + dE for every energy E of the grid; the dnpb and
// dnPostBase curves lie at E + dE (the normalisation takes the shift off, not dE).
XafsSpectrum handMade(const QVector<double>& energies, double shift, double dE,
                      const std::function<double(double)>& mu,
                      const std::function<double(double)>& dnpb,
                      const std::function<double(double)>& postBase = {})
{
    // An empty mu stands for a raw absorption of 1 and an empty postBase for 0, so an LCF case
    // need only set dnpb. The jump of 0.8 is fixed: a coefficient of 1 then has to come back as
    // 0.8 in coefsXJump.
    XafsSpectrum s;
    s.shiftOn = shift != 0.0;
    s.shift = shift;
    s.dE = dE;
    s.dMut = 0.8;
    for (double E : energies) {
        s.addPoint(E + shift + dE, mu ? mu(E) : 1.0);
        s.dnpb.addPoint(E + dE, dnpb(E));
        s.dnPostBase.addPoint(E + dE, postBase ? postBase(E) : 0.0);
    }
    return s;
}

// A reference read at E + sigma gives the shape at E: its curves lie at E + sigma and,
// with the shift in force, its raw extent is that of the grid.
LCFRefInput reference(const QVector<double>& energies, double sigma, int dnpbShape,
                      int postBaseShape = 3, bool used = true)
{
    // The shift is switched on even for a sigma of 0. The raw points are flat because what counts
    // for the fit window is their extent; the curves that get mixed are dnpb for the fitted curve
    // and dnPostBase for the MLCF solve. The default shape 3 makes dnPostBase a constant 1.
    LCFRefInput ref;
    ref.used = used;
    XafsSpectrum& r = ref.spectrum;
    r.shiftOn = true;
    r.shift = sigma;
    for (double E : energies) {
        r.addPoint(E + sigma, 1.0);
        r.dnpb.addPoint(E + sigma, shapeValue(dnpbShape, E));
        r.dnPostBase.addPoint(E + sigma, shapeValue(postBaseShape, E));
    }
    return ref;
}

// The margin is absolute up to a magnitude of 1 and relative above it: with 1e-9 a coefficient may
// be off by 1e-9 and an energy of 7000 by 7e-6. A NaN on either side fails the comparison, so it
// can't slip through as a match.
bool near(double a, double b, double tol = 1e-9)
{
    return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b));
}

bool near(const QVector<double>& a, const QVector<double>& b, double tol = 1e-9)
{
    // Lists of different length differ outright; this also keeps the loop from indexing past the
    // end of b.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!near(a[i], b[i], tol))
            return false;
    return true;
}

QString show(const QVector<double>& v)
{
    // Twelve digits, against the six of the default format, so that a failure message shows
    // differences close to the tolerances used here.
    QStringList l;
    for (double d : v)
        l << QString::number(d, 'g', 12);
    return "(" + l.join(", ") + ")";
}

} // namespace

// Two answers agree to the bit in every coefficient, point of the fitted curve and residual.
bool sameAnswer(const LCFFitResult& a, const LCFFitResult& b)
{
    // The request identifier is left out because a fresh worker may be asked under another number.
    // The dnpb of the fitted curve isn't named here either; the tests that care about it use
    // samefit::sameFit.
    return a.refIndex == b.refIndex && samefit::sameList(a.coefs, b.coefs) &&
           samefit::sameList(a.coefsXJump, b.coefsXJump) && samefit::sameBits(a.z, b.z) &&
           samefit::sameCurve(a.fitted, b.fitted) && samefit::sameBits(a.fitted.dMut, b.fitted.dMut);
}

// Sends requests from the test thread as the Analyzer does and keeps every answer in
// arrival order.
class Client : public QObject {
    Q_OBJECT
public:
    // One letter per delivery, in arrival order: z for a residual, f for a fit, e for an element
    // answer. init() clears it before each test row, whereas the three lists below keep growing.
    // The slots run on the test thread through queued delivery, so none of these members needs a
    // lock.
    QString events;
    QVector<LCFFitResult> fits;
    QVector<ElemsResult> elems;
    QVector<double> zs;

signals:
    void analyzeSpectrum0(XafsSpectrum s, QVector<LCFRefInput> refs, bool isMLCF, double sE0,
                          double eE0, quint64 requestId);
    void analyzeSpectrumElems0(XafsSpectrum s, QVector<ElemCtrlCond> conds, int mainT,
                               ElemsBGValues bg, quint64 requestId);
    void setContAccess(bool f);

public slots:
    void noticedNewZ(double z)
    {
        events += 'z';
        zs.append(z);
    }
    void analyzeSpectrumFinished(LCFFitResult r)
    {
        events += 'f';
        fits.append(r);
    }
    void analyzeSpectrumElemsFinished(ElemsResult res)
    {
        events += 'e';
        elems.append(res);
    }
};

class TestAnalyzeProc : public QObject {
    Q_OBJECT

    QThread thread;
    // Lives on the worker thread from initTestCase() until that thread has ended. The tests reach
    // it by queued signals, with two kinds of exception: setContAccess(), which is also called
    // straight from the test thread, and connect or invokeMethod calls.
    AnalyzeProc* proc = nullptr;
    Client client;
    // Starts above the small numbers that some tests put in by hand (1 to 4 and 7 to 9), so that
    // an answer to one of those can't pass for the answer to a request sent by fit() or
    // analyzeElems(). The first number handed out is 101.
    quint64 nextId = 100;

    // One request through the worker thread and its answer.
    bool fit(const XafsSpectrum& s, const QVector<LCFRefInput>& refs, bool isMLCF, double sE0,
             double eE0, LCFFitResult& r)
    {
        // The list is never emptied, so a new answer is recognised by the size going up. qWaitFor
        // runs the event loop, without which the queued answer would never be delivered to the
        // client, and gives up after its timeout. The result is true only for exactly one new
        // answer that echoes the identifier and the kind of fit; r is filled before that check.
        const int before = client.fits.size();
        const quint64 id = ++nextId;
        emit client.analyzeSpectrum0(s, refs, isMLCF, sE0, eE0, id);
        if (!QTest::qWaitFor([&] { return client.fits.size() > before; }))
            return false;
        r = client.fits.last();
        return client.fits.size() == before + 1 && r.requestId == id && r.isMLCF == isMLCF;
    }

    bool analyzeElems(const XafsSpectrum& s, const QVector<ElemCtrlCond>& conds, int mainT,
                      const ElemsBGValues& bg, ElemsResult& res)
    {
        // Works like fit(), on the element list. mainT goes through as it is, so a case can pass
        // -1 or an index past the conditions.
        const int before = client.elems.size();
        const quint64 id = ++nextId;
        emit client.analyzeSpectrumElems0(s, conds, mainT, bg, id);
        if (!QTest::qWaitFor([&] { return client.elems.size() > before; }))
            return false;
        res = client.elems.last();
        return client.elems.size() == before + 1 && res.requestId == id;
    }

private slots:
    void initTestCase()
    {
        // The records cross threads in queued calls and fill data columns as meta types, and
        // reachedByName() looks them up by name, so this comes before anything else.
        registerAnalysisTypes();
        // Created without a parent, because moveToThread() refuses an object that has one;
        // cleanupTestCase() deletes it instead. Making the connections after the move is fine,
        // since an automatic connection picks direct or queued delivery at each emit, from the
        // thread the receiver lives in then.
        proc = new AnalyzeProc;
        proc->moveToThread(&thread);
        thread.start();
        connect(&client, &Client::analyzeSpectrum0, proc, &AnalyzeProc::analyzeSpectrum0);
        connect(&client, &Client::analyzeSpectrumElems0, proc, &AnalyzeProc::analyzeSpectrumElems0);
        connect(&client, &Client::setContAccess, proc, &AnalyzeProc::setContAccess);
        connect(proc, &AnalyzeProc::newZ, &client, &Client::noticedNewZ);
        connect(proc, &AnalyzeProc::finished, &client, &Client::analyzeSpectrumFinished);
        connect(proc, &AnalyzeProc::finishedAElems, &client, &Client::analyzeSpectrumElemsFinished);
    }

    void cleanupTestCase()
    {
        // quit() only asks the event loop to end; wait() makes sure that it has. After that no
        // code runs on the worker thread, so the object can be deleted from here, and the QThread
        // member isn't destroyed while still running.
        thread.quit();
        thread.wait();
        delete proc;
    }

    // QTest calls this before each row of a data-driven test as well, so an expected event string
    // covers one row only.
    void init() { client.events.clear(); }

    // Every request is answered on the worker thread, in arrival order, with the
    // residual before the record and the request's identifier echoed.
    void answersOnTheWorkerThreadInOrder()
    {
        QVector<QThread*> ranOn;
        auto onWorker = [&] { ranOn.append(QThread::currentThread()); };
        // A direct connection runs the lambda on whichever thread emits, which is what the test
        // wants to know. These connections are younger than the client's, so the client's copy of
        // an answer is posted before the lambda runs: the last letter can arrive here while ranOn
        // still lacks its last entry.
        QMetaObject::Connection c1 = connect(proc, &AnalyzeProc::finished, proc, onWorker, Qt::DirectConnection);
        QMetaObject::Connection c2 = connect(proc, &AnalyzeProc::finishedAElems, proc, onWorker, Qt::DirectConnection);

        const QVector<double> E = grid(7000, 7100, 2);
        const XafsSpectrum s = handMade(E, 0, 0, {}, [](double e) { return shapeValue(0, e); });
        const QVector<LCFRefInput> refs{reference(E, 0, 0), reference(E, 0, 1)};
        const int fitsBefore = client.fits.size();
        const int elemsBefore = client.elems.size();
        // The requests go out back to back without waiting, so the order of the answers is put to
        // the test. An LCF or MLCF request gives z then f, the element request gives e alone, and
        // the empty sample still gives z and f: together zfezfzf. The upper limit of 1e6 leaves
        // the range open.
        emit client.analyzeSpectrum0(s, refs, false, 0, 1e6, 1);
        emit client.analyzeSpectrumElems0(s, {ElemCtrlCond()}, 0, ElemsBGValues(), 2);
        emit client.analyzeSpectrum0(s, refs, true, 0, 1e6, 3);
        emit client.analyzeSpectrum0(XafsSpectrum(), refs, false, 0, 1e6, 4); // nothing to fit
        QTRY_COMPARE(client.events, QString("zfezfzf"));
        // Wait until the worker is past its last emit before reading what it recorded.
        QMetaObject::invokeMethod(proc, [] {}, Qt::BlockingQueuedConnection);
        // The lambda refers to the local ranOn, so answers to later tests must no longer reach it.
        disconnect(c1);
        disconnect(c2);

        // Three fits and one element answer; the residual signal isn't recorded, so it adds no
        // entry.
        QCOMPARE(ranOn.size(), 4);
        for (QThread* t : ranOn)
            QCOMPARE(t, &thread);
        QCOMPARE(client.fits.size(), fitsBefore + 3);
        QCOMPARE(client.elems.size(), elemsBefore + 1);
        QCOMPARE(client.fits[fitsBefore].requestId, quint64(1));
        QCOMPARE(client.elems[elemsBefore].requestId, quint64(2));
        QCOMPARE(client.fits[fitsBefore + 1].requestId, quint64(3));
        QCOMPARE(client.fits[fitsBefore + 2].requestId, quint64(4));
        QCOMPARE(client.zs.last(), client.fits.last().z);
        QCOMPARE(client.fits[fitsBefore].fitted.name, QString("anal-LCF"));
        QCOMPARE(client.fits[fitsBefore + 1].fitted.name, QString("anal-MLCF"));
    }

    // The Analyzer and the main window may connect by signature: every record reaches
    // the worker and comes back by its registered name.
    void reachedByName()
    {
        // A call by name is resolved at run time. A parameter type whose registered name doesn't
        // match the slot's signature makes invokeMethod return false, which is why each call is
        // wrapped in QVERIFY.
        const QVector<double> E = grid(7000, 7100, 5);
        const XafsSpectrum s = handMade(E, 0, 0, {}, [](double e) { return shapeValue(0, e); });
        const QVector<LCFRefInput> refs{reference(E, 0, 0), reference(E, 0, 1)};
        const int fitsBefore = client.fits.size();
        const int elemsBefore = client.elems.size();
        QVERIFY(QMetaObject::invokeMethod(proc, "analyzeSpectrumByLCF", Qt::QueuedConnection,
                                          Q_ARG(XafsSpectrum, s), Q_ARG(QVector<LCFRefInput>, refs),
                                          Q_ARG(double, 0), Q_ARG(double, 1e6), Q_ARG(quint64, 7)));
        QVERIFY(QMetaObject::invokeMethod(proc, "analyzeSpectrumByMLCF", Qt::QueuedConnection,
                                          Q_ARG(XafsSpectrum, s), Q_ARG(QVector<LCFRefInput>, refs),
                                          Q_ARG(double, 0), Q_ARG(double, 1e6), Q_ARG(quint64, 8)));
        QVERIFY(QMetaObject::invokeMethod(proc, "analyzeSpectrumElems0", Qt::QueuedConnection,
                                          Q_ARG(XafsSpectrum, s),
                                          Q_ARG(QVector<ElemCtrlCond>, QVector<ElemCtrlCond>(2)),
                                          Q_ARG(int, 0), Q_ARG(ElemsBGValues, ElemsBGValues()),
                                          Q_ARG(quint64, 9)));
        // The first two calls name the kind of fit in the slot instead of in a flag, and the
        // answers must carry the matching isMLCF.
        QTRY_COMPARE(client.events, QString("zfzfe"));
        QCOMPARE(client.fits[fitsBefore].requestId, quint64(7));
        QCOMPARE(client.fits[fitsBefore].coefs.size(), 2);
        QVERIFY(!client.fits[fitsBefore].isMLCF);
        QCOMPARE(client.fits[fitsBefore].fitted.points.size(), s.points.size());
        QCOMPARE(client.fits[fitsBefore + 1].requestId, quint64(8));
        QVERIFY(client.fits[fitsBefore + 1].isMLCF);
        QCOMPARE(client.elems[elemsBefore].requestId, quint64(9));
        QCOMPARE(client.elems[elemsBefore].dmut0.size(), 2);
    }

    void continuousFollowsContAccess_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("queued");
        QTest::newRow("set directly") << true << false;
        QTest::newRow("cleared directly") << false << false;
        QTest::newRow("set by signal") << true << true;
        QTest::newRow("cleared by signal") << false << true;
    }

    void continuousFollowsContAccess()
    {
        QFETCH(bool, flag);
        QFETCH(bool, queued);
        // Starts from the opposite value, so that the answer can only match if the call under test
        // took effect. In the queued case the flag and the request that follows are both posted to
        // the worker's thread and handled in that order, so the request already sees the new
        // value.
        proc->setContAccess(!flag);
        if (queued)
            emit client.setContAccess(flag);
        else
            proc->setContAccess(flag); // the Analyzer sets it straight from the GUI thread
        const QVector<double> E = grid(7000, 7100, 5);
        LCFFitResult r;
        QVERIFY(fit(handMade(E, 0, 0, {}, [](double e) { return shapeValue(0, e); }),
                    {reference(E, 0, 0), reference(E, 0, 1)}, false, 0, 1e6, r));
        QCOMPARE(r.continuous, flag);
        // The worker is shared, and a flag left on would take the z out of the events that later
        // tests expect.
        proc->setContAccess(false);
    }

    // In a 2-D run the answer carries the fitted curve's points alone and no residual
    // signal of its own; completed by whoever keeps it, it is to the bit the answer a
    // single request gets. A request with nothing to fit has nothing left to complete.
    void continuousAnswerCompletes_data()
    {
        QTest::addColumn<bool>("isMLCF");
        QTest::addColumn<bool>("nothingToFit");
        QTest::newRow("LCF") << false << false;
        QTest::newRow("MLCF") << true << false;
        QTest::newRow("nothing to fit") << false << true;
    }
    void continuousAnswerCompletes()
    {
        QFETCH(bool, isMLCF);
        QFETCH(bool, nothingToFit);
        const QVector<double> E = grid(7000, 7100, 2);
        // The sample gets the same mix in its dnpb and its dnPostBase and 1 + mix as raw
        // absorption, so both kinds of fit have real work. Its shift of 0.3 and dE of 0.2 make the
        // energies of the fitted curve the result of subtractions, which would show a completion
        // that computes them differently.
        auto mix = [](double e) { return 0.3 * shapeValue(0, e) + 0.7 * shapeValue(1, e); };
        const XafsSpectrum s = handMade(E, 0.3, 0.2, [&](double e) { return 1 + mix(e); }, mix, mix);
        QVector<LCFRefInput> refs{reference(E, 0.1, 0, 0), reference(E, 0.1, 1, 1)};
        // A fit takes a list of at least two entries, so cutting it to one leaves nothing to fit.
        if (nothingToFit)
            refs.resize(1);
        LCFFitResult single, run;
        proc->setContAccess(false);
        QVERIFY(fit(s, refs, isMLCF, 7010, 7090, single));
        QCOMPARE(client.events, QString("zf"));
        proc->setContAccess(true);
        // The result is kept aside so that the flag is cleared before a QVERIFY can leave the
        // function. The same pattern is used wherever a test turns the flag on.
        const bool answered = fit(s, refs, isMLCF, 7010, 7090, run);
        proc->setContAccess(false);
        QVERIFY(answered);
        // The second request adds an f without a z before it: the residual of a continuous answer
        // travels only inside the record.
        QCOMPARE(client.events, QString("zff"));
        QVERIFY(run.continuous && !single.continuous && !single.fittedPending);
        QCOMPARE(run.fittedPending, !nothingToFit);
        if (!nothingToFit) {
            // The curve's normalisation is what is left to do, and it matters.
            QVERIFY(!single.fitted.dnpb.points.empty());
            // The two answers have to differ before the completion, or the comparison after it
            // would prove nothing. The points of the curve agree already; only what is derived
            // from them is still to be done.
            QVERIFY(!samefit::sameFit(run, single));
            QVERIFY(samefit::sameCurve(run.fitted, single.fitted));
        }
        run.normaliseFitted();
        QVERIFY(!run.fittedPending);
        QVERIFY(samefit::sameFit(run, single));
        // A second completion must change nothing, so a holder may call it without knowing whether
        // it was done before.
        run.normaliseFitted();
        QVERIFY(samefit::sameFit(run, single));
    }

    // A request with nothing to fit still gets its one answer, so that a 2-D run never
    // waits for ever.
    void answersRequestsWithNothingToFit_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("isMLCF");
        QTest::newRow("LCF, no points") << 0 << 4 << false;
        QTest::newRow("MLCF, no points") << 0 << 4 << true;
        QTest::newRow("LCF, one reference entry") << 21 << 1 << false;
        QTest::newRow("MLCF, one reference entry") << 21 << 1 << true;
        QTest::newRow("LCF, no reference entry") << 21 << 0 << false;
    }

    void answersRequestsWithNothingToFit()
    {
        QFETCH(int, points);
        QFETCH(int, entries);
        QFETCH(bool, isMLCF);
        // With points at 0 the end is 6995, below the start, and the grid is empty. With 21 it
        // runs from 7000 to 7100.
        const QVector<double> E = grid(7000, 7000 + 5 * (points - 1), 5);
        const XafsSpectrum s = handMade(E, 0, 0, {}, [](double e) { return shapeValue(0, e); });
        QVector<LCFRefInput> refs;
        // What counts here is the number of entries in the list, in use or not. A list of two or
        // more without a usable reference is still fitted, as the row "none in use" of
        // referencesInUse() shows, and gives a curve of zeros instead of an empty answer.
        for (int j = 0; j < entries; ++j)
            refs.append(reference(grid(7000, 7100, 5), 0, j % 3));
        LCFFitResult r;
        QVERIFY(fit(s, refs, isMLCF, 0, 1e6, r));
        QCOMPARE(client.events, QString("zf"));
        QVERIFY(r.refIndex.isEmpty());
        QVERIFY(r.coefs.isEmpty());
        QVERIFY(r.coefsXJump.isEmpty());
        // The residual signal goes out with 0 too, so a receiver that shows it doesn't keep the
        // figure of an earlier request.
        QCOMPARE(r.z, 0.0);
        QCOMPARE(client.zs.last(), 0.0);
    }

    // A reference that reads, at E + its shift, exactly the sample's dnpb at the
    // sample's corrected energy E = x - shift - dE fits with coefficient 1 and z = 0.
    void identityReference_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::addColumn<double>("sampleShift");
        QTest::addColumn<double>("sampleDE");
        QTest::addColumn<bool>("zeroValue");
        QTest::newRow("plain") << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("shifted reference") << 2.5 << 0.0 << 0.0 << false;
        QTest::newRow("sample shift") << 0.0 << 4.0 << 0.0 << false;
        QTest::newRow("sample dE 3 eV") << 0.0 << 0.0 << 3.0 << false;
        QTest::newRow("all three") << -1.5 << 4.0 << 3.0 << false;
        QTest::newRow("a dnpb value of 0") << 0.0 << 0.0 << 0.0 << true;
        QTest::newRow("a dnpb value of 0, dE 3 eV") << 0.0 << 0.0 << 3.0 << true;
    }

    void identityReference()
    {
        QFETCH(double, sigma);
        QFETCH(double, sampleShift);
        QFETCH(double, sampleDE);
        QFETCH(bool, zeroValue);
        const QVector<double> E = grid(7000, 7100, 2);
        // 7040 is a point of the grid, and steps of 2 from 7000 are exact in double, so comparing
        // with == finds it. The rows that use it have a sigma of 0, which keeps the comparison on
        // the reference exact as well.
        const double zeroAt = 7040.0;
        auto f = [&](double e) { return zeroValue && e == zeroAt ? 0.0 : shapeValue(0, e); };
        const XafsSpectrum s = handMade(E, sampleShift, sampleDE, {}, f);
        LCFRefInput ref = reference(E, sigma, 0);
        if (zeroValue)
            for (SpectrumPoint& p : ref.spectrum.dnpb.points)
                if (p.x - sigma == zeroAt)
                    p.y = 0.0;
        LCFFitResult r;
        // The unused first entry moves the real reference to index 1, and refIndex must say so.
        // The range of 6000 to 8000 is wider than the data, so it cuts nothing off.
        QVERIFY(fit(s, {reference(E, 0, 1, 3, false), ref}, false, 6000, 8000, r));
        QCOMPARE(r.refIndex, QVector<int>{1});
        QVERIFY2(near(r.coefs, {1.0}), qPrintable(show(r.coefs)));
        QVERIFY(near(r.coefsXJump, {0.8}));
        QCOMPARE(int(r.fitted.points.size()), E.size());
        // The fitted curve lies at the corrected energies, not at the raw ones. In the row "all
        // three" the raw points are 7 eV higher than E, yet the curve has to start at 7000.
        for (int i = 0; i < E.size(); ++i) {
            QVERIFY(near(r.fitted.points[std::size_t(i)].x, E[i]));
            QVERIFY(near(r.fitted.points[std::size_t(i)].y, f(E[i])));
        }
        // Each dnpb value of 0 adds 1; the end points of the curve do not count.
        const double expected = zeroValue ? 1.0 / (E.size() - 2) / E.size() : 0.0;
        // The 51 points leave 49 terms. One dnpb value of 0 makes their mean 1/49, and the
        // division by the 51 raw points gives about 4.0e-4. If the end points counted, it would be
        // 1/51/51, about 3.8e-4.
        QVERIFY2(near(r.z, expected, 1e-9), qPrintable(QString::number(r.z)));
        QCOMPARE(client.zs.last(), r.z);
    }

    // Rows take part when used and holding a spectrum of at least two points; the
    // indices of the others are kept. The sample is 0.3 A + 0.7 B.
    void referencesInUse_data()
    {
        QTest::addColumn<QVector<int>>("rows"); // 0 unused (shape B), 1 A, 2 B, 3 no file, 4 one point
        QTest::addColumn<QVector<int>>("refIndex");
        QTest::addColumn<QVector<double>>("coefs");
        QTest::newRow("two in use") << QVector<int>{1, 2} << QVector<int>{0, 1}
                                    << QVector<double>{0.3, 0.7};
        QTest::newRow("unused rows between") << QVector<int>{1, 0, 2, 0} << QVector<int>{0, 2}
                                             << QVector<double>{0.3, 0.7};
        QTest::newRow("in use without a file") << QVector<int>{3, 1, 0, 2} << QVector<int>{1, 3}
                                               << QVector<double>{0.3, 0.7};
        QTest::newRow("failed load left one point") << QVector<int>{1, 4, 2, 0}
                                                    << QVector<int>{0, 2}
                                                    << QVector<double>{0.3, 0.7};
        QTest::newRow("none in use") << QVector<int>{0, 3, 4, 0} << QVector<int>{}
                                     << QVector<double>{};
    }

    void referencesInUse()
    {
        QFETCH(QVector<int>, rows);
        QFETCH(QVector<int>, refIndex);
        QFETCH(QVector<double>, coefs);
        const QVector<double> E = grid(7000, 7100, 2);
        auto mix = [](double e) { return 0.3 * shapeValue(0, e) + 0.7 * shapeValue(1, e); };
        XafsSpectrum s = handMade(E, 0, 0, {}, mix);
        // Differs from the usual 0.8, so the jump has to be read from this sample: 0.3 and 0.7
        // become 0.45 and 1.05.
        s.dMut = 1.5;
        QVector<LCFRefInput> refs;
        for (int kind : rows) {
            // Kind 0 has the shape of B but is switched off; if it took part, its index would
            // appear in refIndex and it would share the weight of B. Kind 3 is switched on with no
            // points at all. Kind 4 has the single energy 7050, and taking it in would shrink the
            // fit window to that one point.
            switch (kind) {
            case 0: refs.append(reference(E, 0, 1, 3, false)); break;
            case 1: refs.append(reference(E, 0, 0)); break;
            case 2: refs.append(reference(E, 0, 1)); break;
            case 3: refs.append(LCFRefInput{true, XafsSpectrum()}); break;
            default: refs.append(reference(QVector<double>{7050}, 0, 0)); break;
            }
        }
        LCFFitResult r;
        QVERIFY(fit(s, refs, false, 0, 1e6, r));
        // These are positions in the list as sent, gaps included, so that a caller can match a
        // coefficient to its row.
        QCOMPARE(r.refIndex, refIndex);
        QVERIFY2(near(r.coefs, coefs), qPrintable(show(r.coefs)));
        QVector<double> scaled;
        for (double c : coefs)
            scaled.append(c * 1.5); // no normalisation of their sum
        QVERIFY(near(r.coefsXJump, scaled));
        if (refIndex.isEmpty()) {
            // The fitted curve is 0 at every point, so each residual term is 1.
            QCOMPARE(int(r.fitted.points.size()), E.size());
            for (const SpectrumPoint& p : r.fitted.points)
                QCOMPARE(p.y, 0.0);
            // With 51 points this is 1/51, about 0.0196: the mean of terms that are 1 is 1, and
            // only the division by the number of raw points remains.
            QVERIFY(near(r.z, 1.0 / E.size()));
        } else {
            // With 51 points this bounds the mean square deviation by 5.1e-19, a relative
            // deviation of about 7e-10, which leaves room for rounding in the solve and little
            // else.
            QVERIFY(r.z < 1e-20);
        }
    }

    // The fit takes the points from the largest start to the smallest end of the
    // references in use, inside the range fields, both ends included. The sample's
    // dnpb is 1 inside, 2 at both ends and 100 outside, against a flat reference,
    // so the coefficient is the mean over the window.
    void windowNarrowedByReferences_data()
    {
        QTest::addColumn<double>("refLo");
        QTest::addColumn<double>("refHi");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<double>("sE0");
        QTest::addColumn<double>("eE0");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("curvePoints");
        // Energies are 5 eV apart, so 7010 to 7080 holds 15 points, and the fitted curve covers
        // just those.
        QTest::newRow("by the reference") << 7010.0 << 7080.0 << 0.0 << 0.0 << 1e6
                                          << 7010.0 << 7080.0 << 15;
        QTest::newRow("by the shifted reference") << 7015.0 << 7085.0 << 5.0 << 0.0 << 1e6
                                                  << 7010.0 << 7080.0 << 15;
        // Here the last column differs from the number of fitted points. The range fields limit
        // the fit to 7020 to 7050, 7 points, but not the curve, which spans what the references
        // cover: the full 21 sample points. In the next row the fit has 11 points and the curve
        // 15.
        QTest::newRow("by the range fields") << 6000.0 << 8000.0 << 0.0 << 7020.0 << 7050.0
                                             << 7020.0 << 7050.0 << 21;
        QTest::newRow("by both") << 7010.0 << 7080.0 << 0.0 << 7030.0 << 9000.0
                                 << 7030.0 << 7080.0 << 15;
        QTest::newRow("by a second reference") << 6000.0 << 8000.0 << 0.0 << 0.0 << 1e6
                                               << 7025.0 << 7060.0 << 8;
    }

    void windowNarrowedByReferences()
    {
        QFETCH(double, refLo);
        QFETCH(double, refHi);
        QFETCH(double, sigma);
        QFETCH(double, sE0);
        QFETCH(double, eE0);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, curvePoints);
        const QVector<double> E = grid(7000, 7100, 5);
        // Tells a wrong limit from a right one by size. For 7010 to 7080 the right answer is (15 +
        // 2) / 15 = 1.133. Losing one end gives 16 / 14 = 1.143, and taking in one point too many
        // gives 117 / 16 = 7.31.
        auto t = [&](double e) { return e < lo || e > hi ? 100.0 : e == lo || e == hi ? 2.0 : 1.0; };
        const XafsSpectrum s = handMade(E, 0, 0, {}, t);
        // The two raw points set the extent and nothing else. The dnpb is kept far wider, 5000 to
        // 9000, so that it reads 1 at any sample energy and a wrong window can't hide behind a
        // missing reference value.
        LCFRefInput flat;
        flat.used = true;
        flat.spectrum.shiftOn = true;
        flat.spectrum.shift = sigma;
        flat.spectrum.addPoint(refLo, 1.0);
        flat.spectrum.addPoint(refHi, 1.0);
        flat.spectrum.dnpb.addPoint(5000, 1.0);
        flat.spectrum.dnpb.addPoint(9000, 1.0);
        // The empty entry takes no part, having no points, but brings the list to the two entries
        // that a fit asks for.
        QVector<LCFRefInput> refs{flat, LCFRefInput()};
        if (QTest::currentDataTag() == QLatin1String("by a second reference")) {
            // Adds nothing to the fit (its dnpb is 0); only its extent counts.
            LCFRefInput zero;
            zero.used = true;
            zero.spectrum.addPoint(7025, 1.0);
            zero.spectrum.addPoint(7060, 1.0);
            refs[1] = zero;
        }
        LCFFitResult r;
        QVERIFY(fit(s, refs, false, sE0, eE0, r));
        // Both ends belong to the window, hence the + 1: (7080 - 7010) / 5 is 14 steps and 15
        // points.
        const int inWindow = int((hi - lo) / 5) + 1;
        QVERIFY2(near(r.coefs[0], double(inWindow + 2) / inWindow), qPrintable(show(r.coefs)));
        QCOMPARE(int(r.fitted.points.size()), curvePoints);
    }

    // MLCF fits the raw absorption with a baseline a + b E plus the references'
    // dnPostBase curves and reports clamped coefficients and their shares.
    void mlcfShares_data()
    {
        QTest::addColumn<double>("c1");
        QTest::addColumn<double>("c2");
        QTest::addColumn<QVector<double>>("coefs");
        QTest::addColumn<QVector<double>>("coefsXJump");
        QTest::addColumn<double>("eE0");
        // A share is the coefficient over the sum before clamping, here 2 / (2 - 1) = 2, and is
        // clamped afterwards. Dividing by the clamped sum would give 1. In the next row the sum is
        // 1.2, which gives 0.25 and 0.75.
        QTest::newRow("c = (2, -1)") << 2.0 << -1.0 << QVector<double>{2, 0}
            << QVector<double>{2, 0}
                                     << 1e6;
        QTest::newRow("c = (0.3, 0.9)") << 0.3 << 0.9 << QVector<double>{0.25, 0.75}
                                        << QVector<double>{0.3, 0.9} << 1e6;
        QTest::newRow("c = (0.3, 0.9), fit below 7070 eV")
            << 0.3 << 0.9 << QVector<double>{0.25, 0.75} << QVector<double>{0.3, 0.9} << 7070.0;
        // A sum that isn't positive makes the shares 0, as a division would turn their signs
        // round: -1 / -0.5 would report 2 for a reference with a negative coefficient. coefsXJump
        // doesn't depend on the sum and keeps 0.5.
        QTest::newRow("negative total") << -1.0 << 0.5 << QVector<double>{0, 0}
                                        << QVector<double>{0, 0.5} << 1e6;
        QTest::newRow("total below zero") << 1.0 << -1.2 << QVector<double>{0, 0}
                                          << QVector<double>{1, 0} << 1e6;
    }

    void mlcfShares()
    {
        QFETCH(double, c1);
        QFETCH(double, c2);
        QFETCH(QVector<double>, coefs);
        QFETCH(QVector<double>, coefsXJump);
        QFETCH(double, eE0);
        const QVector<double> E = grid(7000, 7100, 2);
        // The first two terms are the baseline, 1.2 at 7000 eV, which the fit has to absorb
        // without changing c1 and c2. The data are free of noise, so a narrower range must give
        // the same coefficients.
        auto mu = [&](double e) {
            return 0.5 + 1e-4 * e + c1 * shapeValue(0, e) + c2 * shapeValue(1, e);
        };
        const XafsSpectrum s = handMade(E, 0, 0, mu, [](double e) { return shapeValue(2, e); });
        LCFFitResult r;
        // The dnpb curves of the sample and the references have shapes other than those mixed into
        // mu. A fit that read dnpb in place of the raw absorption and dnPostBase would therefore
        // miss c1 and c2.
        QVERIFY(fit(s, {reference(E, 0, 2, 0), reference(E, 0, 3, 1)}, true, 0, eE0, r));
        QCOMPARE(r.refIndex, (QVector<int>{0, 1}));
        QVERIFY2(near(r.coefs, coefs, 1e-7), qPrintable(show(r.coefs)));
        QVERIFY2(near(r.coefsXJump, coefsXJump, 1e-7), qPrintable(show(r.coefsXJump)));
        for (double c : r.coefs)
            QVERIFY(std::isfinite(c));
        // The fitted curve combines the references' dnpb curves with the shares.
        QCOMPARE(int(r.fitted.points.size()), E.size());
        for (int i = 0; i < E.size(); ++i)
            QVERIFY(near(r.fitted.points[std::size_t(i)].y,
                         r.coefs[0] * shapeValue(2, E[i]) + r.coefs[1] * shapeValue(3, E[i])));
    }

    // Walking the references alongside the sample reads exactly what a lookup per
    // point reads, whatever the grids.
    void readsReferencesAsLookups_data()
    {
        QTest::addColumn<bool>("isMLCF");
        QTest::addColumn<double>("refStep");
        QTest::addColumn<double>("refOffset");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same grid") << false << 2.0 << 0.0 << 0.0 << false << false;
        QTest::newRow("finer offset grid") << false << 0.7 << 0.35 << 0.0 << false << false;
        QTest::newRow("coarser shifted grid") << true << 3.3 << 0.1 << 1.7 << false << false;
        QTest::newRow("repeated reference energy") << false << 2.0 << 1.0 << 0.0 << false << true;
        QTest::newRow("sample in descending order") << true << 0.9 << 0.2 << -0.6 << true << false;
    }

    void readsReferencesAsLookups()
    {
        QFETCH(bool, isMLCF);
        QFETCH(double, refStep);
        QFETCH(double, refOffset);
        QFETCH(double, sigma);
        QFETCH(bool, descending);
        QFETCH(bool, duplicate);
        // Reversing the grid makes the energies fall from point to point, so a position carried
        // along the reference from the previous read has to move back.
        QVector<double> E = grid(7000, 7100, 2);
        if (descending)
            std::reverse(E.begin(), E.end());
        const XafsSpectrum s = handMade(E, 0, 0, [](double e) { return 1 + shapeValue(0, e); },
                                        [](double e) { return shapeValue(0, e) + 0.01 * std::sin(e); });
        // Wide enough that 7000 to 7100 stays inside the references for each row's step and
        // offset, so the curve keeps all 51 points.
        QVector<double> refGrid = grid(6990 + refOffset, 7110, refStep);
        if (duplicate)
            refGrid.insert(10, refGrid[10]);
        QVector<LCFRefInput> refs{reference(refGrid, sigma, 0, 0), reference(refGrid, sigma, 1, 1)};
        // Points 10 and 11 now share the energy 7011 and differ by 0.5 in height. A read at 7012
        // changes by 0.25 depending on which of the two the segment starts from, while one at 7010
        // ends on the other.
        if (duplicate)
            refs[1].spectrum.dnpb.points[11].y += 0.5;
        LCFFitResult r;
        QVERIFY(fit(s, refs, isMLCF, 0, 1e6, r));
        QCOMPARE(r.coefs.size(), 2);
        QCOMPARE(int(r.fitted.points.size()), E.size());
        for (int i = 0; i < E.size(); ++i) {
            const SpectrumPoint& p = r.fitted.points[std::size_t(i)];
            // The sum starts at 0 and takes the references in list order, because the comparison
            // below is to the bit and floating-point addition depends on the order.
            double expected = 0.0;
            expected += r.coefs[0] * refs[0].spectrum.doubleNormalizedPreBase(p.x);
            expected += r.coefs[1] * refs[1].spectrum.doubleNormalizedPreBase(p.x);
            QCOMPARE(p.x, E[i]);
            QVERIFY2(samefit::sameBits(p.y, expected), qPrintable(QString::number(p.y - expected)));
        }
        // The curve's range is the one its points give when added one by one.
        Spectrum added;
        for (const SpectrumPoint& p : r.fitted.points)
            added.addPoint(p.x, p.y);
        // This flag doesn't follow from the points, so it is copied to keep it out of the
        // comparison.
        added.use = r.fitted.use;
        QVERIFY(samefit::sameCurve(static_cast<const Spectrum&>(r.fitted), added));
    }

    // Two measured-shaped references mixed 0.3 / 0.7 with noise, each normalised as
    // the program normalises spectra, are recovered to 1 % in a window around the edge.
    // MLCF reports shares of the edge-jump contributions, 0.3 and 0.7 weighted by the
    // references' jumps; its straight baseline suits straight-line backgrounds.
    void recoversNoisyMixture_data()
    {
        QTest::addColumn<bool>("isMLCF");
        QTest::addColumn<bool>("victoreen");
        QTest::newRow("LCF, Victoreen") << false << true;
        QTest::newRow("LCF, straight lines") << false << false;
        QTest::newRow("MLCF, straight lines") << true << false;
    }

    void recoversNoisyMixture()
    {
        QFETCH(bool, isMLCF);
        QFETCH(bool, victoreen);
        XafsSpectrum feo;
        // The measured spectrum comes from a fixture directory set by the build. The check on the
        // number of points stops the test early if the file was read only in part.
        QVERIFY(feo.load(QStringLiteral(KV_FIXTURES) + "/spectra/FeO-two-column.dat"));
        QVERIFY(feo.points.size() > 400);
        // The second reference: the same oxide seen 6 eV higher with a weaker white
        // line, on a grid of its own.
        auto second = [&](double e) {
            return feo.valueAt(e - 6.0) * (1.0 - 0.15 * std::exp(-std::pow((e - 7130.0) / 12.0, 2)));
        };
        Spectrum a, b, mix;
        // A fixed seed gives the same noise in every run, so the 1 % margin is either met or not.
        // The noise lies within 0.002 either side of the mixture.
        QRandomGenerator noise(11);
        for (const SpectrumPoint& p : feo.points) {
            a.addPoint(p.x, p.y);
            // The second reference is sampled 0.4 eV off the first one's energies, so reading it
            // at the sample's points takes interpolation.
            b.addPoint(p.x + 0.4, second(p.x + 0.4));
            mix.addPoint(p.x, 0.3 * p.y + 0.7 * second(p.x) + (noise.generateDouble() - 0.5) * 0.004);
        }
        // Entries 1 and 3 stay empty, which puts the two references at 0 and 2.
        QVector<LCFRefInput> refs(4);
        refs[0] = {true, XafsSpectrum(a, "a", victoreen, 0.0)};
        refs[2] = {true, XafsSpectrum(b, "b", victoreen, 0.0)};
        const XafsSpectrum s(mix, "mix", victoreen, 0.0);
        QVERIFY(s.dMut > 0);
        LCFFitResult r;
        QVERIFY(fit(s, refs, isMLCF, 7050, 7400, r));
        QCOMPARE(r.refIndex, (QVector<int>{0, 2}));
        QVector<double> coefs{0.3, 0.7}, coefsXJump{0.3 * s.dMut, 0.7 * s.dMut};
        if (isMLCF) {
            // MLCF works on the raw absorption, where a reference counts in proportion to its own
            // jump. With jumps of 1.0 and 0.8, for example, the contributions would be 0.3 and
            // 0.56 and the shares 0.349 and 0.651, not 0.3 and 0.7.
            coefsXJump = {0.3 * refs[0].spectrum.dMut, 0.7 * refs[2].spectrum.dMut};
            const double total = coefsXJump[0] + coefsXJump[1];
            coefs = {coefsXJump[0] / total, coefsXJump[1] / total};
        }
        // near() uses an absolute margin for values below 1, so a coefficient of 0.3 may be off by
        // 0.01, not by 0.003.
        QVERIFY2(near(r.coefs, coefs, 0.01), qPrintable(show(r.coefs) + " " + show(coefs)));
        QVERIFY2(near(r.coefsXJump, coefsXJump, 0.01),
                 qPrintable(show(r.coefsXJump) + " " + show(coefsXJump)));
    }

    // The residual reads the fitted curve, as a lookup does, at the sample's dnpb
    // energies less dE inside the fit window, without the dnpb's end points; to the bit
    // on every kind of sample and curve, in a single request and in a 2-D run alike:
    // energies where the dnpb lies at the fit's points or not, rising or not, windows
    // that cut the curve, and values that make the slopes huge, infinite or NaN.
    void residualReadsTheCurveAtTheSample_data()
    {
        QTest::addColumn<bool>("isMLCF");
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("dE");
        // 0 rising, 1 falling, 2 an energy repeated, 3 a step back at the next point
        QTest::addColumn<int>("order");
        // 0 at the points, 1 one ulp off, 2 one point short, 3 and 4 only point 21 or
        // only point 20 one ulp off
        QTest::addColumn<int>("dnpb");
        QTest::addColumn<double>("refFrom");
        QTest::addColumn<double>("refTo");
        QTest::addColumn<double>("sE0");
        QTest::addColumn<double>("eE0");
        QTest::addColumn<double>("spike"); // the first reference after the fit, 0 for none
        QTest::addColumn<int>("target");   // the sample's dnpb at 7040 eV: 0 as is, 1 zero, 2 NaN
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("same grid") << false << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0 << 0.0
            << 1e6 << 0.0 << 0;
        QTest::newRow("same grid, MLCF") << true << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0 << 0.0
            << 1e6 << 0.0 << 0;
        QTest::newRow("shift and dE") << false << 0.3 << 0.2 << 0 << 0 << 6990.0 << 7110.0 << 0.0
            << 1e6 << 0.0 << 0;
        QTest::newRow("dnpb one ulp off") << false << 0.3 << 0.2 << 0 << 1 << 6990.0 << 7110.0
            << 0.0 << 1e6 << 0.0 << 0;
        QTest::newRow("dnpb one point short") << false << 0.0 << 0.0 << 0 << 2 << 7000.0 << 7100.0
            << 0.0 << 1e6 << 0.0 << 0;
        QTest::newRow("fit inside the curve") << false << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0
            << 7020.0 << 7080.0 << 0.0 << 0;
        QTest::newRow("fit cut at the top, MLCF") << true << 0.0 << 0.0 << 0 << 0 << 7000.0
            << 7100.0 << 0.0 << 7080.0 << 0.0 << 0;
        QTest::newRow("references narrower") << false << 0.0 << 0.0 << 0 << 0 << 7010.0 << 7090.0
            << 0.0 << 1e6 << 0.0 << 0;
        QTest::newRow("references narrower, MLCF") << true << 0.0 << 0.0 << 0 << 0 << 7010.0
            << 7090.0 << 0.0 << 1e6 << 0.0 << 0;
        // The fit ends at 7080 while the curve goes on to 7100, so the altered reference value
        // changes the curve and its slopes but not the coefficients.
        QTest::newRow("large rise after the fit") << false << 0.0 << 0.0 << 0 << 0 << 7000.0
            << 7100.0 << 0.0 << 7080.0 << 1e305 << 0;
        QTest::newRow("infinity after the fit") << false << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0
            << 0.0 << 7080.0 << inf << 0;
        QTest::newRow("NaN after the fit") << false << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0
            << 0.0 << 7080.0 << nan << 0;
        QTest::newRow("NaN after the fit, MLCF") << true << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0
            << 0.0 << 7080.0 << nan << 0;
        QTest::newRow("a dnpb value of 0") << false << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0
            << 0.0 << 1e6 << 0.0 << 1;
        QTest::newRow("a dnpb value NaN") << false << 0.0 << 0.0 << 0 << 0 << 7000.0 << 7100.0
            << 0.0 << 1e6 << 0.0 << 2;
        QTest::newRow("falling energies") << false << 0.0 << 0.0 << 1 << 0 << 7000.0 << 7100.0
            << 0.0 << 1e6 << 0.0 << 0;
        QTest::newRow("a repeated energy") << false << 0.0 << 0.0 << 2 << 0 << 7000.0 << 7100.0
            << 0.0 << 1e6 << 0.0 << 0;
        QTest::newRow("a step back, one point on") << false << 0.0 << 0.0 << 3 << 0 << 7000.0
            << 7100.0 << 0.0 << 1e6 << 0.0 << 0;
        QTest::newRow("dnpb point 21 one ulp off") << false << 0.3 << 0.2 << 0 << 3 << 6990.0
            << 7110.0 << 0.0 << 1e6 << 0.0 << 0;
        QTest::newRow("dnpb point 20 one ulp off") << false << 0.3 << 0.2 << 0 << 4 << 6990.0
            << 7110.0 << 0.0 << 1e6 << 0.0 << 0;
        // The negative start of the references also selects a sample grid around 0 eV, and the
        // range is opened downwards so that it doesn't cut these energies off.
        QTest::newRow("fit below the curve window") << false << 0.0 << 0.0 << 0 << 0 << -7030.0
            << 7100.0 << -1e6 << 1e6 << 0.0 << 0;
    }

    void residualReadsTheCurveAtTheSample()
    {
        QFETCH(bool, isMLCF);
        QFETCH(double, shift);
        QFETCH(double, dE);
        QFETCH(int, order);
        QFETCH(int, dnpb);
        QFETCH(double, refFrom);
        QFETCH(double, refTo);
        QFETCH(double, sE0);
        QFETCH(double, eE0);
        QFETCH(double, spike);
        QFETCH(int, target);
        // The sample at the energies E, its dnpb where the normalisation puts it: at the
        // raw energy less the shift. Below 0 eV the grid is the same steps mirrored.
        QVector<double> E = grid(7000, 7100, 2);
        // Takes 7000 to 7100 down to -50 to 50, so the energies change sign within the sample.
        if (refFrom < 0)
            for (double& e : E)
                e -= 7050;
        if (order == 1)
            std::reverse(E.begin(), E.end());
        // Point 20 moves from 7040 to 7038, the energy of point 19, which leaves a segment without
        // width.
        if (order == 2)
            E[20] = E[19];
        // Point 21 becomes 7039, below the 7040 before it; the rise then goes on at 7044.
        if (order == 3)
            E[21] = E[20] - 1;
        auto mix = [](double e) {
            return 0.3 * shapeValue(0, e) + 0.7 * shapeValue(1, e) + 0.01 * std::sin(e);
        };
        XafsSpectrum s;
        s.shiftOn = shift != 0.0;
        s.shift = shift;
        s.dE = dE;
        s.dMut = 0.8;
        for (int i = 0; i < E.size(); ++i) {
            const double e = E[i];
            const double x = e + shift + dE;
            s.addPoint(x, 1 + mix(e));
            // Takes the shift off the raw energy instead of writing e + dE, because the two can
            // differ in the last bit, and the cases with the dnpb at the points need exact
            // equality.
            const double at = x - s.appliedShift();
            // Only the point at 7040 eV is ever changed. A 0 there makes its residual term 1
            // without a division, and a NaN carries through the sum into the whole residual.
            const double y = e != 7040 || target == 0 ? mix(e) : target == 1 ? 0.0 : qQNaN();
            const bool off = dnpb == 1 || (dnpb == 3 && i == 21) || (dnpb == 4 && i == 20);
            // nextafter towards 1e9 gives the next larger double, the smallest step off the fit's
            // energies. Moving just one point checks that agreement at its neighbours isn't taken
            // as agreement there.
            s.dnpb.addPoint(off ? std::nextafter(at, 1e9) : at, y);
            s.dnPostBase.addPoint(at, mix(e));
        }
        // The dnpb then ends one point before the raw curve, so the end point that doesn't count
        // is now the one at 7098.
        if (dnpb == 2)
            s.dnpb.points.pop_back();
        const QVector<double> refGrid = grid(refFrom, refTo, 2);
        QVector<LCFRefInput> refs{reference(refGrid, 0, 0, 0), reference(refGrid, 0, 1, 1)};
        // A finite spike right after the fit's last point, 7080 eV, gives the fitted
        // curve a steep last step there; one that is not finite one point further on
        // makes the curve's next point NaN, while the reads inside the fit stay finite.
        if (spike != 0.0)
            for (SpectrumPoint& p : refs[0].spectrum.dnpb.points)
                if (p.x == (std::isfinite(spike) ? 7082 : 7084))
                    p.y = spike;
        // The test's own window. The references have a sigma of 0, so their extent needs no
        // correction.
        const double lo = std::max(sE0, refFrom), hi = std::min(eE0, refTo);

        // On four lanes where the machine has them and on the plain path.
        const auto wideAgain = qScopeGuard([] { allowWideLanes(true); });
        // Passes 0 and 1 use the wide lanes and 2 and 3 the plain path; the odd ones are
        // continuous. The setting outlives this test, so the scope guard switches it back on even
        // when a check returns early.
        for (int pass = 0; pass < 4; ++pass) {
            const bool run = pass % 2 != 0;
            allowWideLanes(pass < 2);
            proc->setContAccess(run);
            LCFFitResult r;
            const bool answered = fit(s, refs, isMLCF, sE0, eE0, r);
            proc->setContAccess(false);
            QVERIFY(answered);
            QCOMPARE(r.coefs.size(), 2);
            // The residual as defined, every term read by a lookup.
            const SpectrumPoints& d = s.dnpb.points;
            double sum = 0.0;
            int count = 0;
            // Skips the first and the last dnpb point before looking at the window; both
            // conditions have to hold for a point to count.
            for (int i = 1; i + 1 < int(d.size()); ++i) {
                const double e = d[i].x - s.dE;
                // Written as a negated test, so an energy that is NaN is skipped too.
                if (!(lo <= e && e <= hi))
                    continue;
                const double y = d[i].y;
                const double v = r.fitted.valueAt(e);
                const double dev = (v - y) / y;
                // The quotient for a y of 0 is discarded here, so its infinity or NaN never
                // reaches the sum.
                sum += y == 0.0 ? 1.0 : dev * dev;
                ++count;
            }
            // Guards against a row whose window holds almost nothing, where the two residuals
            // would agree without saying much.
            QVERIFY(count > 10);
            // The mean is over the terms that counted, but the second division is by all raw
            // points. For the fit from 7020 to 7080 that is 31 terms and 51 points.
            const double z = (count > 0 ? sum / count : 0.0) / s.points.size();
            QVERIFY2(samefit::sameBits(r.z, z),
                     qPrintable(QString("%1 run %2 wide %3: %4, by lookups %5")
                                    .arg(QTest::currentDataTag()).arg(run).arg(pass < 2)
                                    .arg(r.z).arg(z)));
        }
    }

    // A worker answering request after request, as over a map, answers each exactly
    // as a fresh worker does, also when a reference, its shift, the sample's grid or
    // the window changes between requests and when an earlier state comes back; in
    // single requests and in a 2-D run.
    void repeatedRequestsAnswerAsFreshOnes_data()
    {
        QTest::addColumn<bool>("run");
        QTest::newRow("single requests") << false;
        QTest::newRow("run") << true;
    }
    void repeatedRequestsAnswerAsFreshOnes()
    {
        QFETCH(bool, run);
        const QVector<double> E = grid(7000, 7100, 2);
        const QVector<double> otherE = grid(7003, 7097, 1.5);
        const QVector<double> refGrid = grid(6990.3, 7110, 1.7);
        const QVector<LCFRefInput> refs{reference(refGrid, 0.4, 0, 0), reference(refGrid, 0.4, 1, 1),
                                        reference(refGrid, 0.4, 2, 2)};
        // The ripple depends on share and belongs to none of the references, so the residual isn't
        // 0 and each share leaves its own trace in the answer. Reads kept from an earlier request
        // would then show in the bits.
        auto sample = [&](double share, double dE, bool otherGrid = false) {
            auto mix = [share](double e) {
                return share * shapeValue(0, e) + (1 - share) * shapeValue(1, e) +
                       0.003 * std::sin(e * share);
            };
            return handMade(otherGrid ? otherE : E, 0, dE, [mix](double e) { return 1 + mix(e); },
                            mix, mix);
        };
        // Its reads leave a debug line per point, which says nothing here.
        QVector<LCFRefInput> nanShift = refs;
        // NaN isn't equal even to itself, so a test with == can never find this shift unchanged
        // since the request before.
        nanShift[2].spectrum.shift = qQNaN();
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        QVector<LCFRefInput> changedValue = refs;
        // Changes a single point, at 7041.3 eV before the shift and inside each window used. The
        // dnpb matters to LCF and the dnPostBase to the MLCF solve, so both kinds of request feel
        // it.
        changedValue[1].spectrum.dnpb.points[30].y += 1e-3;
        changedValue[1].spectrum.dnPostBase.points[30].y += 1e-3;
        QVector<LCFRefInput> changedShift = refs;
        // The points of the reference stay as they are; only the energy at which they are read
        // moves. Comparing the curves alone wouldn't notice this.
        changedShift[0].spectrum.shift += 0.25;
        QVector<LCFRefInput> unused = refs;
        unused[2].used = false;
        struct Request {
            XafsSpectrum s;
            QVector<LCFRefInput> refs;
            bool isMLCF;
            double sE0, eE0;
        };
        // The order is the test. Changes come singly or in pairs and are then taken back: a
        // reference value, a shift, a reference left out, the sample's dE, the lower limit, the
        // kind of fit, the grid and the NaN shift. Anything the worker keeps from one request has
        // to be dropped when it no longer fits and may be used again only when it does.
        const QVector<Request> requests{
            {sample(0.3, 0), refs, false, 7010, 7090},
            {sample(0.6, 0), refs, false, 7010, 7090},
            {sample(0.9, 0), refs, false, 7010, 7090},
            {sample(0.6, 0), changedValue, false, 7010, 7090},
            {sample(0.6, 0), changedShift, false, 7010, 7090},
            {sample(0.6, 0), unused, false, 7010, 7090},
            {sample(0.6, 0.5), refs, false, 7010, 7090},
            {sample(0.6, 0), refs, false, 7020, 7090},
            {sample(0.6, 0), refs, true, 7020, 7090},
            {sample(0.2, 0), refs, true, 7020, 7090},
            {sample(0.2, 0), changedValue, true, 7020, 7090},
            {sample(0.4, 0), refs, false, 7010, 7090},
            {sample(0.4, 0, true), refs, false, 7010, 7090},
            {sample(0.7, 0, true), refs, false, 7010, 7090},
            {sample(0.7, 0, true), refs, true, 7010, 7090},
            {sample(0.7, 0), refs, true, 7010, 7090},
            {sample(0.7, 0), nanShift, false, 7010, 7090},
            {sample(0.5, 0), refs, false, 7010, 7090},
            {sample(0.5, 0), nanShift, true, 7010, 7090},
            {sample(0.5, 0), refs, true, 7010, 7090},
        };
        LCFFitResult previous;
        for (int k = 0; k < requests.size(); ++k) {
            const Request& q = requests[k];
            LCFFitResult repeated, fresh;
            proc->setContAccess(run);
            const bool answered = fit(q.s, q.refs, q.isMLCF, q.sE0, q.eE0, repeated);
            proc->setContAccess(false);
            QVERIFY(answered);
            // A new worker for each request has no earlier state to lean on. It lives on the test
            // thread and is called directly, and the lambda, connected without a receiver object,
            // runs inside the emit, so fresh is filled when the call returns.
            AnalyzeProc once;
            once.setContAccess(run);
            QObject::connect(&once, &AnalyzeProc::finished, [&](const LCFFitResult& r) { fresh = r; });
            once.analyzeSpectrum0(q.s, q.refs, q.isMLCF, q.sE0, q.eE0, 1);
            QVERIFY2(sameAnswer(repeated, fresh), qPrintable(QString::number(k)));
            QVERIFY(!repeated.coefs.isEmpty());
            // Every request of the sequence changes the answer.
            QVERIFY2(k == 0 || !sameAnswer(repeated, previous), qPrintable(QString::number(k)));
            // Kept for the next round: if two neighbouring requests had the same answer, a worker
            // that wrongly repeated the old one would go unnoticed.
            previous = repeated;
        }
    }

    // A worker whose receiver keeps only the latest answer, as the Analyzer does, writes
    // later answers into the storage of those let go of, but never into an answer still
    // held: each held answer stays as it came, the one a fresh worker gives.
    void heldAnswersStayAsTheyCame_data()
    {
        QTest::addColumn<bool>("run");
        QTest::addColumn<bool>("isMLCF");
        QTest::newRow("single requests") << false << false;
        QTest::newRow("run") << true << false;
        QTest::newRow("run, MLCF") << true << true;
    }
    void heldAnswersStayAsTheyCame()
    {
        QFETCH(bool, run);
        QFETCH(bool, isMLCF);
        const QVector<double> E = grid(7000, 7100, 2);
        const QVector<LCFRefInput> refs{reference(E, 0.2, 0, 0), reference(E, 0.2, 1, 1)};
        // Runs on the test thread, so answers arrive during the call and no queued event holds a
        // further copy of one. The point at which an answer is let go of is therefore exact: the
        // assignment to latest when the next one comes.
        AnalyzeProc worker;
        worker.setContAccess(run);
        LCFFitResult latest;
        connect(&worker, &AnalyzeProc::finished, [&](const LCFFitResult& r) { latest = r; });
        QVector<LCFFitResult> held, expected;
        QVector<const SpectrumPoint*> storage;
        for (int k = 0; k < 8; ++k) {
            const double share = 0.1 * (k + 1);
            auto mix = [share](double e) {
                return share * shapeValue(0, e) + (1 - share) * shapeValue(1, e) +
                       0.002 * std::sin(e);
            };
            const XafsSpectrum s =
                handMade(E, 0, 0, [mix](double e) { return 1 + mix(e); }, mix, mix);
            worker.analyzeSpectrum0(s, refs, isMLCF, 7010, 7090, quint64(k));
            // constData() reads the address without detaching, so noting it doesn't itself cause a
            // copy. While answer 2 is made, latest still holds answer 1, so answer 2 can't take
            // its storage; answer 3 can.
            storage.append(latest.fitted.points.constData());
            AnalyzeProc fresh;
            fresh.setContAccess(run);
            LCFFitResult once;
            connect(&fresh, &AnalyzeProc::finished, [&](const LCFFitResult& r) { once = r; });
            fresh.analyzeSpectrum0(s, refs, isMLCF, 7010, 7090, quint64(k));
            QVERIFY2(sameAnswer(latest, once), qPrintable(QString::number(k)));
            // Keeps answers 0, 3 and 6, so held and released answers alternate while the worker
            // goes on.
            if (k % 3 == 0) {
                held.append(latest);
                expected.append(once);
            }
        }
        // Checked again after the last request, since an overwrite could come at any later one.
        // The index 3 * k names the request that gave the held answer.
        for (int k = 0; k < held.size(); ++k)
            QVERIFY2(sameAnswer(held[k], expected[k]), qPrintable(QString::number(3 * k)));
        // The storage of answer 1, let go of when answer 2 came, took answer 3.
        QCOMPARE(storage[3], storage[1]);
    }

    void elementAnalysis_data()
    {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("calib");
        QTest::addColumn<QVector<ElemCtrlCond>>("conds");
        QTest::addColumn<int>("mainT");
        QTest::addColumn<ElemsBGValues>("bg");
        QTest::addColumn<ElemsResult>("expected");

        auto cond = [](double eng, double dE, double th, double r0, double r1, bool noNeg = true) {
            ElemCtrlCond c;
            c.eng = eng;
            c.prePostDE = dE;
            c.thDMut = th;
            c.roiStart = r0;
            c.roiEnd = r1;
            c.noNeg = noNeg;
            return c;
        };
        auto result = [](QVector<double> d0, QVector<double> dN, QVector<double> mp,
                         QVector<double> mm, QVector<double> de, QVector<double> roi,
                         QVector<double> nroi) {
            ElemsResult r;
            r.dmut0 = d0;
            r.dmutN = dN;
            r.mutPlus = mp;
            r.mutMinus = mm;
            r.dE = de;
            r.roi = roi;
            r.nroi = nroi;
            return r;
        };
        auto moved = [](QVector<QPointF> pts, double by) {
            for (QPointF& p : pts)
                p.rx() += by;
            return pts;
        };
        // The absorption is 1.0 at 7030 and 2.0 at 7070, 20 eV either side of 7050, so the jump is
        // 1. The steepest segment, 7050 to 7060, has its middle at 7055, which matches the dE of
        // 5. The ROI of 0.6 equals the mean of 1.2 - 1 and 2.0 - 1; divided by the jump of 1 it
        // stays 0.6.
        const QVector<QPointF> worked{{7030, 1.0}, {7040, 1.0}, {7050, 1.2}, {7060, 2.0}, {7070, 2.0}};
        const ElemCtrlCond workedCond = cond(7050, 20, 0.1, 7050, 7070);
        const ElemsResult workedResult = result({1.0}, {1.0}, {2.0}, {1.0}, {5.0}, {0.6}, {0.6});
        const ElemsBGValues bg;
        const ElemsResult background = result({0}, {0}, {0}, {0}, {0}, {-1}, {-1});

        QTest::newRow("worked example") << worked << 0.0 << 0.0 << QVector<ElemCtrlCond>{workedCond}
                                        << 0 << bg << workedResult;
        // Points moved up by 5 eV and a shift of 5 cancel, so the result must be that of the
        // worked example. The next two rows do the same with the calibration alone and with 2 + 3.
        QTest::newRow("5 eV higher, shift 5") << moved(worked, 5) << 5.0 << 0.0
                                              << QVector<ElemCtrlCond>{workedCond} << 0 << bg
                                              << workedResult;
        QTest::newRow("3 eV higher, calibration 3") << moved(worked, 3) << 0.0 << 3.0
                                                    << QVector<ElemCtrlCond>{workedCond} << 0 << bg
                                                    << workedResult;
        QTest::newRow("shift 2 and calibration 3") << moved(worked, 5) << 2.0 << 3.0
                                                   << QVector<ElemCtrlCond>{workedCond} << 0 << bg
                                                   << workedResult;
        // Nothing lies at 7030 or 7070, so both values come from interpolation: 1.3 and 1.7, a
        // jump of 0.4. The ROI of 7000 to 7005 holds one point and gives 0.
        QTest::newRow("two points") << QVector<QPointF>{{7000, 1.0}, {7100, 2.0}} << 0.0 << 0.0
                                    << QVector<ElemCtrlCond>{cond(7050, 20, 0.1, 7000, 7005)} << 0
                                    << bg << result({0.4}, {1}, {1.7}, {1.3}, {0}, {0}, {0});
        // The jump of 1.0 doesn't exceed a threshold of 1.0, so the element counts as background.
        QTest::newRow("jump equal to the threshold")
            << worked << 0.0 << 0.0 << QVector<ElemCtrlCond>{cond(7050, 20, 1.0, 7050, 7070)} << 0
            << bg << background;
        ElemsBGValues ownBg;
        ownBg.dmut = 0.25;
        ownBg.dmutRatio = 9;
        ownBg.dE = -3;
        ownBg.roi = -7;
        ownBg.nroi = -8;
        // With a prePostDE of 0 both values are read at 7050, the jump is 0 and the background
        // values stand in. The one for the jump, 0.25, also fills mutPlus and mutMinus.
        QTest::newRow("own background values")
            << worked << 0.0 << 0.0 << QVector<ElemCtrlCond>{cond(7050, 0, 0.1, 7050, 7070)} << 0
            << ownBg << result({0.25}, {1}, {0.25}, {0.25}, {-3}, {-7}, {-8});
        const QVector<QPointF> dip{{7030, 1.0}, {7040, 0.8}, {7050, 1.2}, {7060, 2.0}, {7070, 2.0}};
        QTest::newRow("negative ROI kept")
            << dip << 0.0 << 0.0 << QVector<ElemCtrlCond>{cond(7050, 20, 0.1, 7040, 7050, false)}
            << 0 << bg << result({1}, {1}, {2}, {1}, {5}, {-0.2}, {-0.2});
        // Only the two ROI figures are replaced, by -7 and -8; the jump, the levels and dE are
        // kept. The row before has the same data with noNeg off and keeps -0.2.
        QTest::newRow("negative ROI replaced")
            << dip << 0.0 << 0.0 << QVector<ElemCtrlCond>{cond(7050, 20, 0.1, 7040, 7050, true)}
            << 0 << ownBg << result({1}, {1}, {2}, {1}, {5}, {-7}, {-8});
        QTest::newRow("ROI on one point")
            << worked << 0.0 << 0.0 << QVector<ElemCtrlCond>{cond(7050, 20, 0.1, 7050, 7052)} << 0
            << bg << result({1}, {1}, {2}, {1}, {5}, {0}, {0});

        // Two steps, 0.2 near 7105 and 0.1 near 7205, with flat stretches between, so neither
        // element's pre and post readings touch the other's step.
        const QVector<QPointF> twoEdges{{7000, 1.0}, {7100, 1.0}, {7110, 1.2},
                                        {7200, 1.2}, {7210, 1.3}, {7300, 1.3}};
        const ElemCtrlCond first = cond(7105, 10, 0.05, 7000, 7005);
        const ElemCtrlCond second = cond(7205, 10, 0.05, 7000, 7005);
        // dmutN is the jump over that of the main target: 0.2 / 0.2 and 0.1 / 0.2. With the second
        // element as main target it becomes 2 and 1.
        QTest::newRow("two elements, first main")
            << twoEdges << 0.0 << 0.0 << QVector<ElemCtrlCond>{first, second} << 0 << bg
            << result({0.2, 0.1}, {1, 0.5}, {1.2, 1.3}, {1.0, 1.2}, {0, 0}, {0, 0}, {0, 0});
        QTest::newRow("two elements, second main")
            << twoEdges << 0.0 << 0.0 << QVector<ElemCtrlCond>{first, second} << 1 << bg
            << result({0.2, 0.1}, {2, 1}, {1.2, 1.3}, {1.0, 1.2}, {0, 0}, {0, 0}, {0, 0});
        // The second jump of 0.1 is below its threshold of 0.5 and is replaced by 0. Dividing by
        // that would give infinity or NaN, so dmutN is 0 for both elements, also for the first,
        // whose own jump is fine.
        QTest::newRow("main target below its threshold")
            << twoEdges << 0.0 << 0.0
            << QVector<ElemCtrlCond>{first, cond(7205, 10, 0.5, 7000, 7005)} << 1 << bg
            << result({0.2, 0}, {0, 0}, {1.2, 0}, {1.0, 0}, {0, 0}, {0, -1}, {0, -1});
        // An index outside the list leaves no jump to divide by, so dmutN is 0 while the other
        // figures are the same as with a main target. The row with -1 checks the other end.
        QTest::newRow("main target past the list")
            << twoEdges << 0.0 << 0.0 << QVector<ElemCtrlCond>{first, second} << 2 << bg
            << result({0.2, 0.1}, {0, 0}, {1.2, 1.3}, {1.0, 1.2}, {0, 0}, {0, 0}, {0, 0});
        QTest::newRow("no main target")
            << twoEdges << 0.0 << 0.0 << QVector<ElemCtrlCond>{first, second} << -1 << bg
            << result({0.2, 0.1}, {0, 0}, {1.2, 1.3}, {1.0, 1.2}, {0, 0}, {0, 0}, {0, 0});
        QTest::newRow("no elements") << worked << 0.0 << 0.0 << QVector<ElemCtrlCond>{} << 0 << bg
                                     << result({}, {}, {}, {}, {}, {}, {});
        QTest::newRow("no points") << QVector<QPointF>{} << 0.0 << 0.0
                                   << QVector<ElemCtrlCond>{workedCond} << 0 << bg << background;
        // A negative threshold lets a jump of 0 through; its ROI ratio is 0, not NaN.
        QTest::newRow("no points, negative threshold")
            << QVector<QPointF>{} << 0.0 << 0.0
            << QVector<ElemCtrlCond>{cond(7050, 20, -1, 7050, 7070, false)} << 0 << bg
            << result({0}, {0}, {0}, {0}, {0}, {0}, {0});
    }

    void elementAnalysis()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(double, shift);
        QFETCH(double, calib);
        QFETCH(QVector<ElemCtrlCond>, conds);
        QFETCH(int, mainT);
        QFETCH(ElemsBGValues, bg);
        QFETCH(ElemsResult, expected);
        XafsSpectrum s;
        for (const QPointF& p : points)
            s.addPoint(p.x(), p.y());
        s.shiftOn = shift != 0.0;
        s.shift = shift;
        s.dE = calib;
        ElemsResult res;
        QVERIFY(analyzeElems(s, conds, mainT, bg, res));
        // Pointers to members let one loop go over the seven lists, and its index in the message
        // tells which one differs. The margin of 1e-12 allows for results such as 1.2 - 1.0, which
        // isn't exactly 0.2 in double.
        const QVector<double> ElemsResult::*vectors[] = {
            &ElemsResult::dmut0, &ElemsResult::dmutN, &ElemsResult::mutPlus, &ElemsResult::mutMinus,
            &ElemsResult::dE, &ElemsResult::roi, &ElemsResult::nroi};
        for (int k = 0; k < 7; ++k)
            QVERIFY2(near(res.*vectors[k], expected.*vectors[k], 1e-12),
                     qPrintable(QString("map kind %1: %2, expected %3")
                                    .arg(k).arg(show(res.*vectors[k]), show(expected.*vectors[k]))));
    }
};

// Needs only a QCoreApplication: the event loop has to deliver queued answers, but no widget is
// made, so the test runs without a display.
QTEST_GUILESS_MAIN(TestAnalyzeProc)
#include "tst_AnalyzeProc.moc"
