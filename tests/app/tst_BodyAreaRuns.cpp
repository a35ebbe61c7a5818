#include "app/Body.h"

#include "AreaRunsTestData.h"
#include "CalibTestStack.h"
#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "app/AreaRuns.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"
#include "widgets/XafsFileSelect.h"

#include <QButtonGroup>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace areatest;

namespace {

constexpr int W = 8, H = 6;

QString writeImage(const QString& name, const std::function<double(int, int)>& f)
{
    return writeImageOf(name, W, H, f);
}

double plantedFe(int x, int)
{
    return 0.2 + 0.05 * x;
}

double plantedCo(int, int y)
{
    return 0.15 + 0.1 * y;
}

int nonZeroPixels(const Analyzed2DRes* m)
{
    int n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            n += m->valueAt(x, y) != 0.0;
    return n;
}

} // namespace

class TestBodyAreaRuns : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList lcfFiles, elemFiles, i0File;
    QString refAFile, refBFile;
    double feEdge = 0, coEdge = 0;

    // A shown main window holding the mixture stack (or the two-edge stack) and the
    // references in rows 0 and 1.
    void fill(Body& b, bool elements = false)
    {
        b.HWidth->setText("0");
        b.VWidth->setText("0");
        if (elements)
            energyByNumber(b.SelectI1Files, elemEnergy(0), elemEnergy(1) - elemEnergy(0));
        else
            energyByNumber(b.SelectI1Files, kFirstE, 1);
        energyByNumber(b.SelectI0Files, kFirstE, 1);
        load(b, b.SelectI1Files, elements ? elemFiles : lcfFiles);
        load(b, b.SelectI0Files, i0File);
        QCOMPARE(b.i1Data.size(), elements ? kElemImages : kImages);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        b.dispA->grab(); // a first paint gives the view its mapping
        b.analyzer->setLCFStd(0, true, 0, refAFile, "0");
        b.analyzer->setLCFStd(1, true, 0, refBFile, "0");
        b.analyzer->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.analyzer));
    }

    // The image pixel under the view's mouse, as the readouts take it.
    static QPoint mousePixel(Body& b)
    {
        const QPoint m = b.dispA->mouse.curPos;
        return QPoint(int(b.dispA->coord.s2rx(m.x())), int(b.dispA->coord.s2ry(m.y())));
    }

    static bool waitEnd(Body& b)
    {
        return QTest::qWaitFor([&] { return !b.analyzing2D; }, 60000);
    }

    static Analyzed2DRes* coefMap(Body& b, int row)
    {
        return b.analyzer->lcfRefs[row]->results[1];
    }

    // An LCF run over the area that ends, with row 0's coefficient map then chosen in the
    // Analyzer and laid over the image.
    static bool runAndShowCoefMap0(Body& b)
    {
        if (!b.areaRuns->startLCF() || !waitEnd(b))
            return false;
        b.analyzer->SelRatio->setChecked(true);
        QTest::mouseClick(b.analyzer->lcfRefs[0]->Show, Qt::LeftButton);
        b.ShowResAnalysis->setChecked(true);
        return true;
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        qRegisterMetaType<Analyzed2DRes*>();
        QVERIFY(dir.isValid());
        dataRoot = dir.path();
        for (int k = 0; k < kImages; ++k) {
            const double e = energy(k);
            lcfFiles << writeImage(dir.filePath(QString("mix_%1.tif").arg(k, 3, 10, QChar('0'))),
                                   [e](int x, int y) {
                                       return kI0 * std::exp(-mixed(e, fraction(x, y, W, H)));
                                   });
        }
        i0File << writeImage(dir.filePath("i0.tif"), [](int, int) { return kI0; });
        refAFile = dir.filePath("refA.dat");
        refBFile = dir.filePath("refB.dat");
        QVERIFY(writeReference(refAFile, refA));
        QVERIFY(writeReference(refBFile, refB));

        // The element rows take their edges from the edge table.
        Body b;
        b.analyzer->setTargetElements("Fe Co");
        QCOMPARE(b.analyzer->elems.size(), 2);
        feEdge = b.analyzer->elems[0]->cond().eng;
        coEdge = b.analyzer->elems[1]->cond().eng;
        QVERIFY(feEdge > 7050 && coEdge > feEdge + 100 && coEdge < 7750);
        for (int k = 0; k < kElemImages; ++k) {
            const double e = elemEnergy(k);
            elemFiles << writeImage(
                dir.filePath(QString("el_%1.tif").arg(k, 3, 10, QChar('0'))), [=](int x, int y) {
                    return kI0 * std::exp(-twoEdges(e, feEdge, plantedFe(x, y), coEdge,
                                                    plantedCo(x, y)));
                });
        }
    }

    // The area of every area operation: the selected area, else the view window, in
    // blocks of the bin half widths over the first I1 image; nothing without images.
    void analysisArea_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("hw");
        QTest::addColumn<QString>("vw");
        QTest::newRow("view window, pixels") << false << "0" << "0";
        QTest::newRow("selected area, 5 x 3 blocks") << true << "2" << "1";
        QTest::newRow("negative widths") << true << "-1" << "-2";
    }
    void analysisArea()
    {
        QFETCH(bool, select);
        QFETCH(QString, hw);
        QFETCH(QString, vw);
        Body b;
        AnalyzeCond ac;
        ac.W = 77;
        QVERIFY(!b.getAnalyzeCond(ac));
        QCOMPARE(ac.W, 77);
        fill(b);
        b.HWidth->setText(hw);
        b.VWidth->setText(vw);
        if (select)
            b.dispA->setSelectedArea(1, 2, 6, 5);
        QVERIFY(b.getAnalyzeCond(ac));
        AnalyzeCond expected;
        const QRectF area = select ? b.dispA->selectedArea : b.dispA->viewW;
        expected.set(W, H, hw.toInt(), vw.toInt(), area, -1, -1);
        QCOMPARE(ac.W, W);
        QCOMPARE(ac.H, H);
        QCOMPARE(ac.x0, expected.x0);
        QCOMPARE(ac.x1, expected.x1);
        QCOMPARE(ac.y0, expected.y0);
        QCOMPARE(ac.y1, expected.y1);
        QCOMPARE(ac.xstep, 2 * std::abs(hw.toInt()) + 1);
        QCOMPARE(ac.ystep, 2 * std::abs(vw.toInt()) + 1);
        QCOMPARE(ac.cx, expected.x0 + std::abs(hw.toInt()));
        // The Analyzer's map processing asks for the same area.
        AnalyzeCond asked;
        emit b.analyzer->askAnalyzeCond(asked);
        QCOMPARE(asked.x1, ac.x1);
        QCOMPARE(asked.ystep, ac.ystep);
    }

    // "Analyze" maps a stack mixed from two known references with a known fraction
    // map: the coefficient maps hold that fraction and its complement, the selected map
    // is laid over the image, and its value is read under the mouse.
    void lcfMapsOfAKnownMixture()
    {
        Body b;
        fill(b);
        QSignalSpy answers(&b, &Body::finishBatchExec);
        QTest::mouseClick(b.analyzer->AskAnalyze, Qt::LeftButton);
        QVERIFY(b.analyzing2D);
        QVERIFY(waitEnd(b));
        QCOMPARE(b.analyzer->Progress->text(), QString("100.00"));
        QCOMPARE(answers.count(), 0); // no batch line waited for it
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double f = fraction(x, y, W, H);
                const double a = coefMap(b, 0)->valueAt(x, y);
                const double bb = coefMap(b, 1)->valueAt(x, y);
                QVERIFY2(std::abs(a - f) <= 0.01 * f,
                         qPrintable(QString("(%1, %2): %3 for %4").arg(x).arg(y).arg(a).arg(f)));
                QVERIFY2(std::abs(bb - (1 - f)) <= 0.01 * (1 - f),
                         qPrintable(QString("(%1, %2): %3 for %4").arg(x).arg(y).arg(bb).arg(1 - f)));
            }
        }
        QCOMPARE(b.lcfMaps.size(), 2 * b.analyzer->lcfRefs.size());

        // Row 0's coefficient map, chosen in the Analyzer, goes over the image.
        b.ShowResAnalysis->setChecked(true);
        b.analyzer->SelRatio->setChecked(true);
        QTest::mouseClick(b.analyzer->lcfRefs[0]->Show, Qt::LeftButton);
        QCOMPARE(b.analyzer->selectedRes(), coefMap(b, 0));
        QCOMPARE(b.dispA->overlayer, coefMap(b, 0));
        QVERIFY(b.dispA->showOverlayer);
        b.movePosition(5, 3);
        const QPoint p = mousePixel(b);
        QCOMPARE(b.Value->text(), QString("%1").arg(coefMap(b, 0)->valueAt(p.x(), p.y()), 0, 'f',
                                                    2, QLatin1Char(' ')));
        // The processed copy is read once the map shows it.
        coefMap(b, 0)->proc[p.y() * W + p.x()] = 1234.5;
        b.showProcImg(true);
        b.movePosition(5, 3);
        QCOMPARE(b.Value->text(), QString("1,234.50"));
        b.showProcImg(false);
        // Back to the image: the overlay goes.
        b.ShowData->setChecked(true);
        QVERIFY(!b.dispA->showOverlayer);
    }

    // An element run over a stack with two planted edges maps each edge's jump.
    void elementMapsOfPlantedEdges()
    {
        Body b;
        fill(b, true);
        b.analyzer->selectAnalysisMode(2);
        b.analyzer->setTargetElements("Fe Co");
        QTest::mouseClick(b.analyzer->AskAnalyzeElems, Qt::LeftButton);
        QVERIFY(b.analyzing2D);
        QVERIFY(waitEnd(b));
        QCOMPARE(b.analyzer->ElemsProgress->text(), QString("100.00"));
        const int n = 2;
        QCOMPARE(b.elemMaps.size(), 7 * n + 2);
        const int main = b.analyzer->mainTargetGroup->checkedId();
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double fe = plantedFe(x, y), co = plantedCo(x, y);
                const double got[2] = {b.elemMaps[0]->valueAt(x, y), b.elemMaps[1]->valueAt(x, y)};
                QVERIFY2(std::abs(got[0] - fe) < 1e-3 && std::abs(got[1] - co) < 1e-3,
                         qPrintable(QString("(%1, %2): %3 %4").arg(x).arg(y).arg(got[0]).arg(got[1])));
                QVERIFY(std::abs(b.elemMaps[n + 1]->valueAt(x, y) - got[1] / got[main]) < 1e-9);
            }
        }
        QCOMPARE(b.elemMaps[0], &b.analyzer->elems[0]->map0);
        QCOMPARE(b.elemMaps[7 * n], &b.analyzer->elemsCorMap);
    }

    // "Analyze" during a run stops it; the maps keep what was recorded, no batch line is
    // answered, and "Analyze" again maps the whole area.
    void stopAndRestart()
    {
        Body b;
        fill(b);
        QSignalSpy answers(&b, &Body::finishBatchExec);
        int answered = 0;
        auto c = connect(b.analyzer, &Analyzer::finished, this, [&] {
            if (++answered == 3)
                QTest::mouseClick(b.analyzer->AskAnalyze, Qt::LeftButton);
        });
        QTest::mouseClick(b.analyzer->AskAnalyze, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return answered >= 4; }, 60000)); // 4: the one in flight
        QCoreApplication::processEvents();
        QVERIFY(!b.analyzing2D && !b.analyzer->contAccess);
        QCOMPARE(nonZeroPixels(coefMap(b, 0)), 3);
        disconnect(c);
        QTest::mouseClick(b.analyzer->AskAnalyze, Qt::LeftButton);
        QVERIFY(waitEnd(b));
        QCOMPARE(nonZeroPixels(coefMap(b, 0)), W * H);
        QCOMPARE(answers.count(), 0);
    }

    // A selected area reaching past the image: the blocks inside are mapped and the run
    // ends, answering the batch line that started it once.
    void areaReachingOutsideTheImageEnds()
    {
        Body b;
        fill(b);
        b.HWidth->setText("1");
        b.VWidth->setText("1");
        b.dispA->setSelectedArea(4, 3, 14, 12);
        QSignalSpy answers(&b, &Body::finishBatchExec);
        QVERIFY(b.areaRuns->startLCF(AreaRuns::Origin::Batch));
        QVERIFY(waitEnd(b));
        QCOMPARE(answers.count(), 1);
        // Of the centres (5, 4), (8, 4), (11, 4), (5, 7) ... only (5, 4) lies inside.
        QCOMPARE(nonZeroPixels(coefMap(b, 0)), 3 * 3);
        QVERIFY(coefMap(b, 0)->valueAt(4, 3) > 0);
        QCOMPARE(coefMap(b, 0)->valueAt(3, 3), 0.0);
    }

    // The spectrum under the mouse goes to the Analyzer, except during a run.
    void mouseSpectrumToTheAnalyzer()
    {
        Body b;
        fill(b);
        b.showXafsSpectrum(2, 1);
        QCOMPARE(b.analyzer->aSpectrum.count(), kImages);
        QCOMPARE(b.analyzer->aSpectrum.points[10].y, b.xafsView->target.points[10].y);
        const quint64 sent = b.analyzer->lastRequestId;
        QVERIFY(sent > 0);
        const double y = b.analyzer->aSpectrum.points[60].y;
        QVERIFY(b.areaRuns->startLCF());
        const quint64 run = b.analyzer->lastRequestId;
        b.showXafsSpectrum(7, 5);
        QCOMPARE(b.analyzer->lastRequestId, run);
        QCOMPARE(b.analyzer->aSpectrum.points[60].y, y);
        QVERIFY(b.xafsView->target.points[60].y != y); // the spectrum window still follows
        QVERIFY(waitEnd(b));
    }

    // Dragging the colour bar re-renders what is shown: the selected map over the
    // image, or the current image; "Set All" re-renders the whole displayed stack.
    void colourBarRerendersWhatIsShown()
    {
        Body b;
        fill(b);
        QVERIFY(runAndShowCoefMap0(b));
        Analyzed2DRes* m = coefMap(b, 0);
        const QImage before = m->img()->copy();
        b.CBar->hi = 0.3;
        emit b.CBar->cBarUpdating();
        QVERIFY(m->img()->copy() != before);
        const QImage shown = b.dispA->grab().toImage();

        // The image itself: only the shown one re-renders while dragging (an image at
        // the edge, where the pixels differ) ...
        const int atEdge = int(kEdge - kFirstE) + 2, other = atEdge + 3;
        b.ShowData->setChecked(true);
        b.SelectI1Files->select(atEdge);
        b.showData(atEdge);
        const QImage shownImage = b.i1Data[atEdge]->img->copy();
        QVERIFY(!b.i1Data[other]->img);
        b.CBar->hi = 0.6;
        emit b.CBar->cBarUpdating();
        QVERIFY(b.i1Data[atEdge]->img->copy() != shownImage);
        QVERIFY(!b.i1Data[other]->img);
        QVERIFY(b.dispA->grab().toImage() != shown);
        // ... and "Set All" renders every I1 image, not the I0 images (an image not on
        // show keeps no rendering: the I0 image is given one to watch).
        if (!b.i0Data[0]->img)
            b.i0Data[0]->makeImage();
        QVERIFY(b.i0Data[0]->img);
        b.i0Data[0]->img->fill(123);
        b.i1Data[atEdge]->img->fill(123);
        calibtest::DebugLines log;
        QTest::mouseClick(b.CBarAll, Qt::LeftButton);
        QVERIFY(log.has("cBarUpdated"));
        for (TiffData* d : b.i1Data)
            QVERIFY(d->img);
        QVERIFY(b.i1Data[atEdge]->img->copy() != shownImage);
        QCOMPARE(int(b.i0Data[0]->img->constScanLine(0)[0]), 123);
    }

    // A deglitched map shows its processed copy; the next run resets it, so the map and
    // the "ShowProcImg" box go back to the new values instead of rendering zeros.
    void deglitchedMapShowsTheNextRun()
    {
        Body b;
        fill(b);
        QVERIFY(runAndShowCoefMap0(b));
        Analyzed2DRes* m = coefMap(b, 0);
        QCOMPARE(b.analyzer->selectedRes(), m);
        QTest::mouseClick(b.DeGlitch, Qt::LeftButton);
        QVERIFY(m->showProc);
        QVERIFY(b.ShowProcImg->isChecked());
        QVERIFY(b.areaRuns->startLCF());
        QVERIFY(waitEnd(b));
        QVERIFY(!m->showProc);
        QVERIFY(!b.ShowProcImg->isChecked());
        QVERIFY(m->shownValues() == m->data);
    }

    // "Chk Vals" dumps the selected map, value and processed value per pixel.
    void dumpOfTheSelectedMap()
    {
        Body b;
        fill(b);
        {
            calibtest::DebugLines log;
            QTest::mouseClick(b.CheckVals, Qt::LeftButton); // nothing selected yet
            QVERIFY(!log.has("vals of "));
        }
        QVERIFY(b.areaRuns->startLCF());
        QVERIFY(waitEnd(b));
        b.analyzer->SelRatio->setChecked(true);
        QTest::mouseClick(b.analyzer->lcfRefs[1]->Show, Qt::LeftButton);
        calibtest::DebugLines log;
        QTest::mouseClick(b.CheckVals, Qt::LeftButton);
        QCOMPARE(log.lines.size(), 1 + W * H);
        QCOMPARE(log.lines[0], QString("vals of LCF Ref 2"));
        QCOMPARE(log.lines[1 + 2 * W + 3],
                 QString::asprintf("%4d %4d %15.6f %15.6f", 3, 2, coefMap(b, 1)->valueAt(3, 2), 0.0));
    }

    // A run that cannot start: no images, or the Analyzer in another mode.
    void runsThatDoNotStart()
    {
        Body b;
        QSignalSpy answers(&b, &Body::finishBatchExec);
        QVERIFY(!b.startLCF2DAnalysis());
        QVERIFY(!b.startElems2DAnalysis());
        fill(b);
        b.analyzer->selectAnalysisMode(1);
        QVERIFY(!b.startLCF2DAnalysis());
        QVERIFY(b.statusBar()->currentMessage().contains(b.analyzer->SelMLCFA->text()));
        QVERIFY(!b.analyzing2D);
        QCOMPARE(answers.count(), 0);
    }
};

QTEST_MAIN(TestBodyAreaRuns)
#include "tst_BodyAreaRuns.moc"
