/*
 * Checks Analyzed2DRes, a map of analysis values with a second, processed copy of them, through
 * its whole life: reset, writing blocks, rendering, filtering, export and copying. reset()
 * provides the arrays, setData() writes blocks and widens the value range, and genImg() turns the
 * map into a grey picture and sets valid. The filters read data and write proc, and
 * copyProc2Data() makes their result the values. Small maps with values chosen by hand let each
 * expected number be worked out, and files go to temporary directories.
 */
#include "core/Analyzed2DRes.h"

#include "core/Globals.h"
#include "core/TiffData.h"
#include "core/TiffWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRectF>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// It compares unequal even to itself, so the tests have to look for it with std::isnan().
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A null rectangle stands for the whole map. The half width and the step count for both
// directions, and the step of -1 gives blocks that touch without gaps, such as step 3 for half
// width 1.
AnalyzeCond areaOf(int W, int H, int hw, QRectF rect = QRectF(), int step = -1)
{
    AnalyzeCond a;
    a.set(W, H, hw, hw, rect.isNull() ? QRectF(0, 0, W, H) : rect, step, step);
    return a;
}

// Writes the given values block by block in walk order, as the analyses do.
void fillBlocks(Analyzed2DRes& m, const std::vector<double>& values)
{
    // Walking a copy leaves the map's own block position alone. The loop ends with the blocks or
    // the values, whichever run out first; values needs at least one entry, since at() throws on
    // an empty list.
    AnalyzeCond a = m.area;
    a.toFirst();
    size_t i = 0;
    bool nl;
    do {
        m.setData(a.cx, a.cy, a.xw, a.yw, values.at(i++));
    } while (a.next(&nl) && i < values.size());
}

std::vector<double> valuesOf(const double* p, int n)
{
    return std::vector<double>(p, p + n);
}

// Copies row by row and just width bytes of each, because the rows are padded and the padding says
// nothing about the picture.
QByteArray greyBytes(const QImage* img)
{
    QByteArray b;
    for (int y = 0; y < img->height(); ++y)
        b.append(reinterpret_cast<const char*>(img->constScanLine(y)), img->width());
    return b;
}

// The marker tells a file that cannot be opened from one that is empty.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<none>");
}

} // namespace

// QtTest passes table columns through QVariant, which needs the type declared before addColumn()
// and QFETCH can use it.
Q_DECLARE_METATYPE(std::vector<double>)

class TestAnalyzed2DRes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs before all other tests, so that each genImg() below finds the tables built and no
        // colour bar set.
        initColorTables();
        globalCBar = nullptr; // renders through the grey ramp
    }

    void resetAndClear()
    {
        Analyzed2DRes m("Fe");
        QVERIFY(!m.hasArrays());
        QCOMPARE(m.area.W, 0);
        // Settings made before reset() and clear(), to see below that neither of them puts them
        // back to defaults.
        m.setNo(3);
        m.setDeglitchConds(3.0, 0.4);
        m.showProc = true;
        m.scaleMin = 1;
        m.scaleMax = 2;
        m.fixedScale = true;
        m.reset(areaOf(4, 3, 0));
        QVERIFY(m.hasArrays());
        QCOMPARE(valuesOf(m.data, 12), std::vector<double>(12, 0.0));
        QCOMPARE(valuesOf(m.proc, 12), std::vector<double>(12, 0.0));
        // The range starts inverted so that the first value written becomes both its minimum and
        // its maximum. The processed range starts at 0 ... 1 instead.
        QCOMPARE(m.dataMin, 1e300);
        QCOMPARE(m.dataMax, -1e300);
        QCOMPARE(m.procMin, 0.0);
        QCOMPARE(m.procMax, 1.0);
        QVERIFY(!m.valid);
        // reset() makes no picture; there is none until genImg() runs.
        QVERIFY(!m.img());
        m.genImg();
        QVERIFY(m.valid);
        m.clear();
        QVERIFY(!m.hasArrays() && !m.img() && !m.valid);
        QCOMPARE(m.area.W, 0);
        // settings and identity survive
        QCOMPARE(m.no(), 3);
        QCOMPARE(m.name, QString("Fe"));
        QCOMPARE(m.deglitchFactor, 3.0);
        QCOMPARE(m.deglitchBand, 0.4);
        QVERIFY(m.showProc && m.fixedScale);
        QCOMPARE(m.scaleMax, 2.0);
        // empty areas, including a size with both sides negative, give no arrays
        m.reset(AnalyzeCond());
        QVERIFY(!m.hasArrays());
        AnalyzeCond odd;
        // The product of these sides is +6, so a check of the pixel count alone would let this
        // size through.
        odd.W = -2;
        odd.H = -3;
        m.reset(odd);
        QVERIFY(!m.hasArrays());
    }

    void setData_data()
    {
        QTest::addColumn<int>("ix");
        QTest::addColumn<int>("iy");
        QTest::addColumn<int>("xw");
        QTest::addColumn<int>("yw");
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("written");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // The sign of a half width is dropped: -1 counts as 1 and gives a full block of 3 x 3 = 9
        // pixels.
        QTest::newRow("negative half width") << 5 << 5 << -1 << 1 << 7.0 << 9 << 7.0 << 7.0;
        // A block that sticks out is clipped. Of the 3 x 3 pixels around (0, 0), 2 x 2 = 4 are on
        // the map; in the next row x runs from 7 to 9 on one line, which makes 3.
        QTest::newRow("corner") << 0 << 0 << 1 << 1 << 3.0 << 4 << 3.0 << 3.0;
        QTest::newRow("right edge") << 9 << 4 << 2 << 0 << 2.0 << 3 << 2.0 << 2.0;
        // The range follows the value even though no pixel is hit.
        QTest::newRow("outside widens") << 50 << 50 << 1 << 1 << 9.0 << 0 << 9.0 << 9.0;
        // The pixel is written, but the range stays inverted, as a comparison with NaN is false.
        QTest::newRow("not a number") << 2 << 2 << 0 << 0 << NaN << 1 << 1e300 << -1e300;
    }

    void setData()
    {
        QFETCH(int, ix);
        QFETCH(int, iy);
        QFETCH(int, xw);
        QFETCH(int, yw);
        QFETCH(double, t);
        QFETCH(int, written);
        QFETCH(double, min);
        QFETCH(double, max);
        Analyzed2DRes m("m");
        m.reset(areaOf(10, 10, 0));
        m.setData(ix, iy, xw, yw, t);
        int n = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const double v = m.valueAt(x, y);
                // NaN needs its own test, as v == t would count no hit for it.
                const bool hit = std::isnan(t) ? std::isnan(v) : v == t;
                if (hit) {
                    ++n;
                    QVERIFY(std::abs(x - ix) <= std::abs(xw) && std::abs(y - iy) <= std::abs(yw));
                }
            }
        }
        QCOMPARE(n, written);
        QCOMPARE(m.dataMin, min);
        QCOMPARE(m.dataMax, max);
        // Writing values does not render them, so valid stays false until genImg().
        QVERIFY(!m.valid);
    }

    void render_data()
    {
        QTest::addColumn<std::vector<double>>("values"); // a 5 x 2 map, pixel by pixel
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QByteArray>("grey");
        const QByteArray zeros(10, '\0');
        // a fresh map's range is inverted (1e300 ... -1e300): every pixel at entry 0
        QTest::newRow("nothing written") << std::vector<double>() << false << zeros;
        // The range is 0 ... 4, so 1 gives 256 / 4 = 64, hex 40. The largest value would give 256
        // and is clamped to 255, hex ff.
        QTest::newRow("ramp")
            << std::vector<double>{0, 1, 2, 3, 4, 4, 3, 2, 1, 0} << false
            << QByteArray::fromHex("004080c0ff" "ffc0804000");
        // The range 2.5 ... 2.5 has no width to divide by, and every pixel takes entry 0.
        QTest::newRow("one value: empty range")
            << std::vector<double>(10, 2.5) << false << zeros;
        // NaN takes entry 0 and leaves the range to the other pixels, so 4 is still the brightest.
        QTest::newRow("not a number")
            << std::vector<double>{NaN, 4, 0, 0, 0, 0, 0, 0, 0, NaN} << false
            << QByteArray::fromHex("00ff000000" "0000000000");
        // On the scale 0 ... 8, 1 gives 256 / 8 = 32, hex 20. -1 and 9 lie outside and take the
        // end entries.
        QTest::newRow("fixed 0..8 clamps")
            << std::vector<double>{-1, 0, 2, 4, 8, 9, 6, 1, 1, 1} << true
            << QByteArray::fromHex("00004080ff" "ffc0202020");
    }

    // Rows are padded to four bytes; each pixel gets grey entry T(256·t), t its fraction
    // of the shown range, clamped to 0 ... 255.
    void render()
    {
        QFETCH(std::vector<double>, values);
        QFETCH(bool, fixed);
        QFETCH(QByteArray, grey);
        Analyzed2DRes m("m");
        m.reset(areaOf(5, 2, 0));
        // The index runs along rows of five: value 7 goes to x = 2, y = 1.
        for (size_t i = 0; i < values.size(); ++i)
            m.setData(int(i % 5), int(i / 5), 0, 0, values[i]);
        // Set for every row of the table, so the rows that are not fixed also show that these
        // limits are then ignored.
        m.scaleMin = 0;
        m.scaleMax = 8;
        m.fixedScale = fixed;
        m.genImg();
        QVERIFY(m.valid);
        QImage* img = m.img();
        QVERIFY(img);
        QCOMPARE(img->format(), QImage::Format_Grayscale8);
        QCOMPARE(img->bytesPerLine(), 8);
        QCOMPARE(greyBytes(img).toHex(), grey.toHex());
    }

    void renderProcessed()
    {
        Analyzed2DRes m("m");
        m.reset(areaOf(2, 1, 0));
        m.setData(0, 0, 0, 0, 100);
        m.setData(1, 0, 0, 0, 200);
        // Written straight into the array, which leaves the processed range as reset() set it.
        m.proc[0] = 1.0; // the processed range stays 0 ... 1
        m.proc[1] = 0.5;
        // The switch renders by itself, without a call of genImg(). Over 0 ... 1 the value 0.5
        // gives entry 128, hex 80.
        m.selectProcImg(true);
        QCOMPARE(greyBytes(m.img()).toHex(), QByteArray("ff80"));
        m.selectProcImg(false);
        // Back to the values, where 100 and 200 are the ends of their own range.
        QCOMPARE(greyBytes(m.img()).toHex(), QByteArray("00ff"));
    }

    // A map without values renders nothing, exports nothing, writes no file and is
    // left alone by the filters; each says so in the debug output.
    void withoutValues()
    {
        Analyzed2DRes m("Empty");
        m.deglitchFactor = 0; // every block a glitch, were there any
        // Each message has to be announced before the call that gives it, and the test fails if
        // one does not come.
        QTest::ignoreMessage(QtDebugMsg, "Map Empty holds no values: not rendered");
        m.genImg();
        QVERIFY(!m.valid && !m.img());
        QTest::ignoreMessage(QtDebugMsg, "Map Empty holds no values: not exported");
        QVERIFY(!m.tiffDataForSave(true, 0, 1, true));
        QTest::ignoreMessage(QtDebugMsg, "Map Empty holds no values: not deglitched");
        m.deglitch();
        QTest::ignoreMessage(QtDebugMsg, "Map Empty holds no values: not deglitched");
        m.deglitch2(40);
        QTemporaryDir dir;
        const QString path = dir.filePath("m.txt");
        QTest::ignoreMessage(QtDebugMsg, "Map Empty holds no values: not saved as text");
        QVERIFY(!m.saveAsText(QFileInfo(path), false, true, false));
        QVERIFY(!QFile::exists(path));
        // With no arrays the range stays as it was, unlike a write beside an existing map, which
        // widens it.
        m.setData(0, 0, 0, 0, 5.0);
        QCOMPARE(m.dataMax, -1e300);
        m.copyProc2Data();
        QCOMPARE(m.dataMax, -1e300);
    }

    void sixteenBit_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("expected");
        QTest::newRow("above") << 15.0 << 0.0 << 10.0 << 65535;
        QTest::newRow("below") << -5.0 << 0.0 << 10.0 << 0;
        // 0.5 x 65535 = 32767.5, and the fraction is dropped rather than rounded.
        QTest::newRow("middle truncates") << 5.0 << 0.0 << 10.0 << 32767;
        QTest::newRow("top") << 10.0 << 0.0 << 10.0 << 65535;
        QTest::newRow("not a number") << NaN << 0.0 << 10.0 << 0;
        // A range that is empty or inverted gives 0, so nothing is divided by a zero or negative
        // width.
        QTest::newRow("empty range") << 3.0 << 3.0 << 3.0 << 0;
        QTest::newRow("inverted range") << 5.0 << 10.0 << 0.0 << 0;
    }

    void sixteenBit()
    {
        QFETCH(double, v);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, expected);
        Analyzed2DRes m("m");
        m.reset(areaOf(3, 2, 0));
        m.setData(1, 1, 0, 0, v);
        // The caller owns the array returned and frees it with delete[], which this pointer type
        // does.
        std::unique_ptr<unsigned short[]> t(m.tiffDataForSave(true, lo, hi, false));
        QCOMPARE(m.savedCount, 6);
        // Pixel (1, 1) of a map three wide is entry 1 x 3 + 1 = 4.
        QCOMPARE(int(t[4]), expected);
    }

    void sixteenBitShownRange()
    {
        Analyzed2DRes m("m");
        m.reset(areaOf(2, 1, 0));
        m.setData(0, 0, 0, 0, 2.0);
        m.setData(1, 0, 0, 0, 4.0);
        m.proc[0] = 0.25;
        // With false as first argument the limits 0, 0 are ignored and the shown range counts,
        // here 2 ... 4 of the values.
        std::unique_ptr<unsigned short[]> a(m.tiffDataForSave(false, 0, 0, false));
        QCOMPARE(int(a[0]), 0);
        QCOMPARE(int(a[1]), 65535);
        m.showProc = true; // processed values over their range 0 ... 1
        std::unique_ptr<unsigned short[]> b(m.tiffDataForSave(false, 0, 0, false));
        // 0.25 x 65535 = 16383.75, cut to 16383.
        QCOMPARE(int(b[0]), 16383);
        QCOMPARE(int(b[1]), 0);
    }

    void perBlockExport()
    {
        Analyzed2DRes m("m");
        // Half width 1 gives step 3, so the centres are 1, 4, 7 across and 1, 4 down.
        m.reset(areaOf(9, 6, 1)); // 3 blocks by 2 rows
        fillBlocks(m, {0, 1, 2, 3, 4, 0});
        const AnalyzeCond before = m.area;
        std::unique_ptr<unsigned short[]> t(m.tiffDataForSave(true, 0, 4, true));
        QCOMPARE(m.savedCount, 6);
        // One entry for each block in walk order, scaled over 0 ... 4: 3 gives 0.75 x 65535 =
        // 49151.25, cut to 49151.
        QCOMPARE(std::vector<int>(t.get(), t.get() + 6),
                 (std::vector<int>{0, 16383, 32767, 49151, 65535, 0}));
        QCOMPARE(m.area.cx, before.cx); // the map's own block does not move

        // Block centres past the right edge read 0, not the next row's first pixel.
        Analyzed2DRes n("n");
        // The area starts at x = 2 and is four wide on a map of four, so the centres 4 and 5 of
        // each row lie outside.
        n.reset(areaOf(4, 2, 0, QRectF(2, 0, 4, 2)));
        for (int i = 0; i < 8; ++i)
            n.data[i] = 8;
        // Writing to data directly goes past setData(), so the range has to be set by hand.
        n.dataMin = 0;
        n.dataMax = 8;
        std::unique_ptr<unsigned short[]> u(n.tiffDataForSave(false, 0, 0, true));
        QCOMPARE(n.savedCount, 8);
        QCOMPARE(std::vector<int>(u.get(), u.get() + 8),
                 (std::vector<int>{65535, 65535, 0, 0, 65535, 65535, 0, 0}));

        // An area wider than the map has more blocks than pixels: the export stops at
        // the array's end.
        Analyzed2DRes w("w");
        // The area holds 6 x 6 = 36 blocks but the map just 4 pixels, and savedCount tells how
        // many entries were filled.
        w.reset(areaOf(2, 2, 0, QRectF(0, 0, 6, 6)));
        std::unique_ptr<unsigned short[]> v(w.tiffDataForSave(true, 0, 1, true));
        QCOMPARE(w.savedCount, 4);
    }

    // The 16-bit data written as TIFF files, per pixel and as the block grid (blocks
    // per row x rows), reads back as the same values.
    void sixteenBitFiles()
    {
        Analyzed2DRes m("m");
        // The last centres are 7 across and 4 down; their blocks would reach x = 8 and y = 5, just
        // outside the map.
        m.reset(areaOf(8, 5, 1)); // 3 x 2 blocks, the last reaching out
        fillBlocks(m, {0, 1, 2, 3, 4, 2});
        QTemporaryDir dir;
        const QString pixels = dir.filePath("m.tif");
        const QString blocks = dir.filePath("m-blocks.tif");
        std::unique_ptr<unsigned short[]> all(m.tiffDataForSave(false, 0, 0, false));
        QVERIFY(TiffWriter().write(pixels, 8, 5, all.get()));
        std::unique_ptr<unsigned short[]> grid(m.tiffDataForSave(false, 0, 0, true));
        // The size passed to the writer below, 3 x 2, has to match this count, since the array
        // does not carry its own length.
        QCOMPARE(m.savedCount, 6);
        QVERIFY(TiffWriter().write(blocks, 3, 2, grid.get()));

        TiffData a;
        QVERIFY(a.load(pixels));
        QCOMPARE(a.width, 8);
        QCOMPARE(a.height, 5);
        // The file is read back by x and y, the array by index: entry 12 of a map eight wide is
        // pixel (4, 1).
        for (int i = 0; i < 40; ++i)
            QCOMPARE(a.pixel(i % 8, i / 8), double(all[i]));
        QCOMPARE(a.pixel(4, 4), 65535.0); // the block at (4, 4) holds the largest value
        TiffData b;
        QVERIFY(b.load(blocks));
        QCOMPARE(b.width, 3);
        QCOMPARE(b.height, 2);
        const std::vector<double> want{0, 16383, 32767, 49151, 65535, 32767};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(b.pixel(i % 3, i / 3), want[size_t(i)]);
    }

    void deglitch_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("neighbour");
        // 5 x 5 blocks of 3 x 3 pixels, all 1 but the centre block, 10. Second
        // differences: 18 at the glitch, 4.5 at its four neighbours, 0 elsewhere; mean
        // 1.44. With the default band every value lies outside it.
        QTest::newRow("only the glitch") << 5.0 << 1.0;
        // a low threshold also takes the neighbours, each then the mean of its four
        // neighbours (1 + 1 + 1 + 10) / 4
        QTest::newRow("low threshold") << 2.0 << 3.25;
    }

    void deglitch()
    {
        QFETCH(double, factor);
        QFETCH(double, neighbour);
        Analyzed2DRes m("m");
        m.reset(areaOf(15, 15, 1));
        std::vector<double> v(25, 1.0);
        // Entry 12 of 25 is column 2, row 2, the block around pixel (7, 7).
        v[12] = 10.0;
        fillBlocks(m, v);
        // The threshold is the factor times the mean of 1.44: 5 gives 7.2, which just the glitch's
        // 18 exceeds, while 2 gives 2.88, which the neighbours' 4.5 exceeds too.
        m.setDeglitchConds(factor, 0.9);
        m.deglitch();
        // The glitch becomes 1 in both rows of the table, even where its neighbours turn into
        // 3.25. The filter therefore takes neighbours from the unchanged values, not from results
        // already written to proc.
        QCOMPARE(m.proc[15 * 7 + 7], 1.0);
        QCOMPARE(m.proc[15 * 6 + 6], 1.0); // the whole block
        // Pixel (4, 7) is the centre of the block to the left of the glitch.
        QCOMPARE(m.proc[15 * 7 + 4], neighbour);
        QCOMPARE(m.proc[15 * 1 + 1], 1.0);
        QCOMPARE(m.procMin, 1.0);
        // The processed range is found anew from the results, so its top is 1 or 3.25 and no
        // longer 10.
        QCOMPARE(m.procMax, neighbour);
        QCOMPARE(m.data[15 * 7 + 7], 10.0); // values stay until copied over
        m.copyProc2Data();
        QCOMPARE(m.data[15 * 7 + 7], 1.0);
        // The range has to move along with the values, or the next picture would still be scaled
        // up to 10.
        QCOMPARE(m.dataMin, m.procMin);
        QCOMPARE(m.dataMax, m.procMax);
    }

    // A value within the band is kept even when its second difference is large.
    void deglitchKeepsValuesInBand()
    {
        Analyzed2DRes m("m");
        m.reset(areaOf(5, 1, 0));
        fillBlocks(m, {0, 10, 5, 10, 0});
        m.setDeglitchConds(0.5, 0.2); // band 2 ... 8: only 5 lies inside it
        m.deglitch();
        // d = 15, 10, 15 for the inner blocks (the ends have none): mean 8, threshold 4
        QCOMPARE(valuesOf(m.proc, 5), (std::vector<double>{0, 2.5, 5, 2.5, 0}));
        QCOMPARE(m.procMin, 0.0);
        QCOMPARE(m.procMax, 5.0);
    }

    void deglitch2()
    {
        Analyzed2DRes m("m");
        m.reset(areaOf(12, 9, 1)); // 4 x 3 blocks
        std::vector<double> v(12, 0.0);
        // Block 5 is column 1, row 1, which has a neighbour on each side. The mean of the values
        // below 40 is 0, so 100 is off by more than 40 and takes its neighbours' mean, 0.
        v[5] = 100.0;
        fillBlocks(m, v);
        m.deglitch2(40.0);
        QCOMPARE(valuesOf(m.proc, 108), std::vector<double>(108, 0.0));
        QCOMPARE(m.procMin, 0.0);
        QCOMPARE(m.procMax, 0.0);

        // Neighbours that are themselves off the mean do not count.
        m.reset(areaOf(3, 1, 0));
        fillBlocks(m, {2, 100, 6});
        m.deglitch2(40.0); // mean of |v| < 40: 4; 100 becomes (2 + 6) / 2
        QCOMPARE(valuesOf(m.proc, 3), (std::vector<double>{2, 4, 6}));
    }

    void copyFrom()
    {
        Analyzed2DRes src("src");
        src.setNo(7);
        src.reset(areaOf(5, 3, 0));
        // Each pixel holds its own index, so (4, 2) holds 2 x 5 + 4 = 14.
        for (int i = 0; i < 15; ++i)
            src.setData(i % 5, i / 5, 0, 0, i);
        src.proc[14] = 0.5;

        // the values come along before any rendering
        Analyzed2DRes early("early");
        early.copyFrom(&src);
        QVERIFY(early.hasArrays() && !early.valid && !early.img());
        QCOMPARE(early.valueAt(4, 2), 14.0);
        QCOMPARE(early.proc[14], 0.5);

        src.genImg();
        Analyzed2DRes dst("dst");
        // The target starts with arrays of another size, which the copy has to replace with ones
        // of 5 x 3.
        dst.reset(areaOf(2, 2, 0));
        dst.copyFrom(&src);
        QCOMPARE(dst.name, QString("src"));
        QCOMPARE(dst.no(), 7);
        QVERIFY(dst.valid);
        // The picture is a separate object, so each map can drop its own without touching the
        // other's.
        QVERIFY(dst.img() && dst.img() != src.img());
        QCOMPARE(*dst.img(), *src.img()); // every row, padding aside
        QCOMPARE(dst.dataMax, 14.0);
        src.setData(0, 0, 0, 0, -1.0);
        QCOMPARE(dst.valueAt(0, 0), 0.0); // a deep copy

        // Copying a map onto itself must not drop the arrays before they are read.
        dst.copyFrom(&dst);
        QCOMPARE(dst.valueAt(4, 2), 14.0);
        // A null source changes nothing, whereas an empty map as source, below, empties the
        // target.
        dst.copyFrom(nullptr);
        QVERIFY(dst.valid);

        Analyzed2DRes empty("empty");
        dst.copyFrom(&empty);
        QVERIFY(!dst.hasArrays() && !dst.img() && !dst.valid);
    }

    void text_data()
    {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("xy");
        QTest::addColumn<QString>("text");
        // One line for each row of blocks. Numbers have six significant digits, so 1.2345678 is
        // written as 1.23457.
        QTest::newRow("rows, comma") << true << false << "1,2.5\n3,1.23457\n";
        QTest::newRow("rows, space") << false << false << "1 2.5\n3 1.23457\n";
        // One line for each block, with its centre before the value; half width 1 on six pixels
        // puts the centres at 1 and 4.
        QTest::newRow("xy, comma") << true << true << "1,1,1\n4,1,2.5\n1,4,3\n4,4,1.23457\n";
        QTest::newRow("xy, space") << false << true << "1 1 1\n4 1 2.5\n1 4 3\n4 4 1.23457\n";
    }

    void text()
    {
        QFETCH(bool, comma);
        QFETCH(bool, xy);
        QFETCH(QString, text);
        Analyzed2DRes m("m");
        m.reset(areaOf(6, 6, 1)); // 2 x 2 blocks
        fillBlocks(m, {1, 2.5, 3, 1.2345678});
        QTemporaryDir dir;
        const QString path = dir.filePath("m.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than any of the new texts, so leftovers of the old file would show at the end.
        old.write("an older and longer file that is replaced\n");
        old.close();
        m.saveAsText(QFileInfo(path), true, comma, xy);
        QCOMPARE(readAll(path), text);
    }

    void textOneBlockAndUnopenable()
    {
        Analyzed2DRes m("m");
        m.reset(areaOf(3, 3, 1));
        fillBlocks(m, {-0.5});
        QTemporaryDir dir;
        QVERIFY(m.saveAsText(QFileInfo(dir.filePath("one.txt")), false, true, false));
        // A single block makes a line without a separator.
        QCOMPARE(readAll(dir.filePath("one.txt")), QString("-0.5\n"));
        const QString bad = dir.filePath("no/such/dir.txt");
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can't open \"%1\"").arg(bad)));
        // An unopenable path is reported and gives false, and the directories it lacks are not
        // created.
        QVERIFY(!m.saveAsText(QFileInfo(bad), false, true, false));
        QVERIFY(!QFileInfo::exists(dir.filePath("no")));
        // Nothing but the finished file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"one.txt"}));
    }
};

QTEST_GUILESS_MAIN(TestAnalyzed2DRes)
#include "tst_Analyzed2DRes.moc"
