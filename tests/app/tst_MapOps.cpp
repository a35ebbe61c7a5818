#include "app/MapOps.h"

#include "app/BlockSpectra.h"
#include "app/StartUp.h"
#include "core/Analyzed2DRes.h"
#include "core/FFT.h"
#include "core/Globals.h"
#include "core/TiffData.h"

#include <QRectF>
#include <QtTest>
#include <climits>
#include <cmath>
#include <complex>
#include <functional>

Q_DECLARE_METATYPE(QVector<SumUpRange>)

namespace {

TiffData* floatImage(int w, int h, double energy, const std::function<double(int, int)>& f)
{
    auto* d = new TiffData;
    d->width = w;
    d->height = h;
    d->pixelType = TiffData::Float;
    d->energy = energy;
    for (int y = 0; y < h; ++y) {
        auto* row = new float[size_t(w)];
        for (int x = 0; x < w; ++x)
            row[x] = float(f(x, y));
        d->rows.append(row);
    }
    return d;
}

struct Stack {
    QVector<TiffData*> i1, i0;
    ~Stack()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
    }
};

AnalyzeCond areaOf(int W, int H, int xw, int yw, const QRectF& r)
{
    AnalyzeCond c;
    c.set(W, H, xw, yw, r, -1, -1);
    return c;
}

// A straight pre-edge line, and a sharp edge at 7100 eV up to a parallel post-edge line,
// with a slope, level and jump that differ from pixel to pixel. The edge is over within
// a few eV and no energy lies on it, so the fits on either side see the lines alone.
constexpr int RW = 4, RH = 3;
double preLine(int x, int y, double e)
{
    return 0.5 + 0.1 * y + 0.0004 * (x + 1) * (e - 7000);
}
double postLine(int x, int y, double e)
{
    return preLine(x, y, e) + 0.3 + 0.2 * x + 0.1 * y;
}
double rawMu(int x, int y, double e)
{
    const double step = 0.5 * (1 + std::tanh(2 * (e - 7100)));
    return preLine(x, y, e) + step * (postLine(x, y, e) - preLine(x, y, e));
}

void fillRA(Stack& s)
{
    constexpr double kI0 = 40000;
    for (double e = 6902.5; e < 7300; e += 5)
        s.i1.append(floatImage(RW, RH, e, [e](int x, int y) { return kI0 * std::exp(-rawMu(x, y, e)); }));
    s.i0.append(floatImage(RW, RH, 6900, [](int, int) { return kI0; }));
}

} // namespace

class TestMapOps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initGlobals();
        installLibraryLinks();
    }

    // Each block's jump and rest come from the straight backgrounds at the energy, and
    // the ratio from the rest above its smallest value.
    void residualAbsorptionByHand()
    {
        Stack s;
        fillRA(s);
        BlockSpectra b(s.i1, s.i0, nullptr, RW, RH);
        b.victoreen = false;
        const AnalyzeCond c = areaOf(RW, RH, 0, 0, QRectF(0, 0, RW, RH));
        Analyzed2DRes dmut("d"), rest("r"), ratio("q");
        for (Analyzed2DRes* m : {&dmut, &rest, &ratio})
            m->reset(c);
        const double e = 7150, f = 0.5;
        MapOps(b).residualAbsorption(c, f, e, dmut, rest);
        MapOps::ratioMap(dmut, rest, ratio);

        double bMin = 1e300;
        for (int y = 0; y < RH; ++y)
            for (int x = 0; x < RW; ++x)
                bMin = std::min(bMin, preLine(x, y, e) - f * (postLine(x, y, e) - preLine(x, y, e)));
        for (int y = 0; y < RH; ++y) {
            for (int x = 0; x < RW; ++x) {
                const double A = postLine(x, y, e) - preLine(x, y, e);
                const double B = preLine(x, y, e) - f * A;
                QVERIFY2(std::fabs(dmut.valueAt(x, y) - A) < 1e-4, qPrintable(QString("%1 %2").arg(x).arg(y)));
                QVERIFY(std::fabs(rest.valueAt(x, y) - B) < 1e-4);
                QVERIFY(std::fabs(ratio.valueAt(x, y) - (B - bMin) / (A + B - bMin)) < 1e-3);
            }
        }
    }

    // Over part of the image the pixels outside hold 0, which Bmin takes in; where the
    // ratio is 0/0 the map holds 0, never a value that is no number.
    void residualAbsorptionOverPart()
    {
        Stack s;
        fillRA(s);
        BlockSpectra b(s.i1, s.i0, nullptr, RW, RH);
        b.victoreen = false;
        const AnalyzeCond c = areaOf(RW, RH, 0, 0, QRectF(1, 1, 2, 1));
        Analyzed2DRes dmut("d"), rest("r"), ratio("q");
        for (Analyzed2DRes* m : {&dmut, &rest, &ratio})
            m->reset(c);
        MapOps(b).residualAbsorption(c, 0.0, 7150, dmut, rest);
        MapOps::ratioMap(dmut, rest, ratio);
        // f = 0: the rest is the pre-edge line itself, above 0 here, so Bmin is 0.
        QVERIFY(std::fabs(rest.valueAt(1, 1) - preLine(1, 1, 7150)) < 1e-4);
        QCOMPARE(rest.valueAt(0, 0), 0.0);
        const double A = dmut.valueAt(2, 1), B = rest.valueAt(2, 1);
        QVERIFY(std::fabs(ratio.valueAt(2, 1) - B / (A + B)) < 1e-9);
        for (int y = 0; y < RH; ++y)
            for (int x = 0; x < RW; ++x)
                QVERIFY(std::isfinite(ratio.valueAt(x, y)));
        QCOMPARE(ratio.valueAt(0, 0), 0.0);
        QVERIFY(ratio.dataMin >= 0.0 && ratio.dataMax <= 1.0);
    }

    // Flat spectra give no jump and no rest: every ratio is 0/0, and the maps stay finite.
    void residualAbsorptionFlat()
    {
        Stack s;
        for (int k = 0; k < 20; ++k)
            s.i1.append(floatImage(3, 2, 7000 + 20 * k, [](int, int) { return 1000.0; }));
        s.i0.append(floatImage(3, 2, 7000, [](int, int) { return 1000.0; }));
        BlockSpectra b(s.i1, s.i0, nullptr, 3, 2);
        const AnalyzeCond c = areaOf(3, 2, 0, 0, QRectF(0, 0, 3, 2));
        Analyzed2DRes dmut("d"), rest("r"), ratio("q");
        for (Analyzed2DRes* m : {&dmut, &rest, &ratio})
            m->reset(c);
        MapOps(b).residualAbsorption(c, 1.0, 7100, dmut, rest);
        MapOps::ratioMap(dmut, rest, ratio);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                QVERIFY(std::isfinite(dmut.valueAt(x, y)));
                QVERIFY(std::isfinite(rest.valueAt(x, y)));
                QCOMPARE(ratio.valueAt(x, y), 0.0);
            }
        }
    }

    void sumUp_data()
    {
        QTest::addColumn<QVector<SumUpRange>>("ranges");
        QTest::addColumn<QVector<int>>("images"); // each index once per time it counts
        QTest::newRow("3..5") << QVector<SumUpRange>{{3, 5}} << QVector<int>{3, 4};
        QTest::newRow("overlap") << QVector<SumUpRange>{{3, 5}, {4, 6}} << QVector<int>{3, 4, 4, 5};
        QTest::newRow("outside the stack") << QVector<SumUpRange>{{-3, 1}, {6, 9}} << QVector<int>{0, 6};
        QTest::newRow("huge") << QVector<SumUpRange>{{0, INT_MAX}} << QVector<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("empty and reversed") << QVector<SumUpRange>{{2, 2}, {5, 1}} << QVector<int>{};
    }

    // Each block holds the I1 box sums of the ranges' images, each as often as it counts.
    void sumUp()
    {
        QFETCH(QVector<SumUpRange>, ranges);
        QFETCH(QVector<int>, images);
        Stack s;
        for (int k = 0; k < 7; ++k)
            s.i1.append(floatImage(7, 5, 7000 + k, [k](int x, int y) { return (k + 1) * 100 + 10 * x + y; }));
        BlockSpectra b(s.i1, s.i0, nullptr, 7, 5);
        const AnalyzeCond c = areaOf(7, 5, 1, 1, QRectF(0, 0, 7, 5));
        Analyzed2DRes map("Sum Up Img");
        map.reset(c);
        MapOps(b).sumUp(c, ranges, map);
        // Blocks of 3 x 3 at x = 1, 4 (the second reaching past the right edge), y = 1, 4.
        for (int cy : {1, 4}) {
            for (int cx : {1, 4}) {
                double expected = 0;
                for (int k : images)
                    expected += s.i1[k]->sumAround(cx, cy, 1, 1);
                for (int y = cy - 1; y <= std::min(cy + 1, 4); ++y)
                    for (int x = cx - 1; x <= std::min(cx + 1, 6); ++x)
                        QCOMPARE(map.valueAt(x, y), expected);
            }
        }
    }

    // Two planted glitches in a smooth map are replaced by the mean of their neighbours;
    // the map shows its processed values.
    void deglitchPlanted()
    {
        const AnalyzeCond c = areaOf(8, 8, 0, 0, QRectF(0, 0, 8, 8));
        Analyzed2DRes m("m");
        m.reset(c);
        auto smooth = [](int x, int y) { return 10.0 + 0.1 * x + 0.2 * y; };
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                m.setData(x, y, 0, 0, smooth(x, y));
        m.setData(3, 3, 0, 0, 60.0);
        m.setData(5, 6, 0, 0, -40.0);
        MapOps::deglitch(m, 2.0, 0.1);
        QVERIFY(m.showProc);
        QVERIFY(m.valid);
        QCOMPARE(m.deglitchFactor, 2.0);
        QCOMPARE(m.deglitchBand, 0.1);
        auto proc = [&](int x, int y) { return m.proc[8 * y + x]; };
        auto mean4 = [&](int x, int y) {
            return (m.valueAt(x - 1, y) + m.valueAt(x + 1, y) + m.valueAt(x, y - 1) + m.valueAt(x, y + 1)) / 4;
        };
        QVERIFY(std::fabs(proc(3, 3) - mean4(3, 3)) < 1e-12);
        QVERIFY(std::fabs(proc(5, 6) - mean4(5, 6)) < 1e-12);
        QCOMPARE(proc(0, 0), smooth(0, 0));
        QCOMPARE(proc(6, 2), smooth(6, 2));
        QCOMPARE(m.valueAt(3, 3), 60.0); // the values themselves stay
        QVERIFY(m.procMax < 20.0 && m.procMin > 0.0);
    }

    // Images c_k * g(x, y): every block's raw spectrum is G * c with G its sum of g, so
    // component j has the magnitude G |C_j| and follows the first image exactly where
    // C_j is not 0.
    void fourierKnownStack()
    {
        const double c[4] = {1, 2, 3, 4};
        Stack s;
        auto g = [](int x, int y) { return 1.0 + x + 2.0 * y; };
        for (int k = 0; k < 4; ++k)
            s.i1.append(floatImage(5, 4, 7000 + k, [&, k](int x, int y) { return c[k] * g(x, y); }));
        BlockSpectra b(s.i1, s.i0, nullptr, 5, 4);
        const AnalyzeCond cond = areaOf(5, 4, 1, 0, QRectF(0, 0, 5, 4));
        FFT fft;
        const QVector<MapOps::FourierLine> lines = MapOps(b).fourierTest(cond, fft);
        QCOMPARE(lines.size(), 4);

        // Blocks 3 x 1 at x = 1, 4 on every row.
        double sumG2 = 0;
        for (int y = 0; y < 4; ++y) {
            for (int cx : {1, 4}) {
                double G = 0;
                for (int x = cx - 1; x <= std::min(cx + 1, 4); ++x)
                    G += g(x, y);
                sumG2 += G * G;
            }
        }
        const double magnitude[4] = {10, std::sqrt(8.0), 2, std::sqrt(8.0)};
        for (int j = 0; j < 4; ++j) {
            const MapOps::FourierLine& l = lines[j];
            QCOMPARE(l.j, j);
            QVERIFY(std::fabs(l.sxx - sumG2) < 1e-9 * sumG2);
            QVERIFY(std::fabs(l.syy - magnitude[j] * magnitude[j] * sumG2) < 1e-9 * l.syy);
            QVERIFY(std::fabs(l.sxy - magnitude[j] * sumG2) < 1e-9 * l.sxy);
            QVERIFY(std::fabs(l.correlation - 1.0) < 1e-12);
        }
    }

    // A component that is 0 in every block has no correlation; none is divided out.
    void fourierZeroComponent()
    {
        Stack s;
        for (int k = 0; k < 4; ++k)
            s.i1.append(floatImage(3, 3, 7000 + k, [](int, int) { return 5.0; }));
        BlockSpectra b(s.i1, s.i0, nullptr, 3, 3);
        FFT fft;
        const auto lines = MapOps(b).fourierTest(areaOf(3, 3, 0, 0, QRectF(0, 0, 3, 3)), fft);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].correlation > 0.999999);
        for (int j = 1; j < 4; ++j) {
            QVERIFY(lines[j].syy < 1e-20);
            QVERIFY(std::isfinite(lines[j].correlation));
        }
        QVector<TiffData*> none;
        BlockSpectra empty(none, none, nullptr, 3, 3);
        QVERIFY(MapOps(empty).fourierTest(areaOf(3, 3, 0, 0, QRectF(0, 0, 3, 3)), fft).isEmpty());
    }
};

QTEST_MAIN(TestMapOps)
#include "tst_MapOps.moc"
