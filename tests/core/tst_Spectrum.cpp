/*
 * Builds small spectra point by point and checks what lookup, range tracking, clearing and copying
 * give back. Lookup is driven by a table: valueAt_data() lists flat x, y pairs with the expected
 * value, and valueAt() turns a row into a Spectrum before asking it. The range is tested as state
 * that addPoint() widens and that only clear() or resetRange() is seen to start afresh. The tests
 * share no Spectrum, so their order does not matter.
 */
#include "core/Spectrum.h"

#include <QtTest>
#include <cmath>

namespace {
// Points go in through addPoint() and not straight into points, so that min and max follow them.
Spectrum make(std::initializer_list<SpectrumPoint> pts)
{
    Spectrum s;
    for (const SpectrumPoint& p : pts)
        s.addPoint(p.x, p.y);
    return s;
}
} // namespace

class TestSpectrum : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        Spectrum s;
        QVERIFY(s.use);
        QVERIFY(!s.shiftOn);
        QCOMPARE(s.shift, 0.0);
        QCOMPARE(s.count(), 0);
        // The empty range is inside out, so the first point added becomes both its lower and its
        // upper end.
        QCOMPARE(s.min.x, 1e300);
        QCOMPARE(s.min.y, 1e300);
        QCOMPARE(s.max.x, -1e300);
        QCOMPARE(s.max.y, -1e300);
    }

    void valueAt_data()
    {
        QTest::addColumn<QVector<double>>("xy");
        QTest::addColumn<bool>("shiftOn");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // The points (1, 10), (2, 20) and (4, 40), unevenly spaced: at x = 3 the value is 20 + (3
        // - 2) / (4 - 2) * 20 = 30.
        const QVector<double> three{1, 10, 2, 20, 4, 40};
        QTest::newRow("empty") << QVector<double>{} << false << 3.0 << 0.0;
        QTest::newRow("one point, below") << QVector<double>{5, 7} << false << -100.0 << 7.0;
        QTest::newRow("one point, above") << QVector<double>{5, 7} << false << 1e9 << 7.0;
        // The line through the first two points goes on below them: 10 - 1 * 10 = 0.
        QTest::newRow("extrapolated below") << three << false << 0.0 << 0.0;
        QTest::newRow("at first") << three << false << 1.0 << 10.0;
        QTest::newRow("between") << three << false << 3.0 << 30.0;
        QTest::newRow("on a point") << three << false << 2.0 << 20.0;
        QTest::newRow("at last") << three << false << 4.0 << 40.0;
        QTest::newRow("extrapolated above") << three << false << 5.0 << 50.0;
        // Equal x at an end: the mean of the two values beyond that end.
        QTest::newRow("equal x at end") << QVector<double>{1, 0, 2, 4, 2, 8} << false << 9.0
                                        << 6.0;
        // The mean of 2 and 6 is 4; the point at x = 3 has no part in it.
        QTest::newRow("equal x at start") << QVector<double>{1, 2, 1, 6, 3, 0} << false << -5.0
                                          << 4.0;
        // Shift 2: the points lie at x - 2.
        QTest::newRow("shifted between") << three << true << 1.0 << 30.0;
        // With shift 2, asking at -2 is asking at 0 among the unshifted points.
        QTest::newRow("shifted below") << three << true << -2.0 << 0.0;
        QTest::newRow("shifted above") << three << true << 3.0 << 50.0;
        QTest::newRow("shifted on a point") << three << true << 0.0 << 20.0;
    }
    void valueAt()
    {
        QFETCH(QVector<double>, xy);
        QFETCH(bool, shiftOn);
        QFETCH(double, x);
        QFETCH(double, expected);
        Spectrum s;
        for (int i = 0; i + 1 < xy.size(); i += 2)
            s.addPoint(xy[i], xy[i + 1]);
        s.shiftOn = shiftOn;
        // Set in unshifted rows too, which shows that shift has no effect while shiftOn is false.
        s.shift = 2;
        QCOMPARE(s.valueAt(x), expected);
    }

    void longBisection()
    {
        // y = 3x on 1000 points: every lookup lands on the right pair.
        Spectrum s;
        for (int i = 0; i < 1000; ++i)
            s.addPoint(i * 0.5, i * 1.5);
        // The last point is at 499.5, so these lookups interpolate and do not extrapolate.
        for (double x = 0.1; x < 499; x += 7.3)
            QVERIFY(std::fabs(s.valueAt(x) - 3 * x) < 1e-9);
        QCOMPARE(s.valueAt(250.0), 750.0);
    }

    void range()
    {
        // min.x and min.y come from different points: the range is a box, not a pair of points.
        Spectrum s = make({{3, -1}, {1, 5}, {2, 2}});
        QCOMPARE(s.min.x, 1.0);
        QCOMPARE(s.min.y, -1.0);
        QCOMPARE(s.max.x, 3.0);
        QCOMPARE(s.max.y, 5.0);

        s.addPoint(std::nan(""), std::nan("")); // a NaN never enters the range
        QCOMPARE(s.min.x, 1.0);
        QCOMPARE(s.max.y, 5.0);
        QCOMPARE(s.count(), 4);

        s.shiftOn = true; // the range stays unshifted
        s.shift = 2;
        QCOMPARE(s.min.x, 1.0);

        // Only the range is forgotten; the four points stay, and the next one alone sets the new
        // range.
        s.resetRange();
        QCOMPARE(s.count(), 4);
        s.addPoint(10, 20);
        QCOMPARE(s.min.x, 10.0);
        QCOMPARE(s.max.x, 10.0);
        QCOMPARE(s.min.y, 20.0);
        QCOMPARE(s.max.y, 20.0);
    }

    void clearKeepsFlags()
    {
        Spectrum s = make({{1, 1}, {2, 2}});
        // All three differ from their defaults, so a clear() that reset them would be noticed.
        s.use = false;
        s.shiftOn = true;
        s.shift = 4;
        s.clear();
        QCOMPARE(s.count(), 0);
        QCOMPARE(s.min.x, 1e300);
        QCOMPARE(s.max.y, -1e300);
        QVERIFY(!s.use);
        QVERIFY(s.shiftOn);
        QCOMPARE(s.shift, 4.0);
    }

    void copiesAreIndependent()
    {
        Spectrum a = make({{1, 1}, {2, 2}});
        a.shiftOn = true;
        a.shift = 0.5;
        a.use = false;
        Spectrum b = a;
        QCOMPARE(b.count(), 2);
        QVERIFY(b.shiftOn && !b.use);
        QCOMPARE(b.shift, 0.5);
        b.addPoint(3, 3);
        b.points[0].y = 9;
        QCOMPARE(a.count(), 2);
        QCOMPARE(a.points[0].y, 1.0);
        QCOMPARE(a.max.x, 2.0);
        a = b;
        QCOMPARE(a.count(), 3);
        QCOMPARE(a.max.x, 3.0);
    }
};

QTEST_GUILESS_MAIN(TestSpectrum)
#include "tst_Spectrum.moc"
