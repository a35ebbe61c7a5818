#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/SumUpCtrl.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

constexpr int W = 100, H = 80;
constexpr int kImages = 80; // 6902.5 .. 7297.5 eV in steps of 5 eV
constexpr double kFirst = 6902.5, kStep = 5;
constexpr double kI0 = 40000;

// mu*t: a straight pre-edge line and a sharp edge at 7100 eV, twice as high on the
// right half of the image (the blocks of centre x >= 52) as on the left.
double mu(int x, double e)
{
    const double jump = x >= 42 ? 0.6 : 0.3;
    return 0.5 + 0.0004 * (e - 7000) + jump * 0.5 * (1 + std::tanh(2 * (e - 7100)));
}

// One block, around (52, 31), holds far more light in every image: a glitch in the
// sum of the images.
bool inGlitch(int x, int y)
{
    return std::abs(x - 52) <= 10 && std::abs(y - 31) <= 10;
}

QString writeImage(const QString& name, const std::function<double(int, int)>& f)
{
    return writeImageOf(name, W, H, f);
}

QStringList linesOf(const QString& path)
{
    QFile f(path);
    QStringList lines;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd())
            lines << in.readLine();
    }
    return lines;
}

// The debug lines written while it lives.
struct DebugLines {
    static QStringList* lines;
    QtMessageHandler old;
    QStringList got;
    DebugLines()
    {
        lines = &got;
        old = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
            if (t == QtDebugMsg)
                lines->append(m);
        });
    }
    ~DebugLines() { qInstallMessageHandler(old); }
};
QStringList* DebugLines::lines = nullptr;

} // namespace

class TestBodyMapOps : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString before;
    QStringList i1Files, i0Files;
    Body* b = nullptr;

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
        dataRoot = dir.path();
        // The sum-up writes its picture into the working directory.
        before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        for (int k = 0; k < kImages; ++k) {
            const double e = kFirst + kStep * k;
            i1Files << writeImage(dir.filePath(QString("i1_%1.tif").arg(k, 3, 10, QChar('0'))),
                                  [e](int x, int y) {
                                      return kI0 * std::exp(-mu(x, e)) + (inGlitch(x, y) ? 20000 : 0);
                                  });
        }
        i0Files << writeImage(dir.filePath("i0.tif"), [](int, int) { return kI0; });
        b = new Body;
        energyByNumber(b->SelectI1Files, kFirst, kStep);
        energyByNumber(b->SelectI0Files, kFirst, kStep);
        load(*b, b->SelectI1Files, i1Files);
        load(*b, b->SelectI0Files, i0Files);
        QCOMPARE(b->i1Data.size(), kImages);
        // The whole image in blocks of 21 x 21.
        b->dispA->viewW = QRectF(0, 0, W, H);
        b->dispA->areaSelected = false;
        b->HWidth->setText("10");
        b->VWidth->setText("10");
    }

    void cleanupTestCase()
    {
        delete b;
        QDir::setCurrent(before);
    }

    // The dialog names the file; the raw-intensity kind writes the 5 x 4 blocks of the
    // whole image with the header the other programs read.
    void perBinFileThroughTheDialog()
    {
        QFileDialog* d = b->saveEachDialog.get();
        QVERIFY(d);
        QCOMPARE(d->parent(), nullptr);
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(d->nameFilters(), (QStringList{"XAFS Spectra (*.dat)", "Any Files (* *.*)"}));
        QVERIFY(b->SaveAsNormalizedXAFS->isChecked());
        b->SaveEachSpectrum->click();
        QVERIFY(d->isVisible());
        d->hide();

        b->SaveAsRaw->setChecked(true);
        emit d->fileSelected(dir.filePath("bins"));
        const QStringList lines = linesOf(dir.filePath("bins.dat"));
        QCOMPARE(lines.size(), 7 + 20);
        QCOMPARE(lines[0], QString("# Kelvadrome Save Raw Spectra 1.0"));
        QCOMPARE(lines[1], QString("# X-Range (x0, x1), steps : 0 100 5"));
        QCOMPARE(lines[2], QString("# Y-Range (y0, y1), steps : 0 80 4"));
        QCOMPARE(lines[3], QString("# Full Width, Height      : 100 80"));
        int i = 7;
        for (int cy : {10, 31, 52, 73}) {
            for (int cx : {10, 31, 52, 73, 94}) {
                const QStringList w = lines[i++].split(' ');
                QCOMPARE(w.size(), 2 + 2 * kImages);
                QCOMPARE(w[0], QString::number(cx));
                QCOMPARE(w[1], QString::number(cy));
            }
        }

        b->SaveAsNormalizedXAFS->setChecked(true);
        emit d->fileSelected(dir.filePath("norm.dat"));
        const QStringList norm = linesOf(dir.filePath("norm.dat"));
        QCOMPARE(norm.size(), 7 + 20);
        QCOMPARE(norm[0], QString("# Kelvadrome Save Normalized Xafs Spectra 1.0"));
        QCOMPARE(norm[7].split(' ').size(), 3 + 2 * kImages);
    }

    // The Analyzer's button runs the sum-up of its ranges into its sum-up map and the
    // picture in the working directory.
    void sumUpThroughTheAnalyzer()
    {
        Analyzer* a = b->analyzer;
        a->selectAnalysisMode(3);
        a->SumUpC->SumUpFrom->setText("1");
        a->SumUpC->SumUpTo->setText("3");
        a->SumUpC->AddSumUp->click();
        a->SumUpC->SumUpFrom->setText("2");
        a->SumUpC->SumUpTo->setText("4");
        a->SumUpC->AddSumUp->click();
        QFile::remove("sumUpImg.png");
        a->AskSumUp->click();
        const Analyzed2DRes& m = a->sumUpMap;
        QVERIFY(m.valid);
        for (QPoint c : {QPoint(10, 10), QPoint(52, 31), QPoint(94, 73)}) {
            double expected = 0;
            for (int k : {1, 2, 2, 3})
                expected += b->i1Data[k]->sumAround(c.x(), c.y(), 10, 10);
            QCOMPARE(m.valueAt(c.x(), c.y()), expected);
        }
        QImage saved("sumUpImg.png");
        QCOMPARE(saved.size(), QSize(W, H));
        QCOMPARE(a->selectedRes(), &a->sumUpMap);
    }

    // Deglitching the selected map shows its processed copy and checks the box; the
    // next run of that map shows its new values again, with the box unchecked.
    void deglitchAndTheNextRun()
    {
        Analyzer* a = b->analyzer;
        a->selectAnalysisMode(3);
        a->AskSumUp->click();
        Analyzed2DRes& m = a->sumUpMap;
        QVERIFY(!b->ShowProcImg->isChecked());
        b->DeGlitch->click();
        QVERIFY(m.showProc);
        QVERIFY(b->ShowProcImg->isChecked());
        QCOMPARE(m.deglitchFactor, 2.0);
        QCOMPARE(m.deglitchBand, 0.1);
        const double neighbours = (m.valueAt(31, 31) + m.valueAt(73, 31) + m.valueAt(52, 10) + m.valueAt(52, 52)) / 4;
        QCOMPARE(m.proc[W * 31 + 52], neighbours);
        QCOMPARE(m.proc[W * 10 + 10], m.valueAt(10, 10));

        // The box is the map's: unchecking it shows the values, checking it the copy.
        b->ShowProcImg->setChecked(false);
        QVERIFY(!m.showProc);
        b->ShowProcImg->setChecked(true);
        QVERIFY(m.showProc);

        a->AskSumUp->click();
        QVERIFY(!m.showProc);
        QVERIFY(!b->ShowProcImg->isChecked());
        QCOMPARE(m.shownValues(), m.data);
        const QImage* img = m.image;
        QVERIFY(img);
        QVERIFY(img->pixel(10, 10) != img->pixel(52, 31)); // not a blank map
    }

    // The Analyzer's RA button maps the edge jump at RAAtEV, the rest and their ratio.
    void residualAbsorption()
    {
        Analyzer* a = b->analyzer;
        a->selectAnalysisMode(1);
        a->RAAtEV->setText("7150");
        a->RAFactor->setText("0.5");
        a->ShowDMuT->setChecked(true);
        a->AskRAAnalyze->click();
        QCOMPARE(b->raEnergy, 7150.0);
        QCOMPARE(b->raFactor, 0.5);
        QCOMPARE(b->raDMut, &a->raDMutMap);
        for (Analyzed2DRes* m : {&a->raDMutMap, &a->raRestMap, &a->raRatioMap}) {
            QCOMPARE(m->number, -1);
            QVERIFY(m->valid);
        }
        // The block spectra divide by the 441 pixels of a block.
        auto near = [](double v, double want) { return std::fabs(v - want) < 0.01 * std::fabs(want); };
        const double pre = (0.5 + 0.0004 * 150) / 441;
        QVERIFY2(near(a->raDMutMap.valueAt(10, 10), 0.3 / 441), qPrintable(QString::number(a->raDMutMap.valueAt(10, 10) * 441)));
        QVERIFY(near(a->raDMutMap.valueAt(94, 73), 0.6 / 441));
        QVERIFY(near(a->raRestMap.valueAt(10, 73), pre - 0.5 * 0.3 / 441));
        QVERIFY(near(a->raRestMap.valueAt(73, 10), pre - 0.5 * 0.6 / 441));
        for (int y = 0; y < H; y += 7)
            for (int x = 0; x < W; x += 7)
                QVERIFY(std::isfinite(a->raRatioMap.valueAt(x, y)));
        QCOMPARE(b->dispA->overlayer, a->selectedRes());
        QCOMPARE(a->selectedRes(), &a->raDMutMap);
    }

    // One line per image, written to the debug output.
    void fourierTest()
    {
        DebugLines log;
        b->ExecFourierA->click();
        QStringList res;
        for (const QString& l : log.got)
            if (l.startsWith("Res "))
                res << l;
        QCOMPARE(res.size(), kImages);
        QVERIFY(log.got.first().startsWith("2da FA 1:"));
        const QStringList first = res[0].split(' ');
        QCOMPARE(first[1], QString("0"));
        // Component 0 is the sum of the raw spectrum, which follows the first image.
        QVERIFY(first[5].toDouble() > 0.99);
    }

    // Without I1 images nothing runs and nothing is written.
    void noImages()
    {
        Body e;
        e.analyzer->raDMutMap.setNo(7);
        e.startRA2DAnalysis();
        QCOMPARE(e.analyzer->raDMutMap.number, 7);
        DebugLines log;
        e.ExecFourierA->click();
        QVERIFY(log.got.filter("Res ").isEmpty());
        emit e.saveEachDialog->fileSelected(dir.filePath("empty.dat"));
        QVERIFY(!QFile::exists(dir.filePath("empty.dat")));
        QFile::remove("sumUpImg.png");
        e.analyzer->selectAnalysisMode(3);
        e.analyzer->AskSumUp->click();
        QVERIFY(!QFile::exists("sumUpImg.png"));
        e.DeGlitch->click();
        QVERIFY(!e.analyzer->sumUpMap.valid);
    }
};

QTEST_MAIN(TestBodyMapOps)
#include "tst_BodyMapOps.moc"
