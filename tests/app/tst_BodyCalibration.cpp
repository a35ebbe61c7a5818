#include "app/Body.h"

#include "CalibTestStack.h"
#include "analysis/CalibCtrl.h"
#include "analysis/EShiftMapDialog.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <cmath>

namespace {

constexpr int W = 8, H = 6;
constexpr int kImages = 120; // 7052 .. 7171 eV in steps of 1 eV
constexpr double kFirst = 7052;

double planted(int x, int)
{
    return x >= 4 ? 2.0 : 0.0;
}

QString writeImage(const QString& name, const std::function<double(int, int)>& f)
{
    return writeImageOf(name, W, H, f);
}

} // namespace

class TestBodyCalibration : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList i1Files, i0Files;
    QString stdFile;

    void fill(Body& b)
    {
        b.HWidth->setText("0");
        b.VWidth->setText("0");
        energyByNumber(b.SelectI1Files, kFirst, 1);
        energyByNumber(b.SelectI0Files, kFirst, 1);
        load(b, b.SelectI1Files, i1Files);
        load(b, b.SelectI0Files, i0Files);
        QCOMPARE(b.i1Data.size(), kImages);
        QCOMPARE(b.imgW, W);
    }

    void loadStandard(Body& b)
    {
        b.calibCtrl->StdBGVictreen->setChecked(true);
        b.calibCtrl->loadStd(stdFile);
        QVERIFY(b.calibCtrl->std);
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        dataRoot = dir.path();
        for (int k = 0; k < kImages; ++k) {
            const double e = kFirst + k;
            i1Files << writeImage(dir.filePath(QString("i1_%1.tif").arg(k, 3, 10, QChar('0'))),
                                  [e](int x, int y) {
                                      return calibtest::kI0 * std::exp(-calibtest::mu(e, planted(x, y)));
                                  });
        }
        i0Files << writeImage(dir.filePath("i0.tif"), [](int, int) { return calibtest::kI0; });
        stdFile = dir.filePath("std.dat");
        QFile f(stdFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        out.setRealNumberPrecision(12);
        for (int k = 0; k < kImages; ++k)
            out << kFirst + k << " " << calibtest::mu(kFirst + k, 0) << "\n";
    }

    // Exec Calib. without a standard, or after the standard's file failed, is refused
    // with a message in the calibration window and a debug line; the map and the figures
    // stay.
    void refusedWithoutStandard_data()
    {
        QTest::addColumn<bool>("staleStandard");
        QTest::newRow("never loaded") << false;
        QTest::newRow("load failed after a good one") << true;
    }
    void refusedWithoutStandard()
    {
        QFETCH(bool, staleStandard);
        Body b;
        fill(b);
        if (staleStandard) {
            loadStandard(b);
            b.calibCtrl->loadStd(dir.filePath("missing.dat"));
            QVERIFY(!b.calibCtrl->std);
        }
        b.calibCtrl->show();
        calibtest::DebugLines log;
        QTest::mouseClick(b.calibCtrl->ExecCalib, Qt::LeftButton);
        QVERIFY(!b.calibCtrl->CalibMessage->text().isEmpty());
        QVERIFY(log.has("Calibration refused: no standard spectrum is loaded"));
        QVERIFY(!log.has("Start Calibration"));
        QVERIFY(!b.eShiftMap.valid);
        QVERIFY(!b.eShiftMap.data);
        QCOMPARE(b.calibCtrl->DEAvr->text(), QString("0"));
    }

    // Exec Calib. over the selected area: the planted +2 eV come back on the right half,
    // 0 outside the area, the figures in the calibration window, the map over the image
    // with Shift, and the pixel spectrum's shifts from the map and against the standard.
    void calibrateSelectedArea()
    {
        Body b;
        b.show();
        fill(b);
        loadStandard(b);
        QCOMPARE(b.stdXafs.E0, b.calibCtrl->std->E0);
        QCOMPARE(b.xafsView->stdSpectrum.E0, b.calibCtrl->std->E0);
        b.dispA->setSelectedArea(1, 0, 7, 6);
        QVERIFY(b.dispA->areaSelected);
        b.calibCtrl->CalibMessage->setText("old");
        QTest::mouseClick(b.calibCtrl->ExecCalib, Qt::LeftButton);
        QVERIFY2(b.calibCtrl->CalibMessage->text().isEmpty(), qPrintable(b.calibCtrl->CalibMessage->text()));
        QVERIFY(b.eShiftMap.valid);
        QCOMPARE(b.calibCond.x0, 1);
        QCOMPARE(b.calibCond.x1, 7);
        double sum = 0, lo = 1e300, hi = -1e300;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double v = b.eShiftMap.valueAt(x, y);
                if (x < 1 || x >= 7) {
                    QCOMPARE(v, 0.0);
                    continue;
                }
                QVERIFY2(std::fabs(v - planted(x, y)) <= 1.0, qPrintable(QString::number(v)));
                sum += v;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        const double mean = sum / 36;
        double sq = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 1; x < 7; ++x)
                sq += std::pow(b.eShiftMap.valueAt(x, y) - mean, 2);
        QCOMPARE(b.calibCtrl->DEMin->text(), QString::number(lo, 'g', 6));
        QCOMPARE(b.calibCtrl->DEMax->text(), QString::number(hi, 'g', 6));
        QCOMPARE(b.calibCtrl->DEAvr->text().toDouble(), QString::number(mean, 'g', 6).toDouble());
        QVERIFY(std::fabs(b.calibCtrl->DESigma->text().toDouble() - std::sqrt(sq / 36)) < 1e-5);

        b.ShowShiftMap->click();
        QVERIFY(b.ShowShiftMap->isChecked());
        QCOMPARE(b.dispA->overlayer, &b.eShiftMap);
        QVERIFY(b.dispA->showOverlayer);
        // The view paints the map: image column 0 (outside the area, 0 eV) and column 6
        // (about +2 eV) come out in different greys.
        const QImage shown = b.dispA->grab().toImage();
        const int wx = shown.width() / W;
        const int yMid = shown.height() / 2;
        QVERIFY(shown.pixel(wx / 2, yMid) != shown.pixel(6 * wx + wx / 2, yMid));

        b.calibCtrl->TargetBGVictreen->setChecked(true);
        b.showXafsSpectrum(5, 2);
        QCOMPARE(b.EShiftOnTbl->text(), QString::asprintf("%5.2f", b.eShiftMap.valueAt(5, 2)));
        QCOMPARE(b.EShiftFromStd->text(), QString::asprintf("%5.2f", b.eShiftMap.valueAt(5, 2)));

        // Cleared while shown, the map leaves the view with nothing to paint over.
        QTest::mouseClick(b.calibCtrl->ClearMap, Qt::LeftButton);
        QVERIFY(!b.dispA->grab().isNull());
    }

    // Save writes the map, Clear Map empties it, Load reads it back; a load into another
    // map (as the Analyzer asks) fills it and its header and sets the calibration area.
    void saveClearLoad()
    {
        Body b;
        fill(b);
        loadStandard(b);
        b.HWidth->setText("1");
        b.VWidth->setText("1");
        b.dispA->setSelectedArea(0, 0, 8, 6);
        b.execCalibration();
        QVERIFY(b.eShiftMap.valid);
        QVector<double> before;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                before << b.eShiftMap.valueAt(x, y);

        const QString path = dir.filePath("saved");
        emit b.calibCtrl->saveMapDialog->fileSelected(path);
        QVERIFY(QFile::exists(path + ".emp"));

        QTest::mouseClick(b.calibCtrl->ClearMap, Qt::LeftButton);
        QCOMPARE(b.eShiftMap.area.W, 0);
        QVERIFY(!b.eShiftMap.valid);
        QVERIFY(!b.eShiftMap.data);

        emit b.calibCtrl->loadMapDialog->fileSelected(path + ".emp");
        QVERIFY(b.eShiftMap.valid);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                QVERIFY(std::fabs(b.eShiftMap.valueAt(x, y) - before[y * W + x]) < 1e-3);

        Analyzed2DRes other("E-Shift Map 1");
        EMPHeader h;
        b.calibCond = AnalyzeCond();
        b.loadMap(path + ".emp", other, h);
        QVERIFY(h.valid);
        QCOMPARE(h.binHalfWidth, 1);
        QCOMPARE(b.calibCond.xw, 1);
        QCOMPARE(b.calibCond.W, W);
        QVERIFY(std::fabs(other.valueAt(6, 3) - before[3 * W + 6]) < 1e-3);

        // A file of another size than the images is refused and the map stays.
        Analyzed2DRes small("s");
        AnalyzeCond c;
        c.set(3, 2, 0, 0, QRectF(0, 0, 3, 2), -1, -1);
        small.reset(c);
        small.genImg();
        b.saveEMap(dir.filePath("small.emp"), small);
        EMPHeader h2;
        b.loadMap(dir.filePath("small.emp"), b.eShiftMap, h2);
        QVERIFY(!h2.valid);
        QCOMPARE(b.eShiftMap.area.W, W);
    }

    // Smoothing keeps a map whose shifts all lie within 40 eV of each other.
    void normalizeKeepsSmallShifts()
    {
        Body b;
        fill(b);
        loadStandard(b);
        b.dispA->setSelectedArea(0, 0, 8, 6);
        b.execCalibration();
        QVector<double> before;
        for (int i = 0; i < W * H; ++i)
            before << b.eShiftMap.valueAt(i % W, i / W);
        b.normalizeEShift();
        for (int i = 0; i < W * H; ++i)
            QCOMPARE(b.eShiftMap.valueAt(i % W, i / W), before[i]);
        QVERIFY(b.eShiftMap.valid);
    }
};

QTEST_MAIN(TestBodyCalibration)
#include "tst_BodyCalibration.moc"
