#include "app/AreaRuns.h"

#include "AreaRunsTestData.h"
#include "CalibTestStack.h"
#include "analysis/AElemsConds.h"
#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "tests/analysis/SameFit.h"
#include "app/StartUp.h"
#include "core/Globals.h"
#include "core/VictoreenTable.h"
#include "widgets/ColorBar.h"
#include "widgets/XafsFileSelect.h"
#include "widgets/XafsView.h"

#include <QButtonGroup>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace areatest;

namespace {

constexpr int W = 12, H = 8;

// An Analyzer and a run over a synthetic W x H image: the spectrum of a block is the
// mixture of the two references with the fraction at its centre (LCF), or two element
// edges with the jumps plantedA/plantedB at its centre (elements).
struct Rig {
    Analyzer* an = new Analyzer();
    XafsView* view = an->view;
    bool analyzing2D = false;
    AnalyzeCond lcfCond, elemCond;
    QVector<Analyzed2DRes*> lcfMaps, elemMaps;
    bool haveImages = true;
    AnalyzeCond area;
    bool elements = false;
    double edgeA = 0, edgeB = 0;
    int built = 0;       // block spectra built
    int builtOutside = 0; // of them, with the centre outside the image
    int batch = 0;        // blocks built at a time; 0: the run's own choice
    std::unique_ptr<AreaRuns> runs;

    Rig()
    {
        setArea(0, 0, QRectF(0, 0, W, H));
        AreaRuns::State state{analyzing2D, lcfCond, elemCond, lcfMaps, elemMaps};
        AreaRuns::Source source{[this](AnalyzeCond& ac) {
                                    if (haveImages)
                                        ac = area;
                                    return haveImages;
                                },
                                [this](int n, const int* xs, const int* ys, int xw, int yw,
                                       XafsSpectrum* out) {
                                    for (int j = 0; j < n; ++j)
                                        out[j] = spectrum(xs[j], ys[j], xw, yw);
                                },
                                [this] { return batch; }};
        runs = std::make_unique<AreaRuns>(*an, state, source);
        QObject::connect(an, &Analyzer::finished, runs.get(), &AreaRuns::lcfAnswered);
        QObject::connect(an, &Analyzer::analyzeElemsFinished, runs.get(),
                         &AreaRuns::elemsAnswered);
    }
    ~Rig()
    {
        runs.reset();
        delete an;
        delete view;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void setArea(int xw, int yw, const QRectF& r) { area.set(W, H, xw, yw, r, -1, -1); }

    static double plantedA(int x, int) { return 0.2 + 0.05 * x; }
    static double plantedB(int x, int y) { return x == 0 ? 0.0 : 0.15 + 0.1 * y; }

    XafsSpectrum spectrum(int cx, int cy, int, int)
    {
        ++built;
        if (cx < 0 || cx >= W || cy < 0 || cy >= H)
            ++builtOutside;
        if (!elements)
            return XafsSpectrum(mixedSpectrum(fraction(cx, cy, W, H)), "blk", false, 0);
        Spectrum s;
        for (int k = 0; k < kElemImages; ++k) {
            const double e = elemEnergy(k);
            s.addPoint(e, twoEdges(e, edgeA, plantedA(cx, cy), edgeB, plantedB(cx, cy)));
        }
        return XafsSpectrum(s, "blk", false, 0);
    }

    // Row 0 holds A, row 2 holds B; rows 1 and 3 have no file and take no part.
    void loadReferences(const QString& a, const QString& b)
    {
        an->setLCFStd(0, true, 0, a, "0");
        an->setLCFStd(2, true, 0, b, "0");
    }

    void useElements()
    {
        elements = true;
        an->selectAnalysisMode(2);
        an->setTargetElements("Fe Co");
        QCOMPARE(an->elems.size(), 2);
        edgeA = an->elems[0]->cond().eng;
        edgeB = an->elems[1]->cond().eng;
        QVERIFY(edgeA > 7000 && edgeB > edgeA && edgeB < 7780);
    }

    bool waitEnd() { return QTest::qWaitFor([this] { return !runs->running(); }, 30000); }

    // The map of row i, kind k, as the run numbers them.
    Analyzed2DRes* lcfMap(int i, int k) { return lcfMaps[i + an->lcfRefs.size() * k]; }
};

// Every block of walk: fn(cx, cy) for the block, and every pixel of the block inside the
// image holds the same value as its centre in m.
template <class Fn>
void forEachBlock(AnalyzeCond walk, Analyzed2DRes* m, Fn fn)
{
    walk.toFirst();
    bool newRow = false;
    do {
        if (walk.cx >= W || walk.cy >= H || walk.cx < 0 || walk.cy < 0)
            continue;
        const double v = m->valueAt(walk.cx, walk.cy);
        for (int y = walk.cy - walk.yw; y <= walk.cy + walk.yw; ++y)
            for (int x = walk.cx - walk.xw; x <= walk.cx + walk.xw; ++x)
                if (x >= 0 && x < W && y >= 0 && y < H)
                    QCOMPARE(m->valueAt(x, y), v);
        fn(walk.cx, walk.cy);
    } while (walk.next(&newRow));
}

// The rows of a plain request: every row with a full copy of its spectrum.
QVector<LCFRefInput> plainRequestRows(const Analyzer& an)
{
    QVector<LCFRefInput> refs;
    for (const LCFReference* row : an.lcfRefs) {
        LCFRefInput in;
        in.used = row->XFS->selected && row->XFS->Use->isChecked();
        in.spectrum = *row;
        refs.append(in);
    }
    return refs;
}

int nonZeroPixels(const Analyzed2DRes* m)
{
    return areatest::nonZeroPixels(m, W, H);
}

} // namespace

class TestAreaRuns : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString refAFile, refBFile;
    ColorBar bar;

private slots:
    void initTestCase()
    {
        installLibraryLinks();
        initGlobals();
        readVictoreen();
        globalCBar = &bar;
        qRegisterMetaType<Analyzed2DRes*>();
        dataRoot = dir.filePath("data");
        QVERIFY(QDir().mkpath(dataRoot));
        refAFile = dir.filePath("refA.dat");
        refBFile = dir.filePath("refB.dat");
        QVERIFY(writeReference(refAFile, refA));
        QVERIFY(writeReference(refBFile, refB));
    }

    // Each block's coefficients fill the whole block of its row's maps; rows that take
    // no part keep all-zero maps while later rows get their own.
    void lcfMapsBlockByBlock_data()
    {
        QTest::addColumn<int>("xw");
        QTest::addColumn<int>("yw");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("every pixel") << 0 << 0 << QRectF(0, 0, W, H);
        QTest::newRow("5 x 3 blocks") << 2 << 1 << QRectF(0, 0, W, H);
        QTest::newRow("part of the image") << 1 << 1 << QRectF(2, 1, 7, 5);
    }
    void lcfMapsBlockByBlock()
    {
        QFETCH(int, xw);
        QFETCH(int, yw);
        QFETCH(QRectF, rect);
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        rig.setArea(xw, yw, rect);
        QVERIFY(rig.runs->startLCF());
        QVERIFY(rig.analyzing2D && rig.an->contAccess && rig.an->proc->contAccess);
        QVERIFY(rig.waitEnd());
        QVERIFY(!rig.an->contAccess && !rig.an->proc->contAccess);
        QCOMPARE(rig.an->Progress->text(), QString("100.00"));
        QCOMPARE(rig.lcfMaps.size(), 8);

        int blocks = 0;
        forEachBlock(rig.lcfCond, rig.lcfMap(0, 1), [&](int cx, int cy) {
            ++blocks;
            const double f = fraction(cx, cy, W, H);
            QVERIFY(std::abs(rig.lcfMap(0, 1)->valueAt(cx, cy) - f) < 1e-4);
            QVERIFY(std::abs(rig.lcfMap(2, 1)->valueAt(cx, cy) - (1 - f)) < 1e-4);
            // The sample's edge jump is 1.
            QVERIFY(std::abs(rig.lcfMap(0, 0)->valueAt(cx, cy) - f) < 1e-3);
        });
        for (Analyzed2DRes* m : {rig.lcfMap(0, 0), rig.lcfMap(2, 0), rig.lcfMap(2, 1)})
            forEachBlock(rig.lcfCond, m, [](int, int) {});
        QCOMPARE(rig.built, blocks);
        for (int i : {1, 3})
            for (int k : {0, 1})
                QCOMPARE(nonZeroPixels(rig.lcfMap(i, k)), 0);
        // Outside the area nothing is written.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!rect.adjusted(-xw, -yw, xw, yw).contains(x + 0.5, y + 0.5))
                    QCOMPARE(rig.lcfMap(0, 1)->valueAt(x, y), 0.0);
        for (Analyzed2DRes* m : rig.lcfMaps)
            QVERIFY(m->valid);
        QVERIFY(rig.an->zansaMap.valid);
        QCOMPARE(rig.an->zansaMap.no(), 8);
        QCOMPARE(rig.lcfMap(2, 1)->no(), 6);
    }

    // The run's maps hold, to the bit, what a worker asked block by block on its own
    // gives for the same spectra and rows; after the run the Analyzer holds the last
    // block's answer and residual as a single request leaves them.
    void runMatchesSingleRequests_data()
    {
        QTest::addColumn<bool>("mlcf");
        QTest::addColumn<int>("xw");
        QTest::addColumn<bool>("onTime");
        QTest::addColumn<int>("batch");
        QTest::newRow("LCF, every pixel") << false << 0 << false << 0;
        QTest::newRow("MLCF, every pixel") << true << 0 << false << 0;
        QTest::newRow("LCF, 5 x 3 blocks, shown per row") << false << 2 << true << 0;
        // Batches that end inside rows and on a row's end, and blocks built one by one.
        QTest::newRow("LCF, every pixel, 5 at a time") << false << 0 << true << 5;
        QTest::newRow("LCF, every pixel, 12 at a time") << false << 0 << true << 12;
        QTest::newRow("MLCF, every pixel, 1 at a time") << true << 0 << false << 1;
    }
    void runMatchesSingleRequests()
    {
        QFETCH(bool, mlcf);
        QFETCH(int, xw);
        QFETCH(bool, onTime);
        QFETCH(int, batch);
        Rig rig;
        rig.batch = batch;
        rig.loadReferences(refAFile, refBFile);
        rig.an->setLCFMode(mlcf ? 1 : 0);
        rig.an->DispOnTime->setChecked(onTime);
        rig.setArea(xw, xw / 2, QRectF(0, 0, W, H));
        QVERIFY(rig.runs->startLCF());
        QVERIFY(rig.waitEnd());

        const QVector<LCFRefInput> refs = plainRequestRows(*rig.an);
        const double sE0 = rig.an->LCFRange1->text().toDouble();
        const double eE0 = rig.an->LCFRange2->text().toDouble();
        AnalyzeProc plain;
        LCFFitResult last;
        connect(&plain, &AnalyzeProc::finished, this, [&](const LCFFitResult& r) { last = r; });
        int blocks = 0;
        forEachBlock(rig.lcfCond, rig.lcfMap(0, 1), [&](int cx, int cy) {
            ++blocks;
            const XafsSpectrum s(mixedSpectrum(fraction(cx, cy, W, H)), "blk", false, 0);
            plain.analyzeSpectrum0(s, refs, mlcf, sE0, eE0, 1);
            QCOMPARE(last.refIndex, QVector<int>({0, 2}));
            for (int k = 0; k < 2; ++k) {
                const int row = last.refIndex[k];
                QVERIFY(samefit::sameBits(rig.lcfMap(row, 0)->valueAt(cx, cy), last.coefsXJump[k]));
                QVERIFY(samefit::sameBits(rig.lcfMap(row, 1)->valueAt(cx, cy), last.coefs[k]));
            }
            QVERIFY(samefit::sameBits(rig.an->zansaMap.valueAt(cx, cy), last.z));
        });
        QCOMPARE(blocks, rig.built);
        QVERIFY(!rig.an->lcfFit.fittedPending);
        QVERIFY(samefit::sameFit(rig.an->lcfFit, last));
        QVERIFY(samefit::sameSpectrum(rig.an->lcfResult, last.fitted));
        QCOMPARE(rig.an->DispZansa->text(), QString::number(last.z, 'g', 6));
    }

    // A 2-D answer taken during the run waits with its curve and residual for the run's
    // end; one that arrives after the run (the block in flight when it stopped) is
    // shown at once. Either way the Analyzer ends with what a single request leaves.
    void runAnswersCompletedByTheAnalyzer_data()
    {
        QTest::addColumn<bool>("duringRun");
        QTest::newRow("taken during the run") << true;
        QTest::newRow("arriving after it") << false;
    }
    void runAnswersCompletedByTheAnalyzer()
    {
        QFETCH(bool, duringRun);
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        const QVector<LCFRefInput> refs = plainRequestRows(*rig.an);
        const XafsSpectrum s(mixedSpectrum(0.35), "blk", false, 0);
        AnalyzeProc worker;
        LCFFitResult single, block;
        connect(&worker, &AnalyzeProc::finished, this, [&](const LCFFitResult& r) {
            (r.continuous ? block : single) = r;
        });
        worker.analyzeSpectrum0(s, refs, false, 7060, 7160, 1);
        worker.setContAccess(true);
        worker.analyzeSpectrum0(s, refs, false, 7060, 7160, 2);
        QVERIFY(block.fittedPending && block.continuous);

        const XafsSpectrum shownBefore = rig.an->lcfResult;
        rig.an->DispZansa->setText("before");
        rig.an->awaitedLCF = block.requestId;
        rig.an->setContAccess(duringRun);
        rig.an->analyzeSpectrumFinished(block);
        if (duringRun) {
            QVERIFY(rig.an->lcfFit.fittedPending);
            QVERIFY(samefit::sameSpectrum(rig.an->lcfResult, shownBefore));
            QCOMPARE(rig.an->DispZansa->text(), QString("before"));
            rig.an->setContAccess(false);
        }
        single.continuous = true;
        single.requestId = block.requestId;
        QVERIFY(samefit::sameFit(rig.an->lcfFit, single));
        QVERIFY(samefit::sameSpectrum(rig.an->lcfResult, single.fitted));
        QCOMPARE(rig.an->DispZansa->text(), QString::number(single.z, 'g', 6));
    }

    // A single block: one spectrum, progress 100.00, and one answer when a batch line
    // waits; a run started from the window answers no line.
    void singleBlock_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("batch") << true;
        QTest::newRow("window") << false;
    }
    void singleBlock()
    {
        QFETCH(bool, batch);
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        rig.setArea(0, 0, QRectF(3, 2, 0, 0));
        QSignalSpy answers(rig.runs.get(), &AreaRuns::answerBatch);
        QVERIFY(rig.runs->startLCF(batch ? AreaRuns::Origin::Batch : AreaRuns::Origin::Window));
        QVERIFY(rig.waitEnd());
        QCOMPARE(rig.built, 1);
        QCOMPARE(nonZeroPixels(rig.lcfMap(0, 1)), 1);
        QCOMPARE(rig.an->Progress->text(), QString("100.00"));
        QCOMPARE(answers.count(), batch ? 1 : 0);
    }

    void noImagesStartsNothing()
    {
        Rig rig;
        rig.haveImages = false;
        QSignalSpy answers(rig.runs.get(), &AreaRuns::answerBatch);
        QVERIFY(!rig.runs->startLCF(AreaRuns::Origin::Batch));
        QVERIFY(!rig.runs->startElems(AreaRuns::Origin::Batch));
        QVERIFY(!rig.analyzing2D && !rig.an->contAccess);
        QCOMPARE(rig.built, 0);
        QCOMPARE(answers.count(), 0);
    }

    // The Analyzer would send another kind of request, or none: the run is refused.
    void refusedInAnotherMode_data()
    {
        QTest::addColumn<bool>("lcf");
        QTest::addColumn<int>("mode");
        QTest::newRow("LCF in element mode") << true << 2;
        QTest::newRow("LCF in residual-absorption mode") << true << 1;
        QTest::newRow("elements in LCF mode") << false << 0;
        QTest::newRow("elements in sum-up mode") << false << 3;
    }
    void refusedInAnotherMode()
    {
        QFETCH(bool, lcf);
        QFETCH(int, mode);
        Rig rig;
        rig.an->selectAnalysisMode(mode);
        QSignalSpy messages(rig.runs.get(), &AreaRuns::message);
        QSignalSpy answers(rig.runs.get(), &AreaRuns::answerBatch);
        const bool started = lcf ? rig.runs->startLCF(AreaRuns::Origin::Batch)
                                 : rig.runs->startElems(AreaRuns::Origin::Batch);
        QVERIFY(!started);
        QVERIFY(!rig.analyzing2D && !rig.an->contAccess);
        QCOMPARE(messages.count(), 1);
        const QString needed = (lcf ? rig.an->SelMLCFA : rig.an->SelElemA)->text();
        QVERIFY2(messages[0][0].toString().contains(needed), qPrintable(messages[0][0].toString()));
        QCOMPARE(answers.count(), 0);
        QCOMPARE(rig.built, 0);
    }

    // A second start stops the run: the blocks recorded stay, the answer in flight is
    // dropped, and a batch line that started the run is answered. A new run starts over.
    void stopAndRestart_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("secondIsElems");
        QTest::newRow("window, stopped by LCF") << false << false;
        QTest::newRow("batch, stopped by LCF") << true << false;
        QTest::newRow("batch, stopped by elements") << true << true;
    }
    void stopAndRestart()
    {
        QFETCH(bool, batch);
        QFETCH(bool, secondIsElems);
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        QSignalSpy answers(rig.runs.get(), &AreaRuns::answerBatch);
        int answered = 0;
        bool stoppedNow = false;
        auto c = connect(rig.an, &Analyzer::finished, this, [&] {
            if (++answered == 3)
                stoppedNow = !(secondIsElems ? rig.runs->startElems() : rig.runs->startLCF());
        });
        calibtest::DebugLines log;
        QVERIFY(rig.runs->startLCF(batch ? AreaRuns::Origin::Batch : AreaRuns::Origin::Window));
        QVERIFY(QTest::qWaitFor([&] { return answered >= 3; }, 30000));
        QVERIFY(stoppedNow);
        QVERIFY(!rig.analyzing2D && !rig.an->contAccess && !rig.an->proc->contAccess);
        QCOMPARE(log.has("2da 4:"), !secondIsElems);
        QVERIFY(!log.has("2da 3:"));
        // The request in flight when the run stopped is answered, and dropped.
        QVERIFY(QTest::qWaitFor([&] { return answered == 4; }, 30000));
        QCoreApplication::processEvents();
        QCOMPARE(nonZeroPixels(rig.lcfMap(0, 1)), 3);
        QCOMPARE(nonZeroPixels(rig.lcfMap(2, 1)), 3);
        QCOMPARE(answers.count(), batch ? 1 : 0);
        QVERIFY(!rig.lcfMap(0, 1)->valid); // nothing rendered
        // Answered after the run, its fit is shown whole, as a single request's is.
        QVERIFY(!rig.an->lcfFit.fittedPending && !rig.an->lcfFit.fitted.dnpb.points.empty());
        QVERIFY(samefit::sameSpectrum(rig.an->lcfResult, rig.an->lcfFit.fitted));
        QCOMPARE(rig.an->DispZansa->text(), QString::number(rig.an->lcfFit.z, 'g', 6));
        disconnect(c);

        QVERIFY(rig.runs->startLCF());
        QVERIFY(rig.waitEnd());
        QCOMPARE(nonZeroPixels(rig.lcfMap(0, 1)), W * H);
        QVERIFY(std::abs(rig.lcfMap(0, 1)->valueAt(W - 1, H - 1) - 0.9) < 1e-4);
        QCOMPARE(answers.count(), batch ? 1 : 0);
    }

    // Answers to requests queued before the run (the mouse) are never taken for a
    // block, and a request sent during the run (a reference row's shift edited) makes
    // the run send its block again.
    void onlyOwnAnswersRecorded()
    {
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        for (int i = 0; i < 5; ++i)
            rig.an->analyzeAndShowSpectrum(XafsSpectrum(mixedSpectrum(0.97), "mouse", false, 0));
        int answered = 0;
        connect(rig.an, &Analyzer::finished, this, [&] {
            if (++answered == 2)
                rig.an->reAnalyzeSpectrum();
        });
        QVERIFY(rig.runs->startLCF());
        QVERIFY(rig.waitEnd());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                QVERIFY2(std::abs(rig.lcfMap(0, 1)->valueAt(x, y) - fraction(x, y, W, H)) < 1e-4,
                         qPrintable(QString("(%1, %2)").arg(x).arg(y)));
    }

    // What a block's request sends besides its spectrum is kept through a run; an edit
    // made during the run still reaches every block sent after it. The maps of such a run
    // are those of a run without the edit up to the block in flight when it was made, and
    // those of a run with the edit in force from the start after the next one.
    void editDuringRunHonoured_data()
    {
        QTest::addColumn<int>("edit");
        QTest::newRow("shift edited") << 0;
        QTest::newRow("Use unchecked") << 1;
        QTest::newRow("background model toggled") << 2;
        QTest::newRow("fit range edited") << 3;
        QTest::newRow("reference given by a batch line") << 4;
    }
    void editDuringRunHonoured()
    {
        QFETCH(int, edit);
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        // The fit range narrower than the references' overlap, so that an edit of it acts.
        rig.an->LCFRange1->setText(QString::number(energy(10)));
        rig.an->LCFRange2->setText(QString::number(energy(kImages - 10)));
        auto applyEdit = [&] {
            LCFReference* a = rig.an->lcfRefs[0];
            switch (edit) {
            case 0:
                a->DeltaE->setText("3");
                emit a->DeltaE->editingFinished();
                break;
            case 1: rig.an->lcfRefs[2]->XFS->Use->setChecked(false); break;
            case 2: a->IsVictreen->setChecked(!a->IsVictreen->isChecked()); break;
            case 3: rig.an->LCFRange1->setText(QString::number(energy(kImages / 2 - 4))); break;
            case 4: rig.an->setLCFStd(2, true, 0, refAFile, "0"); break;
            }
        };
        const int n = rig.an->lcfRefs.size();
        auto values = [&] {
            QVector<double> v;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    for (int i = 0; i < 2 * n; ++i)
                        v << rig.lcfMaps[i]->valueAt(x, y);
                    v << rig.an->zansaMap.valueAt(x, y);
                }
            return v;
        };
        const int per = 2 * n + 1;

        QVERIFY(rig.runs->startLCF());
        QVERIFY(rig.waitEnd());
        const QVector<double> plain = values();

        int answers = 0, inFlight = -1;
        const auto c = connect(rig.an, &Analyzer::finished, this, [&] {
            if (++answers == 20 && rig.runs->running()) {
                inFlight = rig.lcfCond.cx + W * rig.lcfCond.cy;
                applyEdit();
            }
        });
        QVERIFY(rig.runs->startLCF());
        QVERIFY(rig.waitEnd());
        disconnect(c);
        QVERIFY(inFlight > 0 && inFlight + 2 < W * H);
        const QVector<double> mixed = values();

        QVERIFY(rig.runs->startLCF()); // the edit in force from the first block
        QVERIFY(rig.waitEnd());
        const QVector<double> edited = values();

        for (int b = 0; b < W * H; ++b) {
            const QString where = QString("block %1").arg(b);
            const QVector<double> got = mixed.mid(b * per, per);
            if (b <= inFlight)
                QVERIFY2(got == plain.mid(b * per, per), qPrintable(where));
            else if (b > inFlight + 1)
                QVERIFY2(got == edited.mid(b * per, per), qPrintable(where));
        }
        // The edit changes the last blocks, or the test would show nothing.
        QVERIFY(plain.mid((W * H - 1) * per) != edited.mid((W * H - 1) * per));
    }

    // Leaving the run's mode during the run ends it with a message, instead of waiting
    // for an answer that never comes.
    void modeLeftDuringRun()
    {
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        QSignalSpy messages(rig.runs.get(), &AreaRuns::message);
        QSignalSpy answers(rig.runs.get(), &AreaRuns::answerBatch);
        int answered = 0;
        connect(rig.an, &Analyzer::finished, this, [&] {
            if (++answered == 2)
                rig.an->selectAnalysisMode(1);
        }, Qt::DirectConnection);
        // Connected before the run's own slot: the mode changes before the next block.
        QObject::disconnect(rig.an, &Analyzer::finished, rig.runs.get(), &AreaRuns::lcfAnswered);
        connect(rig.an, &Analyzer::finished, rig.runs.get(), &AreaRuns::lcfAnswered);
        QVERIFY(rig.runs->startLCF(AreaRuns::Origin::Batch));
        QVERIFY(rig.waitEnd());
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages[0][0].toString().contains(rig.an->SelMLCFA->text()));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(nonZeroPixels(rig.lcfMap(0, 1)), 2);
        // Nothing is in flight: the last block's fit and residual are shown at once.
        QVERIFY(!rig.an->lcfFit.fittedPending && !rig.an->lcfFit.fitted.dnpb.points.empty());
        QVERIFY(samefit::sameSpectrum(rig.an->lcfResult, rig.an->lcfFit.fitted));
        QCOMPARE(rig.an->DispZansa->text(), QString::number(rig.an->lcfFit.z, 'g', 6));
    }

    // Blocks whose centre lies outside the image are skipped, so the run ends; one that
    // covers no block inside ends at once.
    void areaPastTheImage_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("inside");
        QTest::newRow("past right and bottom") << QRectF(W - 3, H - 2, 20, 20) << 3 * 2;
        QTest::newRow("before left and top") << QRectF(-4, -3, 6, 5) << 2 * 2;
        QTest::newRow("wholly outside") << QRectF(W + 5, 0, 4, 4) << 0;
    }
    void areaPastTheImage()
    {
        QFETCH(QRectF, rect);
        QFETCH(int, inside);
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        rig.setArea(0, 0, rect);
        QSignalSpy answers(rig.runs.get(), &AreaRuns::answerBatch);
        QVERIFY(rig.runs->startLCF(AreaRuns::Origin::Batch));
        QVERIFY(rig.waitEnd());
        QCOMPARE(rig.builtOutside, 0);
        QCOMPARE(rig.built, inside);
        QCOMPARE(nonZeroPixels(rig.lcfMap(0, 1)), inside);
        QCOMPARE(rig.an->Progress->text(), QString("100.00"));
        QCOMPARE(answers.count(), 1);
    }

    // With "Disp. on Time" the maps are rendered at the start of every new row of
    // blocks, otherwise only at the end.
    void renderedPerRowWhenAsked_data()
    {
        QTest::addColumn<bool>("onTime");
        QTest::newRow("at the end only") << false;
        QTest::newRow("every row") << true;
    }
    void renderedPerRowWhenAsked()
    {
        QFETCH(bool, onTime);
        Rig rig;
        rig.loadReferences(refAFile, refBFile);
        rig.an->DispOnTime->setChecked(onTime);
        QStringList progress;
        connect(rig.an, &Analyzer::finished, this,
                [&] { progress << rig.an->Progress->text(); });
        QSignalSpy shown(rig.runs.get(), &AreaRuns::overlayChanged);
        QVERIFY(rig.runs->startLCF());
        QVERIFY(rig.waitEnd());
        QCOMPARE(shown.count(), onTime ? H : 1);
        // Read after each block was recorded: the progress of the row just begun.
        QCOMPARE(progress[W - 2], QString(" 0.00"));
        QCOMPARE(progress[W - 1], QString("12.50"));
    }

    // Element maps: the planted jumps, their ratio to the main target, the background
    // value where a jump is missing, and the thresholded correlation.
    void elementMaps()
    {
        Rig rig;
        rig.useElements();
        for (ElemCtrl* e : rig.an->elems) {
            e->stdRatio = 1.0;
            e->StdRatio->setText("1");
        }
        rig.an->CorTh->setText("0.99");
        rig.an->newCorTh();
        QVERIFY(rig.runs->startElems());
        QVERIFY(rig.waitEnd());
        QCOMPARE(rig.an->ElemsProgress->text(), QString("100.00"));
        const int n = 2;
        QCOMPARE(rig.elemMaps.size(), 7 * n + 2);
        const int main = rig.an->mainTargetGroup->checkedId();
        QVERIFY(main == 0 || main == 1);
        int above = 0, below = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double a = Rig::plantedA(x, y), b = Rig::plantedB(x, y);
                QVERIFY(std::abs(rig.elemMaps[0]->valueAt(x, y) - a) < 1e-6);
                if (x == 0) {
                    // Below the threshold: the background value of the jump.
                    QCOMPARE(rig.elemMaps[1]->valueAt(x, y), rig.an->AElemsCds->values().dmut);
                } else {
                    QVERIFY(std::abs(rig.elemMaps[1]->valueAt(x, y) - b) < 1e-6);
                    const double jumps[2] = {a, b};
                    QVERIFY(std::abs(rig.elemMaps[n + 1]->valueAt(x, y) - b / jumps[main]) < 1e-6);
                }
                const double cor = rig.elemMaps[7 * n]->valueAt(x, y);
                const double th = rig.elemMaps[7 * n + 1]->valueAt(x, y);
                QCOMPARE(th, cor < 0.99 ? 0.0 : cor);
                (cor < 0.99 ? below : above) += 1;
            }
        }
        QVERIFY(above > 0 && below > 0);
        QCOMPARE(rig.an->elemsCorThMap.no(), 7 * n + 1);
        for (Analyzed2DRes* m : rig.elemMaps)
            QVERIFY(m->valid);
    }
};

QTEST_MAIN(TestAreaRuns)
#include "tst_AreaRuns.moc"
