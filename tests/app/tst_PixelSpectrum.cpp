/*
 * Checks the spectra and line profiles that are computed from box sums over stacks of images.
 * Small images with pixels given by a formula are put into Stacks, the code under test turns them
 * into a Spectrum, and each point is compared with a value worked out separately. The
 * single-spectrum functions are held against sums taken pixel by pixel. BoxSpectra, built once
 * from the stacks and their energy orders and then asked for many boxes, is held against the plain
 * rule applied to each box, in one test down to the last bit.
 */
#include "app/PixelSpectrum.h"

#include "core/EnergyIndex.h"
#include "core/TiffData.h"

#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// A 16-bit image of w x h whose pixel (x, y) is f(x, y).
TiffData* image(int w, int h, double energy, const std::function<int(int, int)>& f)
{
    // The caller owns the returned image; in these tests it goes straight into a Stacks.
    auto* d = new TiffData;
    d->width = w;
    d->height = h;
    d->pixelType = TiffData::U16;
    d->energy = energy;
    for (int y = 0; y < h; ++y) {
        // The element type has to agree with pixelType, since the image is read back according to
        // it. The row is handed over to the image and not freed here.
        auto* row = new quint16[size_t(w)];
        // The cast to quint16 would wrap values outside 0 to 65535, so the formulas passed in stay
        // within that range.
        for (int x = 0; x < w; ++x)
            row[x] = quint16(f(x, y));
        d->rows.append(row);
    }
    return d;
}

// Owns every image put into it. The destructor also runs when a failed QCOMPARE or QVERIFY returns
// early from a test, so no test deletes images itself. A dark pointer left null is harmless to
// delete.
struct Stacks {
    QVector<TiffData*> i1, i0;
    TiffData* dark = nullptr;
    ~Stacks()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
        delete dark;
    }
};

// I1 images at 8000, 8010, 8020 eV with pixel 100 + 10 x + y + 5 k; I0 images at 7995
// and 8025 eV with 2000 + x + 2 y (first) and 2600 + x + 2 y (second).
void fill(Stacks& s, int i0Images, bool withDark)
{
    // For example, pixel (3, 2) of the second image is 100 + 30 + 2 + 5 = 137. Column, row and
    // image each change the value, so a mix-up between them shows.
    for (int k = 0; k < 3; ++k)
        s.i1.append(image(8, 6, 8000 + 10 * k, [k](int x, int y) { return 100 + 10 * x + y + 5 * k; }));
    // With i0Images = 2 both conditions hold and both images are added. Their energies enclose
    // those of the I1 images, so I0 is interpolated and not extrapolated.
    if (i0Images >= 1)
        s.i0.append(image(8, 6, 7995, [](int x, int y) { return 2000 + x + 2 * y; }));
    if (i0Images >= 2)
        s.i0.append(image(8, 6, 8025, [](int x, int y) { return 2600 + x + 2 * y; }));
    // Even columns hold 3 and odd ones 4, which makes the dark sum depend on where the box lies.
    if (withDark)
        s.dark = image(8, 6, 0, [](int x, int) { return 3 + x % 2; });
}

// The same sums by hand: pixels outside the 8 x 6 image count 0.
double boxSum(const TiffData* d, int x, int y, int hw, int hh)
{
    // Half widths count by their absolute value, so -1 and 1 describe the same box of three
    // pixels.
    double s = 0;
    for (int yy = y - std::abs(hh); yy <= y + std::abs(hh); ++yy)
        for (int xx = x - std::abs(hw); xx <= x + std::abs(hw); ++xx)
            s += d->pixel(xx, yy);
    return s;
}

// Gives QCOMPARE a type it can compare and print.
QPointF asPoint(const SpectrumPoint& p)
{
    return {p.x, p.y};
}

} // namespace

// A slot with the suffix _data fills the table for the slot of the same name without it, which
// then runs once per row and reads the columns with QFETCH by name and type.
class TestPixelSpectrum : public QObject {
    Q_OBJECT
private slots:
    void boxCount_data()
    {
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("hh");
        QTest::addColumn<double>("n");
        QTest::newRow("one pixel") << 0 << 0 << 1.0;
        QTest::newRow("3 x 3") << 1 << 1 << 9.0;
        QTest::newRow("-1 as 1") << -1 << 1 << 9.0;
        // (2 * 2 + 1) * (2 * 1 + 1) = 15, the signs ignored.
        QTest::newRow("5 x 3") << -2 << -1 << 15.0;
        // The expected count is 4294967295, too large for an int, so the doubling has to happen in
        // double.
        QTest::newRow("largest int, no overflow") << INT_MAX << 0 << 2.0 * INT_MAX + 1;
        // The absolute value 2147483648 does not fit in an int either, so taking std::abs of the
        // int first would already overflow.
        QTest::newRow("smallest int") << INT_MIN << 0 << 2.0 * 2147483648.0 + 1;
    }
    void boxCount()
    {
        QFETCH(int, hw);
        QFETCH(int, hh);
        QFETCH(double, n);
        QCOMPARE(boxPixelCount(hw, hh), n);
    }

    // Every point against the rule worked out from the pixels.
    void muT_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("hh");
        QTest::addColumn<int>("i0Images");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("fluo");
        QTest::newRow("one pixel, one I0") << 3 << 2 << 0 << 0 << 1 << false << false;
        QTest::newRow("3 x 3 box") << 3 << 2 << 1 << 1 << 1 << false << false;
        QTest::newRow("negative half widths") << 3 << 2 << -1 << -1 << 1 << false << false;
        // Only 3 x 2 of the 15 box pixels lie in the image. The first I1 sum is 663 and the I0 sum
        // 12012, but the result is still divided by 15.
        QTest::newRow("box over the corner") << 0 << 0 << 2 << 1 << 1 << false << false;
        // Three pixels give I0 sums of 6030 at 7995 eV and 7830 at 8025 eV. At 8010 eV, halfway
        // between, I0 is 6930.
        QTest::newRow("I0 interpolated in energy") << 4 << 3 << 1 << 0 << 2 << false << false;
        QTest::newRow("dark subtracted") << 5 << 1 << 1 << 1 << 2 << true << false;
        // Without I0 images I0 counts as 1, so the first point is log(1 / 122), a negative value.
        QTest::newRow("no I0 stack") << 2 << 2 << 0 << 0 << 0 << false << false;
        QTest::newRow("fluorescence") << 3 << 2 << 1 << 1 << 2 << true << true;
        QTest::newRow("fluorescence, no I0") << 3 << 2 << 0 << 0 << 0 << false << true;
    }
    void muT()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, hw);
        QFETCH(int, hh);
        QFETCH(int, i0Images);
        QFETCH(bool, dark);
        QFETCH(bool, fluo);
        Stacks s;
        fill(s, i0Images, dark);
        const Spectrum m = muTBoxSpectrum(s.i1, s.i0, s.dark, 8, 6, x, y, hw, hh, fluo);
        QCOMPARE(m.count(), 3);
        // Counts the whole box, including pixels that fall outside the image.
        const double n = (2 * std::abs(hw) + 1) * (2 * std::abs(hh) + 1);
        // One dark sum serves all energies and is taken from both I1 and I0.
        const double d = dark ? boxSum(s.dark, x, y, hw, hh) : 0;
        for (int k = 0; k < 3; ++k) {
            const double E = 8000 + 10 * k;
            double i0 = 1.0;
            if (i0Images == 1)
                i0 = boxSum(s.i0[0], x, y, hw, hh);
            // Linear in energy between the two images, which lie 30 eV apart.
            if (i0Images == 2) {
                const double a = boxSum(s.i0[0], x, y, hw, hh), b = boxSum(s.i0[1], x, y, hw, hh);
                i0 = a + (b - a) * (E - 7995) / 30;
            }
            const double i1 = boxSum(s.i1[k], x, y, hw, hh) - d;
            i0 -= d;
            // The sums are combined first; the division by the pixel count comes after the
            // logarithm or ratio.
            const double v = fluo ? i1 / i0 : std::log(i0 / i1);
            QCOMPARE(m.points[k].x, E);
            // The tolerance is relative to v and the comparison strict, so a case with v = 0 could
            // not pass here.
            QVERIFY2(std::abs(m.points[k].y - v / n) < 1e-12 * std::abs(v),
                     qPrintable(QString("%1 vs %2").arg(m.points[k].y).arg(v / n)));
        }
    }

    // Box sums whose logarithm or ratio has no value give 1 divided by the pixel count,
    // never an infinity or a NaN.
    void fallbackValue_data()
    {
        QTest::addColumn<bool>("fluo");
        QTest::addColumn<int>("i1Value");
        QTest::addColumn<int>("i0Value");
        QTest::addColumn<int>("darkValue");
        QTest::addColumn<double>("expected");
        // The 3 x 3 box lies wholly inside the 4 x 4 image, so each sum is nine times the pixel
        // value. I1 less dark is 0, the logarithm has no value, and 1 / 9 remains.
        QTest::newRow("I1 at the dark level") << false << 50 << 900 << 50 << 1.0 / 9;
        // I1 is 450 and I0 is -10 per pixel; their ratio is negative and has no logarithm.
        QTest::newRow("I0 below the dark level") << false << 500 << 40 << 50 << 1.0 / 9;
        // Per pixel I1 is -20 and I0 is -10. What counts is the sign of the product, so the ratio
        // 0.5 still gets its logarithm.
        QTest::newRow("both below: product positive") << false << 30 << 40 << 50 << std::log(10.0 / 20) / 9;
        QTest::newRow("fluorescence, I0 at the dark level") << true << 500 << 50 << 50 << 1.0 / 9;
        // 450 / -30 would be a finite number, but fluorescence asks for an I0 above 0 and
        // otherwise takes the fallback.
        QTest::newRow("fluorescence, I0 below the dark level") << true << 500 << 20 << 50 << 1.0 / 9;
        // 0 / 400 is an ordinary result, so I1 at the dark level needs no fallback here.
        QTest::newRow("fluorescence, I1 at the dark level") << true << 50 << 450 << 50 << 0.0;
    }
    void fallbackValue()
    {
        QFETCH(bool, fluo);
        QFETCH(int, i1Value);
        QFETCH(int, i0Value);
        QFETCH(int, darkValue);
        QFETCH(double, expected);
        Stacks s;
        s.i1.append(image(4, 4, 9000, [=](int, int) { return i1Value; }));
        s.i0.append(image(4, 4, 9000, [=](int, int) { return i0Value; }));
        s.dark = image(4, 4, 0, [=](int, int) { return darkValue; });
        const Spectrum m = muTBoxSpectrum(s.i1, s.i0, s.dark, 4, 4, 1, 1, 1, 1, fluo);
        QCOMPARE(m.count(), 1);
        QVERIFY(std::isfinite(m.points[0].y));
        QVERIFY2(std::abs(m.points[0].y - expected) < 1e-12,
                 qPrintable(QString::number(m.points[0].y)));
    }

    void emptyOutsideTheImage_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("imgW");
        QTest::addColumn<int>("imgH");
        // The centre decides, not the box: with half width 1 this box still covers column 0, yet
        // the spectrum is empty.
        QTest::newRow("left of column 0") << -1 << 2 << 8 << 6;
        QTest::newRow("at the width") << 8 << 2 << 8 << 6;
        QTest::newRow("below the last row") << 3 << 6 << 8 << 6;
        QTest::newRow("above row 0") << 3 << -1 << 8 << 6;
        // With a size of -1 even pixel (0, 0) counts as outside.
        QTest::newRow("size not known yet") << 0 << 0 << -1 << -1;
    }
    void emptyOutsideTheImage()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, imgW);
        QFETCH(int, imgH);
        Stacks s;
        fill(s, 1, true);
        QCOMPARE(muTBoxSpectrum(s.i1, s.i0, s.dark, imgW, imgH, x, y, 1, 1, false).count(), 0);
        QCOMPARE(rawI1BoxSpectrum(s.i1, imgW, imgH, x, y, 1, 1).count(), 0);
        QVector<TiffData*> none;
        // The position is valid here; it is the empty I1 stack that leaves nothing to plot.
        QCOMPARE(muTBoxSpectrum(none, s.i0, s.dark, 8, 6, 1, 1, 1, 1, false).count(), 0);
    }

    // The raw curve is the plain I1 box sum, the registration shift applied once.
    void rawSums()
    {
        Stacks s;
        fill(s, 2, true);
        // Only the middle image is shifted. The expected sums go through pixel(), which includes
        // the shift, so applying it a second time or leaving it out would change that one point.
        s.i1[1]->xShift = 2;
        const Spectrum r = rawI1BoxSpectrum(s.i1, 8, 6, 3, 2, -1, 1);
        QCOMPARE(r.count(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(r.points[k].x, 8000.0 + 10 * k);
            QCOMPARE(r.points[k].y, boxSum(s.i1[k], 3, 2, 1, 1));
        }
        // Column 3 of the shifted image is column 1 of its file.
        QCOMPARE(s.i1[1]->pixel(3, 2), 100.0 + 10 + 2 + 5);
    }

    void profiles_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("transmission");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("rx");
        QTest::addColumn<int>("ry");
        QTest::newRow("row, transmission") << true << true << 2 << 1 << 2;
        // Row 5 is the last one, so the box reaches past the lower edge, and its negative half
        // height counts as 1.
        QTest::newRow("row, intensity") << true << false << 5 << 1 << -1;
        // Column 7 is the last one; with half width 3, three of the seven box columns lie outside
        // the image.
        QTest::newRow("column, transmission") << false << true << 7 << 3 << 1;
        QTest::newRow("column, intensity") << false << false << 0 << 0 << 1;
    }
    void profiles()
    {
        QFETCH(bool, horizontal);
        QFETCH(bool, transmission);
        QFETCH(int, at);
        QFETCH(int, rx);
        QFETCH(int, ry);
        Stacks s;
        fill(s, 2, true); // the dark image plays no part in a profile
        const TiffData* img = s.i1[1];
        // length is the number of points along the line, and across is the limit for the line's
        // own position: a row profile has 8 points and its row runs from 0 to 5.
        const int length = horizontal ? 8 : 6, across = horizontal ? 6 : 8;
        const Spectrum p = lineProfile(img, s.i0, horizontal, at, length, across, rx, ry, transmission);
        QCOMPARE(p.count(), length);
        for (int i = 0; i < length; ++i) {
            const int x = horizontal ? i : at, y = horizontal ? at : i;
            const double v = boxSum(img, x, y, rx, ry);
            const double a = boxSum(s.i0[0], x, y, rx, ry), b = boxSum(s.i0[1], x, y, rx, ry);
            // The profiled image was taken at 8010 eV, so I0 is interpolated for that energy.
            const double i0 = a + (b - a) * (8010 - 7995) / 30.0;
            // The abscissa is the pixel index, not an energy, and unlike muT the value is not
            // divided by the pixel count.
            QCOMPARE(p.points[i].x, double(i));
            QCOMPARE(p.points[i].y, transmission ? std::log(i0 / v) : v);
        }
        // The first position past the end, a negative position and a null image each give an empty
        // profile.
        QCOMPARE(lineProfile(img, s.i0, horizontal, across, length, across, rx, ry, transmission).count(), 0);
        QCOMPARE(lineProfile(img, s.i0, horizontal, -1, length, across, rx, ry, transmission).count(), 0);
        QCOMPARE(lineProfile(nullptr, s.i0, horizontal, at, length, across, rx, ry, transmission).count(), 0);
    }

    // One BoxSpectra serves box after box with the spectra that the I0 search over the
    // whole stack gives, point for point: I0 images in no energy order, I1 energies below,
    // between, on and above them, boxes of several sizes, fluorescence or not.
    void manyBoxesFromOneBuilder_data()
    {
        QTest::addColumn<bool>("fluorescence");
        QTest::newRow("transmission") << false;
        QTest::newRow("fluorescence") << true;
    }
    void manyBoxesFromOneBuilder()
    {
        QFETCH(bool, fluorescence);
        Stacks s;
        // Against the I0 energies below, 7990 lies under all of them, 8050 above all, 8000 exactly
        // on one, and the rest between two.
        const double i1E[] = {8030, 7990, 8000, 8012, 8050, 8021};
        for (int k = 0; k < 6; ++k)
            s.i1.append(image(8, 6, i1E[k], [k](int x, int y) { return 300 + 10 * x + y + 7 * k; }));
        const double i0E[] = {8020, 7995, 8040, 8000, 8010};
        for (int j = 0; j < 5; ++j)
            s.i0.append(image(8, 6, i0E[j], [j](int x, int y) { return 2000 + 3 * x + y * j + 50 * j; }));
        s.dark = image(8, 6, 0, [](int x, int) { return 3 + x % 2; });
        const BoxSpectra spectra(s.i1, EnergyIndex(s.i1), s.i0, EnergyIndex(s.i0), s.dark, 8, 6,
                                 fluorescence);
        // The last box returns to a single pixel after larger ones, so a sum carried over from one
        // call to the next would show.
        const int boxes[][4] = {{3, 2, 0, 0}, {0, 0, 1, 1}, {7, 5, 2, -1}, {4, 3, 0, 0}};
        for (const auto& b : boxes) {
            const Spectrum sp = spectra.muT(b[0], b[1], b[2], b[3]);
            QCOMPARE(sp.count(), 6);
            const double d = s.dark->sumAround(b[0], b[1], b[2], b[3]);
            const double n = boxPixelCount(b[2], b[3]);
            for (int i = 0; i < 6; ++i) {
                // position(i) is the place in the stack of the image with the i-th lowest energy:
                // position(0) is 1 here, the image at 7990 eV.
                const TiffData* img = s.i1[EnergyIndex(s.i1).position(i)];
                const double a = img->sumAround(b[0], b[1], b[2], b[3]) - d;
                const double i0 = sumAtEnergy(s.i0, img->energy, b[0], b[1], b[2], b[3]) - d;
                const double v = fluorescence ? a / i0 : std::log(i0 / a);
                QCOMPARE(sp.points[size_t(i)].x, img->energy);
                // QCOMPARE allows doubles a small relative difference; the comparison to the bit
                // is made in boxesAsThePlainRule.
                QCOMPARE(sp.points[size_t(i)].y, v / n);
            }
        }
        QCOMPARE(spectra.muT(8, 0, 0, 0).count(), 0);

        // Built together, a row of boxes (one of them outside the image) gives each box
        // its own spectrum.
        const int xs[] = {2, 3, 9, 4, 5}, ys[] = {1, 1, 1, 1, 2};
        // The caller provides one Spectrum per box, and result j belongs to (xs[j], ys[j]).
        Spectrum together[5];
        // The third box lies outside, between valid ones, and the last one changes row. Neither
        // may disturb the results of its neighbours.
        spectra.muT(5, xs, ys, 1, 0, together);
        for (int j = 0; j < 5; ++j) {
            const Spectrum alone = spectra.muT(xs[j], ys[j], 1, 0);
            QCOMPARE(together[j].count(), alone.count());
            for (int i = 0; i < alone.count(); ++i) {
                QCOMPARE(together[j].points[size_t(i)].x, alone.points[size_t(i)].x);
                QCOMPARE(together[j].points[size_t(i)].y, alone.points[size_t(i)].y);
            }
            QCOMPARE(together[j].min.y, alone.min.y);
            QCOMPARE(together[j].max.y, alone.max.y);
        }
        QCOMPARE(together[2].count(), 0);
    }

    // Box after box, and a whole row of boxes at once, give the spectrum that the plain
    // rule builds point by point from the box sums (addPoint in ascending energy), to the
    // bit, range included: for every pixel type, for images shifted against the others
    // (a pixel moved out of the file reads 0), boxes over the edge and outside, with and
    // without dark and I0 images, and for float pixels of every kind: -0, infinities,
    // NaN, denormals.
    void boxesAsThePlainRule_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("fluorescence");
        QTest::addColumn<bool>("withDark");
        QTest::addColumn<int>("i0Images");
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("hh");
        QTest::newRow("16-bit TIFF") << int(TiffData::TiffU16) << false << true << 2 << 0 << 0;
        QTest::newRow("16-bit") << int(TiffData::U16) << true << true << 2 << 0 << 0;
        QTest::newRow("32-bit") << int(TiffData::U32) << false << true << 2 << 0 << 0;
        QTest::newRow("float, transmission") << int(TiffData::Float) << false << true << 2 << 0 << 0;
        // Without a dark image the sign of a zero pixel reaches the ratio.
        QTest::newRow("float, fluorescence") << int(TiffData::Float) << true << false << 2 << 0 << 0;
        QTest::newRow("16-bit, no I0") << int(TiffData::U16) << false << false << 0 << 0 << 0;
        QTest::newRow("16-bit TIFF, one I0, fluorescence") << int(TiffData::TiffU16) << true << false << 1 << 0 << 0;
        QTest::newRow("32-bit, one I0") << int(TiffData::U32) << false << false << 1 << 0 << 0;
        QTest::newRow("float, one I0") << int(TiffData::Float) << false << true << 1 << 0 << 0;
        QTest::newRow("float, three I0") << int(TiffData::Float) << false << false << 3 << 0 << 0;
        QTest::newRow("float, no I0, fluorescence") << int(TiffData::Float) << true << false << 0 << 0 << 0;
        // From here on the boxes hold more than one pixel, so special values are also added to
        // ordinary ones within a sum.
        QTest::newRow("float, 3 x 3 boxes") << int(TiffData::Float) << true << true << 2 << 1 << 1;
        QTest::newRow("16-bit, 3 x 1 boxes, three I0") << int(TiffData::U16) << false << true << 3 << -1 << 0;
        QTest::newRow("32-bit, 1 x 5 boxes, no I0") << int(TiffData::U32) << true << true << 0 << 0 << 2;
    }
    void boxesAsThePlainRule()
    {
        QFETCH(int, type);
        QFETCH(bool, fluorescence);
        QFETCH(bool, withDark);
        QFETCH(int, i0Images);
        QFETCH(int, hw);
        QFETCH(int, hh);
        constexpr int w = 5, h = 4;
        // 1e-40f is below the smallest normal float, and the two zeros differ only in their sign
        // bit.
        const float special[] = {-0.0f, 0.0f, INFINITY, -INFINITY, NAN, 1e-40f, -3.5f, 7.25f};
        // The seed moves the pixel pattern so that images differ, while dx and dy set the
        // registration shift.
        auto make = [&](double energy, int seed, int dx, int dy) {
            auto* d = new TiffData;
            d->width = w;
            d->height = h;
            d->pixelType = type;
            d->energy = energy;
            d->xShift = dx;
            d->yShift = dy;
            for (int y = 0; y < h; ++y) {
                const int k0 = seed + y * w;
                if (type == TiffData::Float) {
                    auto* row = new float[w];
                    // Every third index takes a special value: index 3 gives -INFINITY, index 12
                    // gives NaN. Index 4 gives the ordinary value 5.
                    for (int x = 0; x < w; ++x)
                        row[x] = (k0 + x) % 3 == 0 ? special[(k0 + x) % 8] : float(1 + (k0 + x) % 13);
                    d->rows.append(row);
                } else if (type == TiffData::U32) {
                    auto* row = new quint32[w];
                    // The values stay above 2147483648, so reading them as signed 32-bit numbers
                    // would turn them negative.
                    for (int x = 0; x < w; ++x)
                        row[x] = 4000000000u - quint32(977 * (k0 + x));
                    d->rows.append(row);
                } else {
                    // The TIFF reader's rows are freed as libtiff allocates them.
                    auto* row = type == TiffData::TiffU16
                                    ? static_cast<quint16*>(std::malloc(w * sizeof(quint16)))
                                    : new quint16[w];
                    // The values stay above 32767, so reading them as signed 16-bit numbers would
                    // turn them negative too.
                    for (int x = 0; x < w; ++x)
                        row[x] = quint16(60000 - 91 * (k0 + x));
                    d->rows.append(row);
                }
            }
            return d;
        };
        Stacks s;
        // The third image is shifted by one column and the fourth by one row the other way. The
        // energies already ascend in load order, which the reference below relies on.
        for (int k = 0; k < 4; ++k)
            s.i1.append(make(8000 + 10 * k, 3 * k, k == 2 ? 1 : 0, k == 3 ? -1 : 0));
        // The third I0 image leaves the first I1 energy below both of the nearest two.
        const double i0E[] = {7990, 8040, 8005};
        const int i0Seed[] = {40, 17, 29};
        for (int k = 0; k < i0Images; ++k)
            s.i0.append(make(i0E[k], i0Seed[k], 0, k == 1 ? 1 : 0));
        if (withDark)
            s.dark = make(0, 5, 0, 0);
        const BoxSpectra spectra(s.i1, EnergyIndex(s.i1), s.i0, EnergyIndex(s.i0), s.dark, w, h,
                                 fluorescence);
        auto plain = [&](int x, int y) {
            Spectrum sp;
            if (x < 0 || x >= w || y < 0 || y >= h)
                return sp;
            const double d = s.dark ? s.dark->sumAround(x, y, hw, hh) : 0.0;
            // Stack order is energy order here; with other energies this loop would have to go
            // through an EnergyIndex.
            for (const TiffData* img : s.i1) {
                const double a = img->sumAround(x, y, hw, hh) - d;
                const double i0 = sumAtEnergy(s.i0, img->energy, x, y, hw, hh) - d;
                double v;
                // A NaN makes either condition false. A NaN in I0 therefore gives 1 in both modes,
                // whereas a NaN in I1 gives 1 in transmission but stays NaN in fluorescence.
                if (fluorescence)
                    v = i0 > 0 ? a / i0 : 1.0;
                else
                    v = a * i0 > 0 ? std::log(i0 / a) : 1.0;
                sp.addPoint(img->energy, v / boxPixelCount(hw, hh));
            }
            return sp;
        };
        // Comparing bytes tells -0 from 0 and lets a NaN match the same NaN; == would do neither.
        auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        auto compare = [&](const Spectrum& sp, const Spectrum& expected, const QString& what) {
            // The count is checked first so that the loop cannot index past the shorter spectrum.
            // A failure leaves only this lambda: the test is marked failed, but the caller's loop
            // goes on.
            QVERIFY2(sp.count() == expected.count(), qPrintable(what));
            for (int i = 0; i < sp.count(); ++i)
                QVERIFY2(same(sp.points[size_t(i)].x, expected.points[size_t(i)].x) &&
                             same(sp.points[size_t(i)].y, expected.points[size_t(i)].y),
                         qPrintable(QString("%1, point %2").arg(what).arg(i)));
            QVERIFY2(same(sp.min.x, expected.min.x) && same(sp.min.y, expected.min.y) &&
                         same(sp.max.x, expected.max.x) && same(sp.max.y, expected.max.y),
                     qPrintable(what + ", range"));
        };
        QVector<int> xs, ys;
        // Covers the image and a border one pixel wide around it: 7 x 6 = 42 centres, 20 of them
        // inside.
        for (int y = -1; y <= h; ++y)
            for (int x = -1; x <= w; ++x) {
                xs.append(x);
                ys.append(y);
            }
        // Along the diagonals each box lies one column right of the one before, a row up.
        QVector<int> dxs, dys;
        // d is x + y. For d = 3 the centres are (0, 3), (1, 2), (2, 1) and (3, 0).
        for (int d = 0; d < w + h - 1; ++d)
            for (int x = 0; x < w; ++x)
                if (d - x >= 0 && d - x < h) {
                    dxs.append(x);
                    dys.append(d - x);
                }
        const int n = xs.size();
        // Both vectors get their full size beforehand, because muT receives only a bare pointer to
        // the results.
        std::vector<Spectrum> together(static_cast<size_t>(n)), diagonal(size_t(dxs.size()));
        spectra.muT(n, xs.constData(), ys.constData(), hw, hh, together.data());
        spectra.muT(dxs.size(), dxs.constData(), dys.constData(), hw, hh, diagonal.data());
        for (int j = 0; j < n; ++j) {
            const QString at = QString("(%1, %2)").arg(xs[j]).arg(ys[j]);
            const Spectrum expected = plain(xs[j], ys[j]);
            // Guards the reference itself, so that two spectra that are empty by mistake cannot
            // pass as equal.
            QCOMPARE(expected.count(), xs[j] < 0 || xs[j] >= w || ys[j] < 0 || ys[j] >= h ? 0 : 4);
            compare(spectra.muT(xs[j], ys[j], hw, hh), expected, at + " alone");
            compare(together[size_t(j)], expected, at + " in a row");
        }
        for (int j = 0; j < dxs.size(); ++j)
            compare(diagonal[size_t(j)], plain(dxs[j], dys[j]),
                    QString("(%1, %2) along a diagonal").arg(dxs[j]).arg(dys[j]));
    }

    // Whatever order the stack was loaded in, the spectrum runs up in energy, with images
    // of equal energy in their load order, and normalises to the same edge and jump.
    void ascendingWhateverTheLoadOrder_data()
    {
        QTest::addColumn<QVector<int>>("loadOrder"); // the k of each loaded image
        QTest::newRow("ascending") << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("descending") << QVector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        // Even k going up, then odd k going down, as when a scan fills its gaps on the way back.
        QTest::newRow("two sweeps") << QVector<int>{0, 2, 4, 6, 8, 10, 11, 9, 7, 5, 3, 1};
    }
    void ascendingWhateverTheLoadOrder()
    {
        QFETCH(QVector<int>, loadOrder);
        // An edge at 8010 eV over images every 2 eV from 7999; I0 in descending order too.
        auto i1Value = [](int k) { return k < 6 ? 3000 - 10 * k : 1200 - 10 * k; };
        Stacks s;
        // image calls the lambda before it returns, so capturing the loop variable by reference is
        // sound.
        for (int k : loadOrder)
            s.i1.append(image(4, 4, 7999 + 2 * k, [&](int, int) { return i1Value(k); }));
        // I0 rises by 25 per eV between the two images. At 7999 eV it is 4225, so the first point
        // is log(4225 / 3000), about 0.342.
        s.i0.append(image(4, 4, 8030, [](int, int) { return 5000; }));
        s.i0.append(image(4, 4, 7990, [](int, int) { return 4000; }));
        // Copies the list of pointers, not the images, for the comparison at the end.
        const QVector<TiffData*> loaded = s.i1;
        const EnergyIndex i1Order(s.i1), i0Order(s.i0);
        // Runs both overloads, the one given ready energy orders and the one that gets only the
        // stacks.
        for (const Spectrum& mu : {muTBoxSpectrum(s.i1, i1Order, s.i0, i0Order, nullptr, 4, 4, 1, 1, 0, 0, false),
                                   muTBoxSpectrum(s.i1, s.i0, nullptr, 4, 4, 1, 1, 0, 0, false)}) {
            QCOMPARE(mu.count(), 12);
            // Energy rises with k, so point k must come from image k wherever that image was
            // loaded.
            for (int k = 0; k < 12; ++k) {
                const double E = 7999 + 2 * k;
                QCOMPARE(mu.points[k].x, E);
                const double i0 = 4000 + (E - 7990) / 40 * 1000;
                QVERIFY(qFuzzyCompare(mu.points[k].y, std::log(i0 / i1Value(k))));
            }
        }
        const Spectrum raw = rawI1BoxSpectrum(s.i1, i1Order, 4, 4, 1, 1, 0, 0);
        QCOMPARE(raw.count(), 12);
        for (int k = 0; k < 12; ++k)
            QCOMPARE(asPoint(raw.points[k]), QPointF(7999 + 2 * k, i1Value(k)));
        QCOMPARE(s.i1, loaded); // the stack keeps its load order
    }

    void equalEnergiesKeepTheirLoadOrder()
    {
        Stacks s;
        // The value 100 marks the only image at 8100 eV; the other three share 8000 eV. They must
        // come out as 300, 200, 400, which a sort that does not keep the order of equal keys could
        // change.
        for (int v : {300, 100, 200, 400})
            s.i1.append(image(2, 2, v == 100 ? 8100 : 8000, [v](int, int) { return v; }));
        const Spectrum raw = rawI1BoxSpectrum(s.i1, EnergyIndex(s.i1), 2, 2, 0, 0, 0, 0);
        QCOMPARE(raw.count(), 4);
        QCOMPARE(asPoint(raw.points[0]), QPointF(8000, 300));
        QCOMPARE(asPoint(raw.points[1]), QPointF(8000, 200));
        QCOMPARE(asPoint(raw.points[2]), QPointF(8000, 400));
        QCOMPARE(asPoint(raw.points[3]), QPointF(8100, 100));
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestPixelSpectrum)
#include "tst_PixelSpectrum.moc"
