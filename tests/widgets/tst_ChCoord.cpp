/*
 * Checks the mapping between data values and pixels, and the helpers for ticks, pixel conversion
 * and range widening, against worked numbers. The usual path is setScreenArea, which also sets the
 * plot area, then applyMargins or setPlotArea to narrow that, then a data range; after this the
 * r2s calls map to pixels and the s2r calls map back. The _data slots supply rows to the slot of
 * the same name, and the tests build their own objects, so no state passes between rows.
 */
#include "widgets/ChCoord.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestChCoord : public QObject {
    Q_OBJECT
private slots:
    // Before any area is set, 0..1 maps to 0..1, so a value comes back unchanged. The margins are
    // fractions of the area, not pixels.
    void startsAsIdentity()
    {
        ChCoord c;
        QCOMPARE(c.r2sx(0.5), 0.5);
        QCOMPARE(c.r2sy(0.25), 0.25);
        QCOMPARE(c.s2rx(0.75), 0.75);
        QCOMPARE(c.leftMargin, 0.1);
        QCOMPARE(c.rightMargin, 0.05);
        QCOMPARE(c.topMargin, 0.05);
        QCOMPARE(c.bottomMargin, 0.1);
        QCOMPARE(c.textRows, 20);
        QCOMPARE(c.textColumns, 25);
        QCOMPARE(c.textFill, 0.85);
    }

    // Margins are cut to whole pixels: of 25 pixels, 0.1 gives 2.5, cut to 2, and 0.05 gives 1.25,
    // cut to 1. So px1 is 25 - 1 = 24 and, with the y0 end at 25, py0 is 25 - 2 = 23.
    void margins_data()
    {
        QTest::addColumn<QRectF>("screen"); // x0, y0 as the top-left, x1, y1 as the size
        QTest::addColumn<double>("px0");
        QTest::addColumn<double>("px1");
        QTest::addColumn<double>("py0");
        QTest::addColumn<double>("py1");
        // a plot passes its bottom as the y0 end
        QTest::newRow("plot 400x200") << QRectF(0, 200, 400, -200) << 40.0 << 380.0 << 180.0 << 10.0;
        QTest::newRow("plot 25x25") << QRectF(0, 25, 25, -25) << 2.0 << 24.0 << 23.0 << 1.0;
        // With y0 at the top, bottomMargin still goes to the y0 end: py0 is 0 + 2 and py1 is 25 -
        // 1.
        QTest::newRow("image 25x25") << QRectF(0, 0, 25, 25) << 2.0 << 24.0 << 2.0 << 24.0;
        QTest::newRow("offset 333x99") << QRectF(10, 5, 333, 99) << 43.0 << 327.0 << 14.0 << 100.0;
    }
    void margins()
    {
        QFETCH(QRectF, screen);
        ChCoord c;
        c.setScreenArea(screen.x(), screen.y(), screen.x() + screen.width(),
                        screen.y() + screen.height());
        // Until applyMargins runs, the plot area equals the screen area; the margins are taken off
        // from there.
        QCOMPARE(c.px0, screen.x());
        c.applyMargins();
        QTEST(c.px0, "px0");
        QTEST(c.px1, "px1");
        QTEST(c.py0, "py0");
        QTEST(c.py1, "py1");
    }

    // After the margins the plot area is 40..380 by 180..10. The centre gives 40 + 200 / 400 * 340
    // = 210 and 180 - 1 / 2 * 170 = 95. Values outside are extrapolated, not clamped: 6800 gives
    // 40 - 170 = -130.
    void plotMapping_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        QTest::newRow("centre") << 7200.0 << 1.0 << 210.0 << 95.0;
        QTest::newRow("low ends") << 7000.0 << 0.0 << 40.0 << 180.0;
        QTest::newRow("high ends") << 7400.0 << 2.0 << 380.0 << 10.0;
        QTest::newRow("outside") << 6800.0 << 3.0 << -130.0 << -75.0;
    }
    void plotMapping()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, sx);
        QFETCH(double, sy);
        ChCoord c;
        c.setScreenArea(0, 200, 400, 0);
        c.applyMargins();
        c.setRealArea(7000, 0, 7400, 2);
        QCOMPARE(c.r2sx(x), sx);
        QCOMPARE(c.r2sy(y), sy);
        QCOMPARE(c.s2rx(sx), x);
        QCOMPARE(c.s2ry(sy), y);
        QCOMPARE(c.s2rxOffset(sx), x - 7000);
        QCOMPARE(c.s2ryOffset(sy), y);
        // lengths: 340 pixels for 400 data units across, -170 pixels for 2 units up
        QCOMPARE(c.r2sdx(100), 85.0);
        // Lengths keep their sign: y runs from pixel 180 to 10, so one unit is -170 / 2 = -85
        // pixels.
        QCOMPARE(c.r2sdy(1), -85.0);
        QCOMPARE(c.s2rdx(85), 100.0);
        QCOMPARE(c.s2rdy(-85), 1.0);
    }

    void separateRanges()
    {
        ChCoord c;
        c.setScreenArea(0, 0, 100, 50);
        c.setRealX(10, 20);
        c.setRealY(-1, 1);
        QCOMPARE(c.r2sx(15), 50.0);
        QCOMPARE(c.r2sy(0), 25.0);
        c.setPlotArea(50, 0, 100, 50); // the screen area stays
        QCOMPARE(c.sx0, 0.0);
        QCOMPARE(c.r2sx(10), 50.0);
    }

    // The value is held between the ends of the data range, whichever end is larger. On the
    // falling range 10..0, pixel -30 would extrapolate to 13 and is held at 10.
    void clamped_data()
    {
        QTest::addColumn<double>("r0");
        QTest::addColumn<double>("r1");
        QTest::addColumn<double>("pixel");
        QTest::addColumn<double>("value");
        QTest::newRow("left of rising") << 0.0 << 10.0 << -30.0 << 0.0;
        QTest::newRow("right of rising") << 0.0 << 10.0 << 130.0 << 10.0;
        QTest::newRow("inside") << 0.0 << 10.0 << 25.0 << 2.5;
        QTest::newRow("left of falling") << 10.0 << 0.0 << -30.0 << 10.0;
        QTest::newRow("right of falling") << 10.0 << 0.0 << 130.0 << 0.0;
    }
    void clamped()
    {
        QFETCH(double, r0);
        QFETCH(double, r1);
        QFETCH(double, pixel);
        ChCoord c;
        c.setScreenArea(0, 0, 100, 100);
        c.setRealArea(r0, r0, r1, r1);
        QTEST(c.s2rxClamped(pixel), "value");
        QTEST(c.s2ryClamped(pixel), "value");
    }

    // The band at either end is a tenth of the span, its limit excluded: 34 pixels for 40..380, so
    // 73 is near and 74 is not. Positions beyond the ends count as near, and swapping the ends
    // changes nothing.
    void edges_data()
    {
        QTest::addColumn<double>("end0");
        QTest::addColumn<double>("end1");
        QTest::addColumn<double>("v");
        QTest::addColumn<bool>("near");
        QTest::newRow("73") << 40.0 << 380.0 << 73.0 << true;
        QTest::newRow("74") << 40.0 << 380.0 << 74.0 << false;
        QTest::newRow("346") << 40.0 << 380.0 << 346.0 << false;
        QTest::newRow("347") << 40.0 << 380.0 << 347.0 << true;
        QTest::newRow("reversed 73") << 380.0 << 40.0 << 73.0 << true;
        QTest::newRow("reversed 200") << 380.0 << 40.0 << 200.0 << false;
        QTest::newRow("outside") << 40.0 << 380.0 << 500.0 << true;
    }
    void edges()
    {
        QFETCH(double, end0);
        QFETCH(double, end1);
        QFETCH(double, v);
        QFETCH(bool, near);
        ChCoord c;
        c.setScreenArea(end0, end0, end1, end1);
        QCOMPARE(c.nearPlotXEdge(v), near);
        QCOMPARE(c.nearPlotYEdge(v), near);
        QCOMPARE(c.nearScreenXEdge(v), near);
        QCOMPARE(c.nearScreenYEdge(v), near);
        // the screen band follows the screen area, not the plot area
        c.setPlotArea(0, 0, 1000, 1000);
        // With the plot area's 0..1000 the answers for 74 and 347 would be reversed, as its bands
        // would end at 100 and start at 900.
        QCOMPARE(c.nearScreenXEdge(v), near);
    }

    // The step climbs through 1, 2, 5, 10 times the unit until it is long enough. At 4 pixels per
    // data unit, a minimum of 10 rejects 1 (4 pixels) and 2 (8 pixels) and takes 5 (20 pixels).
    void tickStep_data()
    {
        QTest::addColumn<double>("r1");
        QTest::addColumn<double>("unit");
        QTest::addColumn<int>("minPixels");
        QTest::addColumn<double>("step");
        // 400 pixels for the data range 0..r1
        QTest::newRow("5 units") << 100.0 << 1.0 << 10 << 5.0;
        QTest::newRow("1 unit") << 100.0 << 1.0 << 3 << 1.0;
        QTest::newRow("2 units") << 100.0 << 1.0 << 5 << 2.0;
        QTest::newRow("next decade") << 100.0 << 1.0 << 30 << 10.0;
        QTest::newRow("unit 0.5") << 100.0 << 0.5 << 30 << 10.0;
        // The search must end: here even a step of 1e8 covers just 0.04 pixels, and 1e8 is
        // returned anyway. On a reversed axis the lengths are negative and never reach the
        // minimum, with the same result.
        QTest::newRow("never long enough") << 1e12 << 1.0 << 10 << 1e8;
        QTest::newRow("reversed axis") << -100.0 << 1.0 << 10 << 1e8;
    }
    void tickStep()
    {
        QFETCH(double, r1);
        QFETCH(double, unit);
        QFETCH(int, minPixels);
        ChCoord c;
        c.setScreenArea(0, 0, 400, 100);
        c.setRealX(0, r1);
        QTEST(c.tickStep(unit, minPixels), "step");
        QTEST(c.tickStep(unit, static_cast<unsigned int>(minPixels)), "step");
    }

    // Ticks are multiples of the step inside the range. For 6900..7700 with step 200 the first is
    // 35 * 200 = 7000 and the last 7600, four in all.
    void calcTicks_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<int>("count");
        QTest::newRow("0..7.3") << 0.0 << 7.3 << 1.0 << 0.0 << 7.0 << 8;
        QTest::newRow("7000..7400") << 7000.0 << 7400.0 << 50.0 << 7000.0 << 7400.0 << 9;
        QTest::newRow("6900..7700") << 6900.0 << 7700.0 << 200.0 << 7000.0 << 7600.0 << 4;
        QTest::newRow("0..1000") << 0.0 << 1000.0 << 200.0 << 0.0 << 1000.0 << 6;
        QTest::newRow("0..0.5") << 0.0 << 0.5 << 0.1 << 0.0 << 0.5 << 6;
        QTest::newRow("0..1.2") << 0.0 << 1.2 << 0.2 << 0.0 << 1.0 << 6;
        QTest::newRow("negative -3..-1") << -3.0 << -1.0 << 0.2 << -3.0 << -1.0 << 11;
    }
    void calcTicks()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(double, first);
        QFETCH(double, last);
        double s = 0, f = 0, l = 0;
        ChCoord::calcTicks(min, max, s, f, l);
        QCOMPARE(s, step);
        QCOMPARE(f, first);
        QCOMPARE(l, last);
        const QVector<double> ticks = ChCoord::tickValues(min, max);
        QTEST(ticks.size(), "count");
        QCOMPARE(ticks.first(), first);
    }

    // A range that is empty, reversed or not finite gives no ticks instead of a
    // step computed from the logarithm of a non-positive number.
    void noTicks_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("equal") << 5.0 << 5.0;
        QTest::newRow("reversed") << 7.0 << 3.0;
        QTest::newRow("nan min") << nan << 3.0;
        QTest::newRow("nan max") << 0.0 << nan;
        QTest::newRow("infinite") << 0.0 << inf;
        // Both ends are finite but max - min overflows to infinity, so checking the ends alone
        // would not catch this range.
        QTest::newRow("overflowing width") << -1e308 << 1e308;
    }
    void noTicks()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        double s = 0, f = 0, l = 0;
        ChCoord::calcTicks(min, max, s, f, l);
        // With first above last, a loop over the ticks runs zero times. The negated form also
        // accepts a NaN end.
        QVERIFY(!(f <= l));
        QVERIFY(std::isfinite(s) && s > 0);
        QVERIFY(ChCoord::tickValues(min, max).isEmpty());
    }

    // At 1e16 one ulp is 2 and the step 0.2: a running sum would never move.
    void ulpWideRangeEnds()
    {
        const double lo = 1e16;
        const double hi = std::nextafter(lo, 2e16);
        const QVector<double> ticks = ChCoord::tickValues(lo, hi);
        QVERIFY(!ticks.isEmpty());
        // Ticks 0.2 apart round to the same few doubles here, so the test bounds their number and
        // their distance from lo instead of expecting exact values.
        QVERIFY(ticks.size() <= ChCoord::maxTicks);
        for (double t : ticks)
            QVERIFY(std::abs(t - lo) <= 4);
    }

    void toPixel_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("pixel");
        // Casting a double that does not fit an int is undefined, so huge and infinite values must
        // be held at the limit and NaN turned into 0 before the cast.
        const double limit = ChCoord::pixelLimit;
        QTest::newRow("positive truncates") << 5.9 << 5;
        QTest::newRow("negative truncates toward zero") << -3.7 << -3;
        QTest::newRow("huge") << 1e300 << int(limit);
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << -int(limit);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void toPixel()
    {
        QFETCH(double, v);
        QTEST(ChCoord::toPixel(v), "pixel");
    }

    // A range of zero width grows by half its magnitude on either side, so 5 becomes 2.5..7.5. At
    // 0 that half would be nothing, so 0.5 is used instead. Other ranges, reversed ones included,
    // stay as they are.
    void widenRange_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("newLo");
        QTest::addColumn<double>("newHi");
        QTest::newRow("flat at 5") << 5.0 << 5.0 << 2.5 << 7.5;
        QTest::newRow("flat at -4") << -4.0 << -4.0 << -6.0 << -2.0;
        QTest::newRow("flat at 0") << 0.0 << 0.0 << -0.5 << 0.5;
        QTest::newRow("proper") << 1.0 << 2.0 << 1.0 << 2.0;
        QTest::newRow("reversed stays") << 2.0 << 1.0 << 2.0 << 1.0;
    }
    void widenRange()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        ChCoord::widenRange(lo, hi);
        QTEST(lo, "newLo");
        QTEST(hi, "newHi");
        ChCoord c;
        c.setScreenArea(0, 100, 200, 0);
        c.setRealArea(0, lo, 1, hi);
        // With lo still equal to hi, the mapping would divide 0 by 0 and give NaN.
        QVERIFY(std::isfinite(c.r2sy((lo + hi) / 2)));
    }
};

// A QCoreApplication is enough, as nothing here opens a window. The moc include is needed because
// the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestChCoord)
#include "tst_ChCoord.moc"
