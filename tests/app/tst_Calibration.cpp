#include "app/Calibration.h"

#include "CalibTestStack.h"
#include "core/Analyzed2DRes.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using calibtest::DebugLines;
using calibtest::Stack;

namespace {

Calibration over(Stack& s, int W, int H, const QRectF& area, int xw, int yw)
{
    Calibration c;
    c.i1 = &s.i1;
    c.i0 = &s.i0;
    c.imgW = W;
    c.imgH = H;
    c.standard = &s.standard;
    c.area.set(W, H, xw, yw, area, -1, -1);
    return c;
}

double halfShift(int x, int)
{
    return x >= 4 ? 2.0 : 0.0;
}

} // namespace

class TestCalibration : public QObject {
    Q_OBJECT
private slots:
    // +2 eV planted on the right half comes back to the 1 eV of the energies, and the
    // figures are those of the map.
    void plantedShifts()
    {
        Stack s(8, 6, halfShift);
        Analyzed2DRes map("a2d esm");
        const CalibrationResult r = over(s, 8, 6, QRectF(0, 0, 8, 6), 0, 0).run(map);
        QCOMPARE(r.status, CalibrationResult::Done);
        QVERIFY(r.message.isEmpty());
        QCOMPARE(r.blocks, 48);
        QVERIFY(map.valid);
        double sum = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const double v = map.valueAt(x, y);
                QVERIFY2(std::fabs(v - halfShift(x, y)) <= calibtest::kStep,
                         qPrintable(QString("(%1, %2): %3").arg(x).arg(y).arg(v)));
                sum += v;
            }
        double sq = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                sq += std::pow(map.valueAt(x, y) - sum / 48, 2);
        QCOMPARE(r.min, map.dataMin);
        QCOMPARE(r.max, map.dataMax);
        QVERIFY(std::fabs(r.mean - sum / 48) < 1e-12);
        QVERIFY(std::fabs(r.sigma - std::sqrt(sq / 48)) < 1e-12);
        QVERIFY(r.max - r.min >= 1.0);
        QCOMPARE(r.cond.W, 8);
        QCOMPARE(r.cond.cx, 0); // placed back on the first block
    }

    // 5 x 5 blocks over a selected area: each block one value, zeros outside the area;
    // the figures count blocks, not pixels (population deviation).
    void blocksOverSelectedArea()
    {
        Stack s(12, 7, [](int x, int) { return x >= 6 ? 3.0 : 0.0; });
        Analyzed2DRes map("a2d esm");
        const CalibrationResult r = over(s, 12, 7, QRectF(1, 1, 10, 5), 2, 2).run(map);
        QCOMPARE(r.status, CalibrationResult::Done);
        QCOMPARE(r.blocks, 2); // centres (3, 3) and (8, 3)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inA = x >= 1 && x <= 5 && y >= 1 && y <= 5;
                const bool inB = x >= 6 && x <= 10 && y >= 1 && y <= 5;
                const double want = inA ? map.valueAt(3, 3) : inB ? map.valueAt(8, 3) : 0.0;
                QCOMPARE(map.valueAt(x, y), want);
            }
        QVERIFY(std::fabs(map.valueAt(8, 3) - 3.0) <= calibtest::kStep);
        QVERIFY(std::fabs(map.valueAt(3, 3)) <= calibtest::kStep);
        const double a = map.valueAt(3, 3), b = map.valueAt(8, 3);
        QCOMPARE(r.mean, (a + b) / 2);
        QVERIFY(std::fabs(r.sigma - std::fabs(b - a) / 2) < 1e-12);
    }

    // Blocks centred outside the image are left out: an area reaching past the image
    // gives the map and the figures of the image alone.
    void blocksOutsideTheImageSkipped()
    {
        Stack s(8, 6, halfShift);
        Analyzed2DRes inImage("a"), past("b");
        const CalibrationResult a = over(s, 8, 6, QRectF(0, 0, 8, 6), 0, 0).run(inImage);
        const CalibrationResult b = over(s, 8, 6, QRectF(-3, -2, 15, 11), 0, 0).run(past);
        QCOMPARE(b.status, CalibrationResult::Done);
        QCOMPARE(b.blocks, a.blocks);
        QCOMPARE(b.min, a.min);
        QCOMPARE(b.max, a.max);
        QCOMPARE(b.mean, a.mean);
        QCOMPARE(b.sigma, a.sigma);
        QCOMPARE(std::memcmp(inImage.data, past.data, sizeof(double) * 48), 0);
    }

    // Without a standard the run is refused with a message and a debug line, and the map
    // keeps what it held.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("debugLine");
        QTest::newRow("no standard") << "standard" << int(CalibrationResult::NoStandard)
                                     << "Calibration refused: no standard spectrum is loaded";
        QTest::newRow("area outside the image")
            << "area" << int(CalibrationResult::NoBlockInImage)
            << "Calibration refused: no block of the area lies inside the image";
        QTest::newRow("no images") << "images" << int(CalibrationResult::NoImages) << "";
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(int, status);
        QFETCH(QString, debugLine);
        Stack s(8, 6, halfShift, 40);
        Analyzed2DRes map("a2d esm");
        AnalyzeCond old;
        old.set(8, 6, 0, 0, QRectF(0, 0, 8, 6), -1, -1);
        map.reset(old);
        map.setData(2, 2, 0, 0, 5.0);
        Calibration c = over(s, 8, 6, QRectF(0, 0, 8, 6), 0, 0);
        QVector<TiffData*> none;
        if (what == "standard")
            c.standard = nullptr;
        else if (what == "area")
            c.area.set(8, 6, 0, 0, QRectF(20, 0, 5, 5), -1, -1);
        else
            c.i1 = &none;
        DebugLines log;
        const CalibrationResult r = c.run(map);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.message.isEmpty(), debugLine.isEmpty());
        QCOMPARE(log.lines, debugLine.isEmpty() ? QStringList() : QStringList{debugLine});
        QCOMPARE(map.valueAt(2, 2), 5.0);
        QCOMPARE(map.dataMax, 5.0);
    }

    // One thread and several give the same map, figures and log, bit for bit, over an
    // area of more blocks than are computed between two writes into the map.
    void threadsGiveTheSameRun()
    {
        const int W = 150, H = 112;
        Stack s(W, H, [](int x, int y) { return 0.5 * ((x * 7 + y * 3) % 9) - 2.0; }, 60);
        Analyzed2DRes one("1"), many("n");
        Calibration c = over(s, W, H, QRectF(0, 0, W, H), 0, 0);
        c.threads = 1;
        DebugLines logOne;
        const CalibrationResult a = c.run(one);
        c.threads = 6;
        DebugLines logMany;
        const CalibrationResult b = c.run(many);
        QCOMPARE(a.blocks, W * H);
        QCOMPARE(std::memcmp(one.data, many.data, sizeof(double) * W * H), 0);
        QCOMPARE(std::memcmp(&a.mean, &b.mean, sizeof(double)), 0);
        QCOMPARE(std::memcmp(&a.sigma, &b.sigma, sizeof(double)), 0);
        QCOMPARE(a.min, b.min);
        QCOMPARE(a.max, b.max);
        QCOMPARE(logMany.lines, logOne.lines);
        QCOMPARE(logOne.lines.first(), QString("Start Calibration"));
        QCOMPARE(logOne.lines.last(), QString("End Calibration   "));
        QCOMPARE(logOne.lines.size(), H - 1 + 2); // one progress line per new row
        QCOMPARE(logOne.lines[1], QString("progress %1").arg(1.0 / H * 100));
    }
};

QTEST_GUILESS_MAIN(TestCalibration)
#include "tst_Calibration.moc"
