/*
 * Checks least-squares background fits against spectra computed from known coefficients, so that
 * the expected numbers can be worked out by hand. Two small generators supply the points;
 * VictoreenFit fits them either directly or over an EnergyGrid built beforehand from the same
 * spectrum. The coefficients, the rms, the point count and the fitted curve are then compared,
 * with a tolerance where rounding is expected and by bit where two ways of computing must agree.
 * Several tests reuse a fit or a grid on purpose, because results left over from an earlier use
 * are what they look for.
 */
#include "core/VictoreenFit.h"

#include <QtTest>
#include <cmath>
#include <vector>

// QTest::addColumn and QFETCH carry their values in a QVariant, which accepts Spectrum only once
// it is declared as a metatype.
Q_DECLARE_METATYPE(Spectrum)

namespace {
// Gives the points (10, 1), (20, 2), (30, 3) and (40, 4), which lie on y = 0.1 x: a straight-line
// fit has to find slope 0.1, intercept 0 and no residual.
Spectrum line4()
{
    Spectrum s;
    for (int e = 10; e <= 40; e += 10)
        s.addPoint(e, e / 10.0);
    return s;
}

// mu = a + c3*l^3 + c4*l^4 at 7000, 7100, ... eV.
Spectrum victoreenData(int n, double a, double c3, double c4)
{
    Spectrum s;
    for (int i = 0; i < n; ++i) {
        // Whole hundreds are exact in a double, so a window limit such as 7400 falls exactly on a
        // point and tests can tell an open end from a closed one.
        const double e = 7000 + 100 * i;
        const double l = kHcEVAngstrom / e;
        s.addPoint(e, a + c3 * l * l * l + c4 * l * l * l * l);
    }
    return s;
}

// The same number to the bit, a zero's sign included; any NaN is the same as any other.
bool same(double a, double b)
{
    // The sign test is needed because 0.0 == -0.0 holds, and the isnan pair because NaN equals
    // nothing, itself included. QCOMPARE would not do here: it lets two doubles differ by about
    // one part in 1e12.
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    // The sizes must agree before the loop, which indexes b with the positions of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

bool near(double a, double b, double tol = 1e-9)
{
    // The allowance is absolute near zero and relative for large values: with the default tol, b =
    // 0 allows 1e-9 and b = 4 allows 5e-9. A NaN on either side makes the comparison false, so it
    // counts as not near.
    return std::fabs(a - b) <= tol * (1 + std::fabs(b));
}
} // namespace

// Qt Test runs the private slots as tests. One whose name ends in _data only fills the rows for
// its partner, which then runs once per row, so the two names have to stay in step.
class TestVictoreenFit : public QObject {
    Q_OBJECT
private slots:
    void straightLine()
    {
        VictoreenFit f;
        QVERIFY(f.fit(line4(), 10, 40, false));
        QVERIFY(f.ok);
        QVERIFY(!f.victoreen);
        // The window is [10, 40) for a straight line, so 10, 20 and 30 count and 40 does not.
        QCOMPARE(f.nPoints, 3);
        QVERIFY(near(f.b, 0.1));
        QVERIFY(std::fabs(f.a) < 1e-12);
        QVERIFY(f.rms < 1e-12);
        QCOMPARE(f.count(), 4); // the curve covers every point, the window or not
        QCOMPARE(f.points[3].x, 40.0);
        QVERIFY(near(f.points[3].y, 4.0));
        // 55 lies beyond the last point, so this evaluates the formula itself, 0.1 * 55 = 5.5,
        // rather than the stored curve.
        QVERIFY(near(f.model(55), 5.5));
    }

    void victoreenRecoversItsCoefficients()
    {
        VictoreenFit f;
        const Spectrum s = victoreenData(8, 0.3, -0.02, 0.004);
        QVERIFY(f.fit(s, 6900, 8000, true));
        QVERIFY(f.victoreen);
        // The coefficients get a looser tolerance than the curve. Between 7000 and 7700 eV the
        // terms 1, l^3 and l^4 are almost linearly dependent, so rounding can move the
        // coefficients against each other while the curve hardly changes.
        QVERIFY(near(f.a, 0.3, 1e-6));
        QVERIFY(near(f.c3, -0.02, 1e-6));
        QVERIFY(near(f.c4, 0.004, 1e-6));
        QVERIFY(f.rms < 1e-9);
        for (int i = 0; i < s.count(); ++i)
            QVERIFY(near(f.points[i].y, s.points[i].y, 1e-9));
    }

    // Only the Victoreen rms window includes its upper end.
    void upperEndOfTheRmsWindow_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::addColumn<int>("nPoints");
        // The points up to the limit are 7000, 7100, 7200, 7300 and 7400; the straight line drops
        // the last and counts 4, the Victoreen model keeps it and counts 5.
        QTest::newRow("straight line") << false << 4;
        QTest::newRow("victoreen") << true << 5;
    }
    void upperEndOfTheRmsWindow()
    {
        QFETCH(bool, victoreen);
        QFETCH(int, nPoints);
        VictoreenFit f;
        QVERIFY(f.fit(victoreenData(7, 0.3, -0.02, 0.004), 7000, 7400, victoreen));
        QCOMPARE(f.nPoints, nPoints);
    }

    // Only (20, 2) lies between 15 and 25, and one point fixes no slope. The fit reports failure
    // but still leaves a usable constant: slope 0, height 2, a curve over all four points, and rms
    // 0 because the constant meets its only point.
    void oneWindowPoint()
    {
        VictoreenFit f;
        QVERIFY(!f.fit(line4(), 15, 25, false));
        QVERIFY(!f.ok);
        QCOMPARE(f.b, 0.0);
        QCOMPARE(f.a, 2.0);
        QCOMPARE(f.count(), 4);
        for (const SpectrumPoint& p : f.points)
            QCOMPARE(p.y, 2.0);
        QCOMPARE(f.nPoints, 1);
        QCOMPARE(f.rms, 0.0);
    }

    void emptyWindow_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::newRow("straight line") << false;
        QTest::newRow("victoreen") << true;
    }
    void emptyWindow()
    {
        QFETCH(bool, victoreen);
        VictoreenFit f;
        // The points run from 7000 to 7500, so a window of 100 to 200 holds none of them.
        const Spectrum s = victoreenData(6, 0.3, -0.02, 0.004);
        QVERIFY(!f.fit(s, 100, 200, victoreen));
        QCOMPARE(f.nPoints, 0);
        // With no point to average over, the rms is set to 1 instead of dividing by zero.
        QCOMPARE(f.rms, 1.0);
        QCOMPARE(f.count(), s.count());
        for (const SpectrumPoint& p : f.points)
            QVERIFY(qIsFinite(p.y));
    }

    // Too few points for the model: the fit fails at once, and nothing of the
    // spectrum fitted before survives.
    void tooFewPoints_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::addColumn<int>("n");
        // The limits are 3 points for the line and 4 for the Victoreen model, one more than each
        // has coefficients. They concern the whole spectrum: the rows here have 2, 3 and 0 points.
        QTest::newRow("line, 2 points") << false << 2;
        QTest::newRow("victoreen, 3 points") << true << 3;
        QTest::newRow("victoreen, no point") << true << 0;
    }
    void tooFewPoints()
    {
        QFETCH(bool, victoreen);
        QFETCH(int, n);
        VictoreenFit f;
        // This first fit succeeds and fills the coefficients and the curve, so that the zeros
        // checked below prove a reset and not merely a new object.
        QVERIFY(f.fit(victoreenData(8, 0.3, -0.02, 0.004), 6900, 8000, victoreen));
        QVERIFY(f.ok && f.count() == 8);
        QVERIFY(!f.fit(victoreenData(n, 1, 1, 1), 6900, 8000, victoreen));
        QVERIFY(!f.ok);
        // The model asked for is recorded even though the fit is refused.
        QCOMPARE(f.victoreen, victoreen);
        QCOMPARE(f.count(), 0);
        // QCOMPARE against 0.0 passes for zero alone, because its tolerance shrinks with the
        // smaller of the two values.
        QCOMPARE(f.a, 0.0);
        QCOMPARE(f.b, 0.0);
        QCOMPARE(f.c3, 0.0);
        QCOMPARE(f.c4, 0.0);
        QCOMPARE(f.nPoints, 0);
        QCOMPARE(f.rms, 1.0);
    }

    void switchingModelsClearsTheOtherCoefficients()
    {
        const Spectrum s = victoreenData(8, 0.3, -0.02, 0.004);
        // One object goes through Victoreen, line and Victoreen again. After each change the
        // coefficients that the current model does not use must be back at 0.
        VictoreenFit f;
        QVERIFY(f.fit(s, 6900, 8000, true));
        QVERIFY(f.c3 != 0 && f.c4 != 0);
        QVERIFY(f.fit(s, 6900, 8000, false));
        QVERIFY(f.b != 0);
        QCOMPARE(f.c3, 0.0);
        QCOMPARE(f.c4, 0.0);
        QVERIFY(f.fit(s, 6900, 8000, true));
        QCOMPARE(f.b, 0.0);
    }

    void shiftedSpectrum()
    {
        Spectrum s = line4();
        s.shiftOn = true;
        s.shift = 5;
        VictoreenFit f;
        // The points lie at 5, 15, 25, 35: the window [5, 35) holds three of them.
        QVERIFY(f.fit(s, 5, 35, false));
        QCOMPARE(f.nPoints, 3);
        QCOMPARE(f.points[0].x, 5.0);
        QCOMPARE(f.points[3].x, 35.0);
        // The shift is subtracted, so the point measured at 40 with y = 4 now lies at 35.
        QVERIFY(near(f.model(35), 4.0));
        // The curve is already stored at shifted energies; a shift switched on here as well would
        // be applied twice.
        QVERIFY(!f.shiftOn);
    }

    void crosses_data()
    {
        QTest::addColumn<double>("a1");
        QTest::addColumn<double>("b1");
        QTest::addColumn<double>("a2");
        QTest::addColumn<double>("b2");
        QTest::addColumn<bool>("victoreen");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<bool>("crosses");
        // 1 + 0.1 E and 3 + 0.05 E meet at E = 2 / 0.05 = 40, which decides the first three rows:
        // inside 0 to 100, outside 50 to 100, and still counted when 40 is the upper limit.
        QTest::newRow("inside") << 1.0 << 0.1 << 3.0 << 0.05 << false << 0.0 << 100.0 << true;
        QTest::newRow("outside") << 1.0 << 0.1 << 3.0 << 0.05 << false << 50.0 << 100.0 << false;
        QTest::newRow("at the end") << 1.0 << 0.1 << 3.0 << 0.05 << false << 0.0 << 40.0 << true;
        // Equal slopes have no single crossing to compute. Identical lines count as crossing in
        // any range, parallel ones at different heights as never crossing.
        QTest::newRow("identical") << 1.0 << 0.1 << 1.0 << 0.1 << false << 50.0 << 100.0 << true;
        QTest::newRow("parallel") << 1.0 << 0.1 << 2.0 << 0.1 << false << 0.0 << 100.0 << false;
        // The numbers are those of the first row, but one Victoreen background is enough for the
        // answer to be no.
        QTest::newRow("victoreen") << 1.0 << 0.1 << 3.0 << 0.05 << true << 0.0 << 100.0 << false;
    }
    void crosses()
    {
        QFETCH(double, a1);
        QFETCH(double, b1);
        QFETCH(double, a2);
        QFETCH(double, b2);
        QFETCH(bool, victoreen);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(bool, crosses);
        VictoreenFit f, g;
        f.victoreen = false;
        f.a = a1;
        f.b = b1;
        g.victoreen = victoreen;
        g.a = a2;
        g.b = b2;
        QCOMPARE(f.crossesIn(g, lo, hi), crosses);
        // Asked the other way round, the answer has to be the same.
        QCOMPARE(g.crossesIn(f, lo, hi), crosses);
    }

    // The fits of the edge search leave the curve out; nothing else changes.
    void withoutCurve_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("victoreen") << true << true;
        QTest::newRow("line") << false << true;
        QTest::newRow("victoreen, out of order") << true << false;
        QTest::newRow("line, out of order") << false << false;
    }
    void withoutCurve()
    {
        QFETCH(bool, victoreen);
        QFETCH(bool, ascending);
        Spectrum s = victoreenData(12, 0.3, -0.02, 0.004);
        // Adds 0, 0.002, 0.004, 0.001, 0.003 in turn, so that the fit leaves a real residual and
        // the rms comparison is not between two values close to zero.
        for (int i = 0; i < s.count(); ++i)
            s.points[i].y += 0.001 * ((i * 7) % 5);
        if (!ascending)
            std::swap(s.points[2], s.points[6]);
        // The grid is built after the last change to the points, since the fits below take the
        // energies from it and the values from s.
        EnergyGrid g;
        g.build(s, victoreen);
        QCOMPARE(g.ascending, ascending);
        VictoreenFit with, without;
        QCOMPARE(without.fit(s, g, 7150, 7900, victoreen, false),
                 with.fit(s, g, 7150, 7900, victoreen, true));
        QCOMPARE(without.count(), 0);
        QCOMPARE(with.count(), 12);
        QCOMPARE(without.a, with.a);
        QCOMPARE(without.b, with.b);
        QCOMPARE(without.c3, with.c3);
        QCOMPARE(without.c4, with.c4);
        QCOMPARE(without.rms, with.rms);
        QCOMPARE(without.nPoints, with.nPoints);
    }

    // A grid built before from other points is the grid built afresh, whatever changed
    // since: an energy, the count, the shift or its sign, the model.
    void gridRebuiltFromOtherPoints_data()
    {
        QTest::addColumn<Spectrum>("before");
        QTest::addColumn<bool>("wavelengthsBefore");
        QTest::addColumn<Spectrum>("now");
        QTest::addColumn<bool>("wavelengths");
        const Spectrum s = victoreenData(9, 0.3, -0.02, 0.004);
        Spectrum values = s;
        for (SpectrumPoint& p : values.points)
            p.y *= 2;
        Spectrum moved = s;
        // At 7800 a step of 1e-9 is less than one part in 1e12, so a tolerant comparison of
        // energies would miss it and keep outdated wavelengths.
        moved.points[8].x += 1e-9;
        Spectrum unordered = s;
        std::swap(unordered.points[0].x, unordered.points[1].x);
        Spectrum shorter = s;
        shorter.points.pop_back();
        Spectrum shifted = s;
        shifted.shiftOn = true;
        shifted.shift = 2.5;
        Spectrum shiftedOff = shifted;
        shiftedOff.shiftOn = false;
        // The first energy comes out as +0 with this shift and as -0 with the other. The two
        // compare equal, yet dividing by them gives infinities of opposite sign, so the grid has
        // to tell them apart.
        Spectrum minusZero = s;
        minusZero.shiftOn = true;
        minusZero.shift = -0.0;
        minusZero.points[0].x = -0.0; // -0 - (-0) is +0, and -0 - 0 is -0
        Spectrum plusZero = minusZero;
        plusZero.shift = 0.0;
        Spectrum withNan = s;
        // NaN is unequal to itself, so this row shows that an energy list holding one is still
        // rebuilt correctly from the same spectrum.
        withNan.points[4].x = std::nan("");
        QTest::newRow("other values") << s << true << values << true;
        QTest::newRow("wavelengths added") << s << false << values << true;
        QTest::newRow("wavelengths kept") << s << true << values << false;
        QTest::newRow("one energy moved") << s << true << moved << true;
        QTest::newRow("out of order") << s << true << unordered << true;
        QTest::newRow("back in order") << unordered << true << s << true;
        QTest::newRow("one point fewer") << s << true << shorter << true;
        QTest::newRow("shift on") << s << true << shifted << true;
        QTest::newRow("shift off again") << shifted << true << shiftedOff << true;
        QTest::newRow("shift of other sign") << minusZero << true << plusZero << true;
        QTest::newRow("NaN energy kept") << withNan << true << withNan << true;
        QTest::newRow("empty") << s << true << Spectrum() << true;
    }
    void gridRebuiltFromOtherPoints()
    {
        QFETCH(Spectrum, before);
        QFETCH(bool, wavelengthsBefore);
        QFETCH(Spectrum, now);
        QFETCH(bool, wavelengths);
        EnergyGrid reused, fresh;
        reused.build(before, wavelengthsBefore);
        reused.build(now, wavelengths);
        fresh.build(now, wavelengths);
        QVERIFY(sameValues(reused.E, fresh.E));
        QCOMPARE(reused.ascending, fresh.ascending);
        // The one row that asks for no wavelengths the second time has unchanged energies, and
        // there the grid keeps those it already has.
        QVERIFY(reused.hasWavelengths == (wavelengths || wavelengthsBefore));
        // Otherwise the fresh grid was never asked for wavelengths and there is nothing to compare
        // with.
        if (wavelengths) {
            QVERIFY(sameValues(reused.lambda, fresh.lambda));
            QVERIFY(sameValues(reused.lambda3, fresh.lambda3));
        }
    }

    // A fit on a grid that fitted the same window before (of these energies or of
    // others, with either model) is the fit on a fresh grid.
    void fitOnAGridUsedBefore_data()
    {
        QTest::addColumn<Spectrum>("before");
        QTest::addColumn<bool>("victoreenBefore");
        QTest::addColumn<Spectrum>("now");
        QTest::addColumn<bool>("victoreen");
        // The points run from 7000 to 8100, so the window 7050 to 7950 used below takes the nine
        // at indices 1 to 9. Moved up by 3 eV, the same nine still fall inside.
        const Spectrum s = victoreenData(12, 0.3, -0.02, 0.004);
        Spectrum values = s;
        for (int i = 0; i < values.count(); ++i)
            values.points[i].y += 0.001 * ((i * 7) % 5);
        Spectrum energies = values;
        for (SpectrumPoint& p : energies.points)
            p.x += 3; // the window keeps its indices, not its sums
        QTest::newRow("other values, victoreen") << s << true << values << true;
        QTest::newRow("other values, line") << s << false << values << false;
        QTest::newRow("other energies, victoreen") << values << true << energies << true;
        QTest::newRow("other energies, line") << values << false << energies << false;
        QTest::newRow("line, then victoreen") << s << false << values << true;
        QTest::newRow("victoreen, then line") << s << true << values << false;
    }
    void fitOnAGridUsedBefore()
    {
        QFETCH(Spectrum, before);
        QFETCH(bool, victoreenBefore);
        QFETCH(Spectrum, now);
        QFETCH(bool, victoreen);
        EnergyGrid used, fresh;
        VictoreenFit f, g;
        // Wavelengths are requested in every build here, whichever model is fitted, so that one
        // grid can serve both.
        used.build(before, true);
        // This fit is made for its effect on the grid: whatever the grid remembers of the window
        // must not reach the next fit.
        QVERIFY(f.fit(before, used, 7050, 7950, victoreenBefore));
        used.build(now, true);
        fresh.build(now, true);
        QCOMPARE(f.fit(now, used, 7050, 7950, victoreen), g.fit(now, fresh, 7050, 7950, victoreen));
        QVERIFY(same(f.a, g.a) && same(f.b, g.b) && same(f.c3, g.c3) && same(f.c4, g.c4));
        QVERIFY(same(f.rms, g.rms));
        QCOMPARE(f.nPoints, g.nPoints);
    }

    // The range in lanes is the range of addPoint() one by one, to the sign of a zero.
    void yRangeAsAddPoint_data()
    {
        QTest::addColumn<QVector<double>>("y");
        const double nan = std::nan("");
        const double inf = HUGE_VAL;
        QTest::newRow("none") << QVector<double>{};
        QTest::newRow("one") << QVector<double>{-2};
        QTest::newRow("tail") << QVector<double>{3, 1, 4, 1, 5, 9, 2};
        // Zeros of either sign compare equal, so which one survives as an end of the range depends
        // on the order of the comparisons, and lanes visit the values in another order than a
        // plain loop.
        QTest::newRow("-0 first, +0 in another lane")
            << QVector<double>{1, -0.0, 2, 3, 4, 0.0, 5, 6, 0.0};
        QTest::newRow("+0 first, -0 in another lane")
            << QVector<double>{1, 2, 0.0, 3, -0.0, 4, 5, 6};
        QTest::newRow("-0 first, +0 in its lane") << QVector<double>{2, -0.0, 3, 4, 5, 0.0};
        QTest::newRow("zero the largest") << QVector<double>{-1, -2, -0.0, -3, 0.0, -4, -5, -6};
        QTest::newRow("only zeros") << QVector<double>{0.0, -0.0, -0.0, 0.0, -0.0};
        // Comparisons with NaN are false, so NaNs must neither enter the range nor hide the
        // numbers beside them, in whatever lane they fall.
        QTest::newRow("NaN between") << QVector<double>{nan, 2, nan, nan, -3, nan, 7, nan, nan};
        QTest::newRow("only NaN") << QVector<double>{nan, nan, nan, nan, nan};
        QTest::newRow("beyond the start") << QVector<double>{2e300, -inf, inf, -2e300, 1e300};
    }
    void yRangeAsAddPoint()
    {
        QFETCH(QVector<double>, y);
        Spectrum s;
        for (double v : y)
            s.addPoint(0, v);
        // Both are expected to be overwritten even when there are no points, where the range must
        // equal that of an empty Spectrum.
        double lo = 0, hi = 0;
        yRangeOf(s.points.data(), s.count(), lo, hi);
        QVERIFY2(same(lo, s.min.y), qPrintable(QString::number(lo)));
        QVERIFY2(same(hi, s.max.y), qPrintable(QString::number(hi)));
    }

    void gridGivesTheSameModel()
    {
        VictoreenFit f;
        f.a = 0.2;
        f.c3 = -0.013;
        f.c4 = 0.0031;
        Spectrum s = victoreenData(5, 0, 0, 0);
        s.shiftOn = true;
        // A shift that is no round binary number makes the energies inexact, so that a different
        // order of operations in the two ways of evaluating would show.
        s.shift = 3.7;
        EnergyGrid g;
        g.build(s, true);
        for (int i = 0; i < s.count(); ++i) {
            QCOMPARE(g.E[i], s.points[i].x - 3.7);
            QVERIFY(f.model(g, i) == f.model(g.E[i])); // to the last bit
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to stay
// below, because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestVictoreenFit)
#include "tst_VictoreenFit.moc"
