/*
 * Checks the Fourier transform wrapper: magnitudes from a spectrum or from plain values, the
 * handling of its length, and the scale of the way back. A length must be set first, as setSize
 * creates the buffers and plans that forward, forwardY and backward work on. Forward results are
 * left in out1 and magnitudes, and backward results in out2.
 */
#include "core/FFT.h"
#include "core/Spectrum.h"

#include <QtTest>

#include <cmath>

using Values = QVector<double>;

namespace {

// Compares as many values as want holds, so got must point to at least that many.
bool near(const double* got, const Values& want)
{
    for (int k = 0; k < want.size(); ++k)
        if (std::abs(got[k] - want[k]) > 1e-12)
            return false;
    return true;
}

} // namespace

class TestFFT : public QObject {
    Q_OBJECT
private slots:
    void magnitudes_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<Values>("ys");
        QTest::addColumn<Values>("expected");
        QTest::newRow("constant") << 4 << Values{1, 1, 1, 1} << Values{4, 0, 0, 0};
        // The input becomes 1, 2, 0, 0: bin 0 is the sum 3, bins 1 and 3 are |1 - 2i| and |1 +
        // 2i|, both the root of 5, and bin 2 is |1 - 2| = 1.
        QTest::newRow("padded with zeros")
            << 4 << Values{1, 2} << Values{3, std::sqrt(5.0), 1, std::sqrt(5.0)};
        // The third value is dropped, leaving 1 + 2 = 3 and |1 - 2| = 1.
        QTest::newRow("cut to n") << 2 << Values{1, 2, 3} << Values{3, 1};
        QTest::newRow("empty spectrum") << 3 << Values{} << Values{0, 0, 0};
        QTest::newRow("alternating") << 4 << Values{1, -1, 1, -1} << Values{0, 0, 4, 0};
    }
    void magnitudes()
    {
        QFETCH(int, n);
        QFETCH(Values, ys);
        QFETCH(Values, expected);
        Spectrum s;
        for (int i = 0; i < ys.size(); ++i)
            s.addPoint(i, ys[i]);
        FFT f;
        f.setSize(n);
        f.forwardY(s);
        const double* m = f.magnitude();
        QVERIFY(m == f.magnitudes);
        QVERIFY(near(m, expected));

        FFT g; // the same from plain real values
        g.setSize(n);
        Values re(n, 0.0);
        // Cuts or pads by hand, as forwardY does for a spectrum, because forward reads n values
        // from the bare pointer.
        for (int i = 0; i < std::min(n, int(ys.size())); ++i)
            re[i] = ys[i];
        g.forward(re.constData());
        QVERIFY(near(g.magnitude(), expected));
    }

    void sizes()
    {
        FFT f;
        QVERIFY(f.magnitude() == nullptr);
        f.forwardY(Spectrum()); // nothing to do before a length is set
        f.backward(nullptr);
        f.setSize(8);
        QCOMPARE(f.n, 8);
        QVERIFY(near(f.magnitude(), Values(8, 0.0))); // before any transform
        const auto* in = f.in1;
        const auto plan = f.forwardPlan;
        const double* mags = f.magnitudes;
        f.setSize(8); // same length: same buffers and plans
        QVERIFY(f.in1 == in && f.forwardPlan == plan && f.magnitudes == mags);
        f.setSize(16);
        QCOMPARE(f.n, 16);
        QVERIFY(f.in1 && f.out1 && f.in2 && f.out2 && f.forwardPlan && f.backwardPlan);

        for (int bad : {0, -3}) {
            // Gives each bad length live buffers and plans to clear; without it the second pass
            // would start from an object that is already empty.
            f.setSize(16);
            f.setSize(bad); // only clears
            QCOMPARE(f.n, 0);
            QVERIFY(!f.in1 && !f.out1 && !f.in2 && !f.out2 && !f.forwardPlan && !f.backwardPlan);
            QVERIFY(f.magnitude() == nullptr);
            f.forwardY(Spectrum());
        }
    }

    void backwardIsUnnormalised()
    {
        FFT f;
        f.setSize(5);
        const Values re = {1, -2, 3.5, 0, 7};
        f.forward(re.constData());
        f.backward(f.out1);
        for (int k = 0; k < 5; ++k) {
            // Forward and back multiplies by the length instead of returning the input: the value
            // 3.5 comes back as 5 * 3.5 = 17.5. A caller that wants the input must divide by n.
            QVERIFY(std::abs(f.out2[k][0] - 5 * re[k]) < 1e-12);
            QVERIFY(std::abs(f.out2[k][1]) < 1e-12);
        }
    }
};

QTEST_GUILESS_MAIN(TestFFT)
#include "tst_FFT.moc"
