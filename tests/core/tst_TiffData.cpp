/*
 * Checks how image records are read, summed, rendered and freed. Records come about in two ways:
 * makeRecord() fills one in memory for the pixel, sum and rendering tests, while the file helpers
 * put TIFF, IM and text images into one temporary directory for the readers. Most reader tests go
 * through load(), which picks the reader from the file's contents. A refused file is judged by its
 * debug message, by the result and by the record being left without rows; the message has to be
 * announced before the load that prints it.
 */
#include "core/ColorBarSeam.h"
#include "core/EnergyIndex.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "tests/core/OneStripTiff.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <tiffio.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Values = QVector<double>;

// A record filled the way the readers fill one, from row-major values.
TiffData* makeRecord(int type, int w, int h, const Values& v)
{
    // The caller owns the record: the tests hold it in a unique_ptr or pass a list of them to
    // deleteTiffDataList().
    auto* d = new TiffData;
    d->width = w;
    d->height = h;
    d->pixelType = type;
    // A record of kind None gets a size but no rows, and v is not read. For the other kinds v must
    // hold w * h values.
    for (int y = 0; y < h && type != TiffData::None; ++y) {
        void* row = nullptr;
        for (int x = 0; x < w; ++x) {
            const double p = v[y * w + x];
            // This works because a new record starts with min at the largest double and max at a
            // tiny positive number.
            d->min = std::min(d->min, p);
            d->max = std::max(d->max, p);
        }
        switch (type) {
        // Rows must be freed the way they were allocated, and pixelType tells which way that is:
        // libtiff's allocator for TiffU16, new[] of the element type for the others. _TIFFmalloc
        // counts bytes, hence 2 * w.
        case TiffData::TiffU16: row = _TIFFmalloc(2 * w); break;
        case TiffData::U16: row = new quint16[w]; break;
        case TiffData::U32: row = new quint32[w]; break;
        case TiffData::Float: row = new float[w]; break;
        }
        for (int x = 0; x < w; ++x) {
            const double p = v[y * w + x];
            // The two 16-bit kinds differ in how a row is allocated, not in how its pixels are
            // stored.
            if (type == TiffData::TiffU16 || type == TiffData::U16)
                static_cast<quint16*>(row)[x] = quint16(p);
            else if (type == TiffData::U32)
                static_cast<quint32*>(row)[x] = quint32(p);
            else
                static_cast<float*>(row)[x] = float(p);
        }
        d->rows.append(row);
    }
    return d;
}

// 4 x 3 values 1..12, row by row.
Values twelve()
{
    // The value at (x, y) is y * 4 + x + 1, so (1, 1) holds 6; the sums expected below rest on
    // this.
    Values v;
    for (int i = 1; i <= 12; ++i)
        v << i;
    return v;
}

quint16 pattern(int x, int y)
{
    // Pixel (0, 0) is 258, or 0x0102; with its bytes swapped it would read 513, so a mistake in
    // byte order cannot go unnoticed.
    return quint16((x * 37 + y * 1009 + 258) & 0xffff); // both bytes differ per pixel
}

// The defaults describe a kind the reader accepts, so a test changes just the fields it is about.
// mode is a bare pointer: the text behind it must live until writeTiff() returns.
struct TiffKind {
    const char* mode = "w"; // "wl" / "wb" force a byte order
    int bits = 16;
    int samples = 1;
    int sampleFormat = SAMPLEFORMAT_UINT;
    int compression = COMPRESSION_NONE;
    bool tiled = false;
    int rowsPerStrip = 2;
};

// Returns false if the file cannot be opened or a write fails. Only strips of single 16-bit
// samples get pattern(); other kinds hold filler, which is enough for files meant to be refused.
bool writeTiff(const QString& path, int w, int h, const TiffKind& k = TiffKind())
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), k.mode);
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, k.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, k.samples);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, k.sampleFormat);
    TIFFSetField(t, TIFFTAG_COMPRESSION, k.compression);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, k.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Failures are collected here instead of returned at once, so that the file is closed in
    // either case; after the first one, the remaining writes are skipped.
    bool ok = true;
    if (k.tiled) {
        // TIFF wants tile sides in multiples of 16. A 20 x 20 image therefore takes four tiles,
        // partly filled.
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        QByteArray tile(int(TIFFTileSize(t)), '\x05');
        for (uint32_t tn = 0; tn < TIFFNumberOfTiles(t); ++tn)
            ok = ok && TIFFWriteEncodedTile(t, tn, tile.data(), tile.size()) >= 0;
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, k.rowsPerStrip);
        // The line size follows from width, bits and samples, so those fields have to be set
        // before it is asked for.
        QByteArray line(int(TIFFScanlineSize(t)), '\0');
        for (int y = 0; y < h; ++y) {
            // Samples are stored in the machine's own byte order; libtiff swaps them if mode asks
            // for the other.
            if (k.bits == 16 && k.samples == 1)
                for (int x = 0; x < w; ++x)
                    reinterpret_cast<quint16*>(line.data())[x] = pattern(x, y);
            ok = ok && TIFFWriteScanline(t, line.data(), uint32_t(y), 0) >= 0;
        }
    }
    TIFFClose(t);
    return ok;
}

// A little-endian TIFF made byte by byte, so its header may claim what it likes.
QByteArray craftTiff(quint32 w, quint32 h, const QByteArray& pixels)
{
    struct Entry { quint16 tag, type; quint32 count, value; };
    // Directory entries stand in ascending tag order, as TIFF requires, so a new one has to go in
    // at its place.
    const QVector<Entry> entries = {
        {256, 4, 1, w}, {257, 4, 1, h}, {258, 3, 1, 16}, {259, 3, 1, 1}, {262, 3, 1, 1},
        {273, 4, 1, 0 /* data offset, below */}, {277, 3, 1, 1}, {278, 4, 1, h},
        {279, 4, 1, quint32(pixels.size())}};
    // Header, entry count, entries and the link to the next directory: 8 + 2 + 12 * 9 + 4 = 122.
    const quint32 dataOffset = 8 + 2 + 12 * entries.size() + 4;
    // The length is given because the bytes contain zeros, at which a plain string would end. The
    // last four point to the directory at byte 8.
    QByteArray out("II\x2a\0\x08\0\0\0", 8);
    auto put16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) { put16(quint16(v & 0xffff)); put16(quint16(v >> 16)); };
    put16(quint16(entries.size()));
    for (const Entry& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        put32(e.tag == 273 ? dataOffset : e.value); // SHORT values sit in the low bytes
    }
    // A zero link says that no further directory follows.
    put32(0);
    // The pixels may be far fewer than w * h asks for; the tests of false claims depend on that.
    return out + pixels;
}

// A 64-byte header, then the comment, then the pixels. Comment length, width and height are 16-bit
// little-endian numbers at bytes 2, 4 and 6, so none can exceed 65535.
QByteArray imFile(int w, int h, const QByteArray& comment, const QByteArray& pixels)
{
    QByteArray out(64, '\0');
    out[0] = 'I';
    out[1] = 'M';
    qToLittleEndian<quint16>(quint16(comment.size()), out.data() + 2);
    qToLittleEndian<quint16>(quint16(w), out.data() + 4);
    qToLittleEndian<quint16>(quint16(h), out.data() + 6);
    return out + comment + pixels;
}

// T sets the stored width, and what does not fit is cut off: as quint16, 70000 becomes 4464.
template <typename T> QByteArray leValues(const QVector<quint32>& v)
{
    QByteArray out(int(v.size() * sizeof(T)), '\0');
    for (int i = 0; i < v.size(); ++i)
        qToLittleEndian<T>(T(v[i]), out.data() + i * sizeof(T));
    return out;
}

// The range ends are passed as text, so that a test can also write numbers such as 1e300. The
// first line is 16 bytes long with its line break, which recognition() uses to replace it.
QByteArray ctHeader(const QString& x0, const QString& x1, const QString& y0, const QString& y1)
{
    return QString("#BQWZ-CTImg 1.0\n# RANGE_X0 = %1\n# RANGE_X1 = %2\n"
                   "# RANGE_Y0 = %3\n# RANGE_Y1 = %4\n")
        .arg(x0, x1, y0, y1)
        .toLatin1();
}

} // namespace

// The directory lives as long as the test object and is removed with its files afterwards, so the
// tests need no clean-up of their own.
class TestTiffData : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The file is closed when f goes out of scope, so its bytes are on disk before the caller
    // loads the path. A name used again replaces the earlier file.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void emptyRecord()
    {
        TiffData d;
        QCOMPARE(d.format, 24);
        QCOMPARE(d.bytesPerPixel, quint16(2));
        // These are DBL_MAX and DBL_MIN; the second is the smallest normal positive double, not
        // the most negative one.
        QCOMPARE(d.min, 1.7976931348623157e308);
        QCOMPARE(d.max, 2.2250738585072014e-308);
        QCOMPARE(d.pixelType, int(TiffData::None));
        // Without rows, pixels and sums read as 0, so callers may ask an empty record.
        QCOMPARE(d.pixel(0, 0), 0.0);
        QCOMPARE(d.sumAround(0, 0, 3, 3), 0.0);
    }

    void shiftedPixels()
    {
        std::unique_ptr<TiffData> d(makeRecord(TiffData::U16, 4, 3, twelve()));
        d->xShift = 2;
        d->yShift = 1;
        // A lookup takes the shift off first: (2, 1) becomes (0, 0), and (5, 3) becomes (3, 2),
        // the last pixel with value 12.
        QCOMPARE(d->pixel(2, 1), 1.0); // the file's pixel (0, 0)
        QCOMPARE(d->pixel(5, 3), 12.0);
        // Once unshifted, (1, 5) is (-1, 4) and (6, 1) is (4, 0), one column past the end; both
        // read as 0.
        QCOMPARE(d->pixel(1, 5), 0.0);
        QCOMPARE(d->pixel(6, 1), 0.0);
        // File pixels (0..2, 0..2): 1+2+3 + 5+6+7 + 9+10+11.
        QCOMPARE(d->sumAround(3, 2, 1, 1), 54.0);
        // Half widths count by size, so their sign makes no difference.
        QCOMPARE(d->sumAround(3, 2, -1, -1), 54.0);
    }

    void boxSums_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("rx");
        QTest::addColumn<int>("ry");
        QTest::addColumn<double>("sum");
        for (int type : {TiffData::TiffU16, TiffData::U16, TiffData::U32, TiffData::Float}) {
            // The kind's number keeps the row names apart, as the same seven boxes are tried on
            // all four kinds.
            const QByteArray t = QByteArray::number(type);
            QTest::newRow(t + " single pixel") << type << 1 << 1 << 0 << 0 << 6.0;
            // Columns -1 to 3 of the middle row; what lies outside adds nothing, leaving 5 + 6 + 7
            // + 8 = 26.
            QTest::newRow(t + " negative half width") << type << 1 << 1 << -2 << 0 << 26.0;
            QTest::newRow(t + " whole image") << type << 1 << 1 << 2 << 1 << 78.0;
            QTest::newRow(t + " corner, partly outside") << type << 0 << 0 << 1 << 1 << 14.0;
            // Around (3, 2) only 7, 8, 11 and 12 lie inside, which makes 38.
            QTest::newRow(t + " far corner") << type << 3 << 2 << 1 << 1 << 38.0;
            QTest::newRow(t + " outside") << type << 9 << 9 << 2 << 2 << 0.0;
            // INT_MIN has no positive counterpart in int, and adding INT_MAX to a coordinate can
            // overflow, so the box must be cut to the image without either.
            QTest::newRow(t + " huge box") << type << 0 << 0 << INT_MAX << INT_MIN << 78.0;
        }
        QTest::newRow("none") << int(TiffData::None) << 1 << 1 << 1 << 1 << 0.0;
    }
    void boxSums()
    {
        QFETCH(int, type);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, rx);
        QFETCH(int, ry);
        QFETCH(double, sum);
        std::unique_ptr<TiffData> d(makeRecord(type, 4, 3, twelve()));
        QCOMPARE(d->sumAround(x, y, rx, ry), sum);
        double bySum = 0; // the box as pixel() shows it
        // Huge boxes are left out, as walking them pixel by pixel would take too long. Widening to
        // 64 bits comes first, because qAbs() of INT_MIN overflows an int.
        if (qAbs(qint64(rx)) < 10 && qAbs(qint64(ry)) < 10)
            for (int yy = y - qAbs(ry); yy <= y + qAbs(ry); ++yy)
                for (int xx = x - qAbs(rx); xx <= x + qAbs(rx); ++xx)
                    bySum += d->pixel(xx, yy);
        else
            bySum = sum;
        QCOMPARE(bySum, sum);
    }

    void largeValues()
    {
        // The sum, 8589934590, does not fit in 32 bits, so adding up in the pixel's own type would
        // fail here.
        std::unique_ptr<TiffData> d(makeRecord(TiffData::U32, 2, 1, {4294967295.0, 4294967295.0}));
        QCOMPARE(d->sumAround(0, 0, 1, 0), 2 * 4294967295.0);
        std::unique_ptr<TiffData> f(makeRecord(TiffData::Float, 2, 1, {0.25, 1.5}));
        QCOMPARE(f->pixel(1, 0), 1.5);
        QCOMPARE(f->sumAround(0, 0, 1, 0), 1.75);
    }

    void sumAtEnergy_data()
    {
        QTest::addColumn<Values>("energies");
        QTest::addColumn<Values>("sums");
        QTest::addColumn<double>("E");
        QTest::addColumn<double>("expected");
        // At 250, halfway between 200 and 300, the result is halfway between 20 and 40, which is
        // 30.
        const Values e3 = {100, 200, 300}, s3 = {10, 20, 40};
        QTest::newRow("between") << e3 << s3 << 250.0 << 30.0;
        QTest::newRow("at a record") << e3 << s3 << 200.0 << 20.0;
        // Outside the stack the nearest pair's line goes on: 10 - 0.5 * 10 = 5 here, and 40 + 1 *
        // 20 = 60 at 400.
        QTest::newRow("below") << e3 << s3 << 50.0 << 5.0;
        QTest::newRow("at the last") << e3 << s3 << 300.0 << 40.0;
        QTest::newRow("above") << e3 << s3 << 400.0 << 60.0;
        // An empty stack gives 1, not 0; a single record gives its own sum at whatever energy is
        // asked.
        QTest::newRow("empty stack") << Values() << Values() << 5.0 << 1.0;
        QTest::newRow("one record") << Values{100} << Values{7} << -3.0 << 7.0;
        // Equal energies leave no slope to divide by, so the mean of 10 and 20 is expected.
        QTest::newRow("same energies") << Values{100, 100} << Values{10, 20} << 100.0 << 15.0;
        // The sums are squares, so the slope differs from pair to pair and a wrong pair gives a
        // wrong value: 2.5 lies between 4 and 9, giving 6.5.
        const Values e6 = {1, 2, 3, 4, 5, 6}, s6 = {1, 4, 9, 16, 25, 36};
        QTest::newRow("search, low half") << e6 << s6 << 2.5 << 6.5;
        QTest::newRow("search, high half") << e6 << s6 << 5.5 << 30.5;
        // Neighbours are found by energy and not by position: 250 needs the last record, at 200,
        // and the first, at 300.
        const Values eDown = {300, 100, 200}, sDown = {40, 10, 20};
        QTest::newRow("unordered, between") << eDown << sDown << 250.0 << 30.0;
        QTest::newRow("unordered, below") << eDown << sDown << 50.0 << 5.0;
        QTest::newRow("unordered, above") << eDown << sDown << 400.0 << 60.0;
        const Values e6Down = {6, 5, 4, 3, 2, 1}, s6Down = {36, 25, 16, 9, 4, 1};
        QTest::newRow("descending") << e6Down << s6Down << 2.5 << 6.5;
    }
    void sumAtEnergy()
    {
        QFETCH(Values, energies);
        QFETCH(Values, sums);
        QFETCH(double, E);
        QFETCH(double, expected);
        QVector<TiffData*> stack;
        for (int i = 0; i < energies.size(); ++i) {
            // A record of one pixel: the box of half width 1 below holds nothing else, so its sum
            // is exactly sums[i].
            stack << makeRecord(TiffData::Float, 1, 1, {sums[i]});
            stack.last()->energy = energies[i];
        }
        QCOMPARE(::sumAtEnergy(stack, E, 0, 0, 1, 1), expected);
        // An index made beforehand must give the same answer as the call that works without one.
        QCOMPARE(::sumAtEnergy(stack, EnergyIndex(stack), E, 0, 0, 1, 1), expected);
        deleteTiffDataList(stack);
    }

    void rendering()
    {
        // 3 x 2 values 0..100; a shift of one pixel moves the rendering with it.
        std::unique_ptr<TiffData> d(makeRecord(TiffData::U16, 3, 2, {0, 50, 100, 100, 0, 50}));
        d->xShift = 1;
        d->makeImage();
        QVERIFY(d->img);
        QCOMPARE(d->img->format(), QImage::Format_Grayscale8);
        QCOMPARE(d->img->size(), QSize(3, 2));
        // Three one-byte pixels are padded to four, since QImage expects lines to start at
        // multiples of 4 bytes.
        QCOMPARE(d->img->bytesPerLine(), 4);
        // The image draws on imgBuf and holds no copy, so the buffer has to stay alive as long as
        // img does.
        QCOMPARE(d->img->constBits(), static_cast<const uchar*>(d->imgBuf));
        const uchar* b = d->imgBuf;
        // Row 0 holds 0, 50, 100 and moves right by one: an empty pixel, 0, then 50 as 128, then
        // the padding byte. Row 1 holds 100, 0, 50 and gives 0, 255, 0 and padding.
        QCOMPARE(QVector<int>({b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]}),
                 QVector<int>({0, 0, 128, 0, 0, 255, 0, 0}));
        d->makeImage(); // renders again without leaking the old image
        QCOMPARE(int(d->imgBuf[2]), 128);

        std::unique_ptr<TiffData> flat(makeRecord(TiffData::Float, 2, 1, {7, 7}));
        flat->makeImage(); // 0/0 takes the colour of fraction 0
        QCOMPARE(int(flat->imgBuf[0]), 0);
        QCOMPARE(int(flat->imgBuf[1]), 0);

        // A size without rows still gives an image. Two pixels a line are padded to 4 bytes, so
        // two lines make the 8 bytes checked.
        TiffData none;
        none.width = 2;
        none.height = 2;
        none.makeImage();
        QVERIFY(none.img);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(int(none.imgBuf[i]), 0);
        // With no width or height, neither an image nor a buffer is made.
        TiffData empty;
        empty.makeImage();
        QVERIFY(!empty.img && !empty.imgBuf);
    }

    void rendering16BitLikeEachPixel_data()
    {
        QTest::addColumn<int>("xShift");
        QTest::addColumn<int>("yShift");
        QTest::addColumn<double>("min"); // NaN: the range as read
        QTest::addColumn<double>("max");
        const double asRead = std::nan("");
        QTest::newRow("as read") << 0 << 0 << asRead << asRead;
        QTest::newRow("shifted") << 2 << -1 << asRead << asRead;
        // The image is 5 wide and 4 high, so a shift of 7 columns, or of -9 rows in the next case,
        // leaves no pixel of it in view.
        QTest::newRow("shifted out") << 7 << 0 << asRead << asRead;
        QTest::newRow("shifted up out") << 0 << -9 << asRead << asRead;
        QTest::newRow("values beyond the range") << -1 << 1 << 200.0 << 300.0;
        // With min above max the divisor is negative, and the colours run the other way.
        QTest::newRow("reversed range") << 0 << 0 << 60000.0 << 10.0;
        // The divisor is 0 here, so the fractions are infinite or not a number; the rendering must
        // still match the colour bar's own answer.
        QTest::newRow("flat range") << 0 << 0 << 500.0 << 500.0;
        QTest::newRow("fractional range") << 0 << 0 << 99.5 << 65534.5;
    }
    void rendering16BitLikeEachPixel()
    {
        QFETCH(int, xShift);
        QFETCH(int, yShift);
        QFETCH(double, min);
        QFETCH(double, max);
        Values v;
        // The step spreads the values over the 16-bit range: k = 8 gives 63352, and k = 9 wraps
        // round to 5735.
        for (int k = 0; k < 5 * 4; ++k)
            v << double((k * 7919) % 65536);
        for (int type : {int(TiffData::U16), int(TiffData::TiffU16)}) {
            std::unique_ptr<TiffData> d(makeRecord(type, 5, 4, v));
            d->xShift = xShift;
            d->yShift = yShift;
            // NaN marks rows that keep the range found while filling. It has to be asked for with
            // isnan(), as NaN does not equal even itself.
            if (!std::isnan(min)) {
                d->min = min;
                d->max = max;
            }
            d->makeImage();
            QVERIFY(d->img);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x) {
                    uchar px[4];
                    // The slow way, one pixel at a time through pixel(), is the measure for what
                    // makeImage() wrote.
                    colorBarPutPixel(globalCBar, (d->pixel(x, y) - d->min) / (d->max - d->min), px);
                    // Five pixels a line are padded to 8 bytes, hence y * 8. The image has one
                    // byte per pixel, so only px[0] counts.
                    QCOMPARE(int(d->imgBuf[y * 8 + x]), int(px[0]));
                }
        }
    }

    void deleteList()
    {
        // A list may contain null entries, and deleting it also empties it, so no dangling
        // pointers are left behind.
        QVector<TiffData*> list{new TiffData, nullptr, makeRecord(TiffData::U16, 4, 3, twelve())};
        deleteTiffDataList(list);
        QVERIFY(list.isEmpty());
    }

    // ---- Readers ----

    void tiffKinds_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("rowsPerStrip");
        // The image has 5 rows, so strips of 2 or 3 rows end with a shorter one, and the last case
        // has a single strip. Whatever the machine's byte order, one of the two modes needs
        // swapping.
        QTest::newRow("little-endian") << QByteArray("wl") << int(COMPRESSION_NONE) << 2;
        QTest::newRow("big-endian") << QByteArray("wb") << int(COMPRESSION_NONE) << 3;
        QTest::newRow("deflate") << QByteArray("wb") << int(COMPRESSION_ADOBE_DEFLATE) << 2;
        QTest::newRow("lzw") << QByteArray("wl") << int(COMPRESSION_LZW) << 5;
    }
    void tiffKinds()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, compression);
        QFETCH(int, rowsPerStrip);
        // The row's name goes into the file name, so the cases do not overwrite one another's
        // files.
        const QString path = dir.filePath(QString("k%1.tif").arg(QTest::currentDataTag()));
        TiffKind k;
        k.mode = mode.constData();
        k.compression = compression;
        k.rowsPerStrip = rowsPerStrip;
        QVERIFY(writeTiff(path, 7, 5, k));
        TiffData d;
        QVERIFY(d.load(path));
        QCOMPARE(d.fileName, path);
        QCOMPARE(d.pixelType, int(TiffData::TiffU16));
        QCOMPARE(d.width, 7);
        QCOMPARE(d.height, 5);
        QCOMPARE(d.rows.size(), 5);
        QCOMPARE(d.scanlineSize, 14);
        // The expected range is worked out from pattern(), not from the record. Its start values
        // lie outside what 16 bits can hold, so the first pixel replaces both.
        double lo = 1e9, hi = -1;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                QCOMPARE(d.pixel(x, y), double(pattern(x, y)));
                lo = std::min(lo, double(pattern(x, y)));
                hi = std::max(hi, double(pattern(x, y)));
            }
        QCOMPARE(d.min, lo);
        QCOMPARE(d.max, hi);
    }

    void tiffRefused_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("sampleFormat");
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<QString>("reason");
        QTest::newRow("tiled") << 16 << 1 << int(SAMPLEFORMAT_UINT) << true
                               << "tiled images are not supported";
        QTest::newRow("8-bit") << 8 << 1 << int(SAMPLEFORMAT_UINT) << false
                               << "8-bit samples are not supported";
        QTest::newRow("32-bit") << 32 << 1 << int(SAMPLEFORMAT_UINT) << false
                                << "32-bit samples are not supported";
        // The format is unsupported as well, but the message names the sample size, which is thus
        // the reason reported first.
        QTest::newRow("float") << 32 << 1 << int(SAMPLEFORMAT_IEEEFP) << false
                               << "32-bit samples are not supported";
        QTest::newRow("signed") << 16 << 1 << int(SAMPLEFORMAT_INT) << false
                                << "only unsigned integer samples are supported";
        QTest::newRow("rgb") << 16 << 3 << int(SAMPLEFORMAT_UINT) << false
                             << "3 samples per pixel are not supported";
    }
    void tiffRefused()
    {
        QFETCH(int, bits);
        QFETCH(int, samples);
        QFETCH(int, sampleFormat);
        QFETCH(bool, tiled);
        QFETCH(QString, reason);
        const QString path = dir.filePath(QString("r%1.tif").arg(QTest::currentDataTag()));
        TiffKind k;
        k.bits = bits;
        k.samples = samples;
        k.sampleFormat = sampleFormat;
        k.tiled = tiled;
        // Larger than one tile in both directions, and the same for all cases, so only the kind
        // can be why a file is refused.
        QVERIFY(writeTiff(path, 20, 20, k));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Cannot read TIFF %1: %2").arg(path, reason)));
        TiffData d;
        QVERIFY(!d.load(path));
        QVERIFY(d.rows.isEmpty());
    }

    void tiffBrokenStrip()
    {
        // Row 2 of a deflate file is garbage: the load fails and keeps no rows.
        const QString path = dir.filePath("broken.tif");
        TiffKind k;
        k.compression = COMPRESSION_ADOBE_DEFLATE;
        // With one row to a strip, the strip at index 2 holds exactly row 2, and the rows before
        // it still decode.
        k.rowsPerStrip = 1;
        QVERIFY(writeTiff(path, 40, 4, k));
        quint64 offset = 0;
        {
            TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
            QVERIFY(t);
            uint64_t* offsets = nullptr;
            QVERIFY(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets));
            // The array belongs to the open TIFF, so the value is copied out before TIFFClose()
            // frees it.
            offset = offsets[2];
            TIFFClose(t);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(qint64(offset));
        // Overwrites the start of the compressed strip, where its zlib header is, so that decoding
        // fails at once.
        f.write("\xff\xff\xff\xff\xff\xff", 6);
        f.close();
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Cannot read TIFF " + path + ": row 2 could not be read"));
        TiffData d;
        QVERIFY(!d.loadTiff(path));
        // Rows 0 and 1 were readable, yet they are given up too: a failed load leaves no partial
        // image.
        QVERIFY(d.rows.isEmpty());
    }

    // A few bytes of compressed data cannot decode to what their header claims: such a
    // file is refused before its rows are allocated, whatever its compression.
    void compressedClaims_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<quint32>("w");
        QTest::addColumn<quint32>("h");
        QTest::addColumn<QString>("reason");
        const QString tooShort = "the file is too short for %1 x %2 pixels";
        // This is 2 to the 28th, the same pixel count as 16384 x 16384, so the deflate cases claim
        // 512 MiB each in different shapes.
        const quint32 tall = 268435456;
        QTest::newRow("deflate, one column") << int(COMPRESSION_ADOBE_DEFLATE) << 1u << tall << tooShort;
        QTest::newRow("deflate, one row") << int(COMPRESSION_ADOBE_DEFLATE) << tall << 1u << tooShort;
        QTest::newRow("deflate, 16384 square") << int(COMPRESSION_ADOBE_DEFLATE) << 16384u << 16384u << tooShort;
        QTest::newRow("LZW, one column") << int(COMPRESSION_LZW) << 1u << tall << tooShort;
        QTest::newRow("PackBits, one column") << int(COMPRESSION_PACKBITS) << 1u << tall << tooShort;
        // PackBits turns two bytes into at most 128, so 8 MiB is already far beyond a file of less
        // than 300 bytes.
        QTest::newRow("PackBits, 2048 square") << int(COMPRESSION_PACKBITS) << 2048u << 2048u << tooShort;
        QTest::newRow("none, one column") << int(COMPRESSION_NONE) << 1u << tall << tooShort;
        // Without a known limit of its compression, a file may still not claim millions
        // of rows: each costs a list entry and an allocation of its own.
        QTest::newRow("zstd, one column") << int(COMPRESSION_ZSTD) << 1u << tall
                                          << "%1 x %2 pixels are more than this program reads";
    }
    void compressedClaims()
    {
        QFETCH(int, compression);
        QFETCH(quint32, w);
        QFETCH(quint32, h);
        QFETCH(QString, reason);
        // Codecs are optional in libtiff. Without this one the file could not be written, so only
        // this case is skipped.
        if (!TIFFIsCODECConfigured(quint16(compression)))
            QSKIP("this libtiff has no such codec");
        const QString path = dir.filePath(QString("claim-%1.tif").arg(QTest::currentDataTag()));
        QVERIFY(writeOneStripTiff(path, w, h, compression));
        // Makes sure the file really is tiny, for otherwise the claim might not be false.
        QVERIFY(QFile(path).size() < 300);
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QString("Cannot read TIFF %1: ").arg(path) + reason.arg(w).arg(h)));
        TiffData d;
        QVERIFY(!d.load(path));
        QVERIFY(d.rows.isEmpty());
        // The kind is still None, so the record goes on answering like an empty one.
        QCOMPARE(d.pixelType, int(TiffData::None));
    }

    // An image of one value compresses about as far as its compression goes, and reads.
    void compressedToTheLimit_data()
    {
        QTest::addColumn<int>("compression");
        QTest::newRow("deflate") << int(COMPRESSION_ADOBE_DEFLATE);
        QTest::newRow("LZW") << int(COMPRESSION_LZW);
        QTest::newRow("PackBits") << int(COMPRESSION_PACKBITS);
    }
    void compressedToTheLimit()
    {
        QFETCH(int, compression);
        const QString path = dir.filePath(QString("flat-%1.tif").arg(QTest::currentDataTag()));
        const int side = 1024;
        // 2 MiB of zeros in a single strip, the best case for a compressor: the limit that refuses
        // false claims must still let this honest file through.
        QVERIFY(writeOneStripTiff(path, side, side, compression, QByteArray(2 * side * side, '\0')));
        TiffData d;
        QVERIFY(d.load(path));
        QCOMPARE(d.rows.size(), side);
        QCOMPARE(d.min, 0.0);
        QCOMPARE(d.max, 0.0);
    }

    // The rows of a TIFF lie one after another in one block, whatever the compression,
    // also when a compressed block had to grow while its rows decoded; every pixel reads
    // back as written.
    void rowsShareOneBlock_data()
    {
        QTest::addColumn<int>("compression");
        QTest::newRow("none") << int(COMPRESSION_NONE);
        QTest::newRow("deflate") << int(COMPRESSION_ADOBE_DEFLATE);
        QTest::newRow("LZW") << int(COMPRESSION_LZW);
        QTest::newRow("PackBits") << int(COMPRESSION_PACKBITS);
    }
    void rowsShareOneBlock()
    {
        QFETCH(int, compression);
        const QString path = dir.filePath(QString("block-%1.tif").arg(QTest::currentDataTag()));
        const int w = 600, h = 700;
        // Both bytes of a pixel alike, so that PackBits compresses the runs too.
        auto value = [](int x, int y) { return quint16(257 * ((y + (x >= 300 ? 1 : 0)) & 0xff)); };
        // Each row is two runs of 300 equal pixels, the right one a step higher: (0, 0) is 0 and
        // (300, 0) is 257. Rows repeat after 256, so a misplaced row shows unless it is off by
        // exactly that much.
        QByteArray pixels(2 * w * h, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                qToLittleEndian<quint16>(value(x, y), pixels.data() + 2 * (qint64(y) * w + x));
        QVERIFY(writeOneStripTiff(path, w, h, compression, pixels));
        // The pixels take 840000 bytes, so a compressed file must stay below 52500 for this test
        // to reach the growing block.
        if (compression != COMPRESSION_NONE)
            QVERIFY(QFile(path).size() * 16 < pixels.size()); // the block grows as rows decode
        TiffData d;
        QVERIFY(d.load(path));
        QCOMPARE(d.rows.size(), h);
        // Addresses are compared as numbers, since the rows are untyped pointers. Row y must start
        // y * scanlineSize bytes after the first, also once the block has moved.
        const quintptr first = quintptr(d.rows[0]);
        for (int y = 0; y < h; ++y)
            QCOMPARE(quintptr(d.rows[y]), first + quintptr(y) * quintptr(d.scanlineSize));
        // A plain comparison keeps the 420000 pixels quick, and the failure message says which one
        // is wrong.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (d.pixel(x, y) != value(x, y))
                    QFAIL(qPrintable(QString("pixel %1, %2 is %3").arg(x).arg(y).arg(d.pixel(x, y))));
        QCOMPARE(d.min, 0.0);
        QCOMPARE(d.max, 257.0 * 255);
    }

    void imFiles_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<int>("type");
        // A comment without the BytesPerPixel key means 2 bytes per pixel.
        QTest::newRow("no key, 16-bit") << QByteArray("Exposure=1.5,Gain=2") << int(TiffData::U16);
        QTest::newRow("2 bytes") << QByteArray("BytesPerPixel=2,X=1") << int(TiffData::U16);
        QTest::newRow("4 bytes") << QByteArray("A=b,BytesPerPixel=4") << int(TiffData::U32);
    }
    void imFiles()
    {
        QFETCH(QByteArray, comment);
        QFETCH(int, type);
        // 65535 is the largest 16-bit value, and 4000000000 would turn negative if read as a
        // signed 32-bit number.
        const QVector<quint32> v = {7, 65535, 3, 70000, 0, 4000000000u};
        const bool wide = type == TiffData::U32;
        QVector<quint32> stored = v;
        if (!wide)
            for (quint32& p : stored)
                p &= 0xffff;
        // leValues() cuts the wide values just as the mask above does, so stored matches what the
        // 16-bit file holds.
        const QByteArray pixels = wide ? leValues<quint32>(v) : leValues<quint16>(v);
        TiffData d;
        const QString path = file("a.img", imFile(3, 2, comment, pixels));
        // The result is where the pixels begin: the fixed 64 bytes plus the comment.
        QCOMPARE(d.readImgHeader(path), 64 + comment.size());
        QVERIFY(d.load(path));
        QCOMPARE(d.fileName, path);
        QCOMPARE(d.pixelType, type);
        QCOMPARE(d.bytesPerPixel, quint16(wide ? 4 : 2));
        QCOMPARE(d.width, 3);
        QCOMPARE(d.height, 2);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(d.pixel(i % 3, i / 3), double(stored[i]));
        QCOMPARE(d.min, 0.0);
        QCOMPARE(d.max, wide ? 4000000000.0 : 65535.0);
    }

    void textImage()
    {
        QByteArray body;
        const QStringList values = {"-0.2", "0.004", "1", "abc", "0.5"};
        // x runs through 0 to 9 within each y, and the five values repeat: pixel (4, 2) is i = 24,
        // which takes "0.5".
        for (int i = 0; i < 30; ++i)
            body += QString("%1 %2 %3\n").arg(i % 10).arg(i / 10).arg(values[i % 5]).toLatin1();
        // The width is 20 - 10 = 10. The height is 8 - 5.9 = 2.1 and counts as 3, as a started row
        // needs a whole one.
        const QString path = file("ct.dat", ctHeader("10", "20", "5.9", "8") + "# COMMENT x y\n" + body);
        TiffData d;
        // The result counts the header lines: the magic line, four ranges and the comment.
        QCOMPARE(d.readCTImgHeader(path), 6);
        QVERIFY(d.load(path));
        QCOMPARE(d.fileName, path);
        QCOMPARE(d.pixelType, int(TiffData::Float));
        QCOMPARE(d.width, 10);
        QCOMPARE(d.height, 3);
        QCOMPARE(d.pixel(0, 0), 0.0);  // -0.2 * 500 is negative
        QCOMPARE(d.pixel(1, 0), 2.0);  // 0.004 * 500
        QCOMPARE(d.pixel(2, 0), 500.0);
        QCOMPARE(d.pixel(3, 0), 0.0);  // not a number
        QCOMPARE(d.pixel(4, 2), 250.0);
        QCOMPARE(d.min, 0.0);
        QCOMPARE(d.max, 500.0);
    }

    void textImageHeaders_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Keys are found in any case, and a colon serves as well as an equals sign. RANGE_Y0 is
        // missing and counts as 0, so the height is 2.
        QTest::newRow("lower-case keys")
            << QByteArray("#BQWZ-CTImg\n# range_x0 : 1\n# Range_X1 : 3\n# range_y1 : 2\n")
            << 4 << 2 << 2;
        // The width is 3 - 0: the line with the key joined to its hash sets no start value, though
        // it is counted among the 4 header lines.
        QTest::newRow("key inside the first item")
            << QByteArray("#BQWZ-CTImg\n#RANGE_X0 x 1\n# RANGE_X1 = 3\n# RANGE_Y1 = 1\n") << 4 << 3 << 1;
        // The height stands below the empty line and is not seen, so the image has no rows and is
        // refused.
        QTest::newRow("empty line ends the header")
            << QByteArray("#BQWZ-CTImg\n# RANGE_X1 = 2\n\n# RANGE_Y1 = 1\n") << -1 << 0 << 0;
        QTest::newRow("zero width")
            << ctHeader("4", "4", "0", "3") << -1 << 0 << 0;
        QTest::newRow("negative height")
            << ctHeader("0", "4", "3", "0") << -1 << 0 << 0;
        QTest::newRow("tiny file claiming 100000 x 100000")
            << ctHeader("0", "100000", "0", "100000") << -1 << 0 << 0;
        // Such a width must be caught while it is still a double, because converting it to an
        // integer would be undefined.
        QTest::newRow("values beyond any integer")
            << ctHeader("-1e300", "1e300", "0", "2") << -1 << 0 << 0;
    }
    void textImageHeaders()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(int, height);
        TiffData d;
        // The line breaks form an empty body, long enough for the small sizes claimed to pass the
        // check against the file's length.
        const QString path = file("h.dat", header + QByteArray(64, '\n'));
        QCOMPARE(d.readCTImgHeader(path), count);
        QCOMPARE(d.width, width);
        QCOMPARE(d.height, height);
        // load() must agree with the header reader: it succeeds exactly where the header was
        // accepted.
        QCOMPARE(d.load(path), count >= 0);
        QCOMPARE(d.rows.size(), height);
    }

    void textImageEndsEarly()
    {
        // The header claims 3 x 2 pixels but only two are listed. The others stay 0, so the sum
        // over the whole image is 1 + 2 = 3.
        const QString path = file("short.dat", ctHeader("0", "3", "0", "2") + "0 0 0.002\n1 0 0.004\n");
        TiffData d;
        QVERIFY(d.load(path));
        QCOMPARE(d.pixel(0, 0), 1.0);
        QCOMPARE(d.pixel(1, 0), 2.0);
        QCOMPARE(d.sumAround(1, 1, 1, 1), 3.0);
    }

    void recognition_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("message");
        const QByteArray ct = ctHeader("0", "1", "0", "1") + "0 0 1\n";
        // Starts like a TIFF but is too short to be looked at. The length is given because of the
        // zero byte inside.
        QTest::newRow("14 bytes") << QByteArray("II*\0 shortfile", 14) << false
                                  << "Error on reading file (1) %1";
        // mid(16) drops the usual first line. Only the start of the magic has to match, so a
        // longer word there still loads.
        QTest::newRow("magic with more text") << QByteArray("#BQWZ-CTImgVer2\n") + ct.mid(16) << true << "";
        // The magic must stand at the very first byte.
        QTest::newRow("blank before magic") << " " + ct << false << "";
        QTest::newRow("unknown") << QByteArray("P5 2 2 255 ....\n") << false << "";
    }
    void recognition()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        QFETCH(QString, message);
        const QString path = file("rec.bin", bytes);
        if (!message.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(message.arg(path)));
        TiffData d;
        QCOMPARE(d.load(path), loads);
        QCOMPARE(d.rows.isEmpty(), !loads);
    }

    void missingFile()
    {
        const QString path = dir.filePath("nothing.tif");
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Can not open (1) " + path));
        TiffData d;
        QVERIFY(!d.load(path));
    }

    // Headers that claim more than the file holds, or sizes that cannot be read,
    // are refused before any row is allocated.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("messages");
        // Twelve bytes in all, which would exactly fill a 3 x 2 image of 16 bits or a 3 x 1 image
        // of 32 bits.
        const QByteArray six = leValues<quint16>({1, 2, 3, 4, 5, 6});
        QTest::newRow("IM one byte short")
            << imFile(3, 2, "BytesPerPixel=2", six.left(11))
            << QStringList{"invalid file size. expected (h,w) =  2 3", "Error on reading (3) %1"};
        QTest::newRow("IM 32-bit one byte short")
            << imFile(3, 1, "BytesPerPixel=4", six.left(11))
            << QStringList{"invalid file size. expected (h,w) =  1 3", "Error on reading (2) %1"};
        // At 4 bytes per pixel this size goes beyond 32-bit arithmetic, so it must not wrap round
        // to something small that seems to fit.
        QTest::newRow("IM claims 65535 x 65535")
            << imFile(65535, 65535, "BytesPerPixel=4", six)
            << QStringList{"Cannot read IM file %1: 65535 x 65535 pixels are more than this program reads"};
        // 240 million pixels pass the limit on size, so it is the file's length that refuses this
        // one. The 400 million of the large TIFF below do not pass.
        QTest::newRow("IM claims 30000 x 8000")
            << imFile(30000, 8000, "", six)
            << QStringList{"invalid file size. expected (h,w) =  8000 30000", "Error on reading (3) %1"};
        // Bytes 2 and 3 hold the comment length; 65535 puts the start of the pixels far behind the
        // end of the file.
        QTest::newRow("IM comment longer than the file")
            << imFile(3, 2, "", six).replace(2, 2, QByteArray("\xff\xff", 2))
            << QStringList{"invalid file size. expected (h,w) =  2 3", "Error on reading (3) %1"};
        QTest::newRow("IM zero width")
            << imFile(0, 2, "", six)
            << QStringList{"Cannot read IM file %1: the image has no pixels (0 x 2)"};
        QTest::newRow("IM zero height")
            << imFile(3, 0, "", six)
            << QStringList{"Cannot read IM file %1: the image has no pixels (3 x 0)"};
        // The 24 bytes given are more than the 18 needed, so length cannot be the reason for
        // refusing.
        QTest::newRow("IM 3 bytes per pixel")
            << imFile(3, 2, "BytesPerPixel=3,", six + six)
            << QStringList{"Cannot read IM file %1: 3 bytes per pixel are not supported"};
        QTest::newRow("IM bytes per pixel not a number")
            << imFile(3, 2, "BytesPerPixel=two", six)
            << QStringList{"Cannot read IM file %1: 0 bytes per pixel are not supported"};
        // 65540 does not fit in 16 bits and must not wrap round to 4. The 24 bytes would be just
        // enough for 4 bytes per pixel, so the file would then load.
        QTest::newRow("IM bytes per pixel 65540")
            << imFile(3, 2, "BytesPerPixel=65540", six + six)
            << QStringList{"Cannot read IM file %1: 0 bytes per pixel are not supported"};
        QTest::newRow("TIFF claims 20000 x 20000")
            << craftTiff(20000, 20000, six)
            << QStringList{"Cannot read TIFF %1: 20000 x 20000 pixels are more than this program reads"};
        QTest::newRow("TIFF claims 12000 x 12000")
            << craftTiff(12000, 12000, six)
            << QStringList{"Cannot read TIFF %1: the file is too short for 12000 x 12000 pixels"};
        QTest::newRow("text image claims 100000 x 100000")
            << ctHeader("0", "100000", "0", "100000") + "0 0 1\n"
            << QStringList{"Cannot read text image %1: 100000 x 100000 pixels do not fit in its %size "
                           "bytes or are more than this program reads"};
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        const QString path = file("bad.bin", bytes);
        // A file may print more than one message, and all of them are announced before the load.
        // The placeholders take the real length and path, which are known only here.
        for (const QString& m : messages)
            QTest::ignoreMessage(QtDebugMsg,
                                 qPrintable(QString(m)
                                                .replace("%size", QString::number(bytes.size()))
                                                .replace("%1", path)));
        TiffData d;
        QVERIFY(!d.load(path));
        QVERIFY(d.rows.isEmpty());
        // After a refusal the record must answer like an empty one, whatever width and height the
        // header had claimed.
        QCOMPARE(d.pixel(0, 0), 0.0);
        QCOMPARE(d.sumAround(1, 1, 1, 1), 0.0);
    }

    void shortImHeader()
    {
        const QString path = file("im8.img", "IM\x04\0\x03\0\x02\0");
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Error on reading (4) " + path));
        TiffData d;
        // 0 means that the header could not be read; a good one gives at least 64.
        QCOMPARE(d.readImgHeader(path), 0);
        QVERIFY(!d.loadImg(path));
    }

    void reloadReplacesRows()
    {
        // A record read twice holds only the second image, freed as its own kind.
        const QString tif = dir.filePath("re.tif");
        QVERIFY(writeTiff(tif, 3, 2));
        const QString im = file("re.img", imFile(2, 1, "BytesPerPixel=4", leValues<quint32>({9, 8})));
        TiffData d;
        QVERIFY(d.load(tif));
        // The old rows have to be freed by the kind they were read as, before the new kind
        // replaces it: the first image came through libtiff, the second did not.
        QVERIFY(d.load(im));
        QCOMPARE(d.rows.size(), 1);
        QCOMPARE(d.pixelType, int(TiffData::U32));
        // The range starts again as well: the TIFF's values run from 258 to 1341, so a kept
        // maximum would still be 1341.
        QCOMPARE(d.min, 8.0);
        QCOMPARE(d.max, 9.0);
    }
};

QTEST_GUILESS_MAIN(TestTiffData)
#include "tst_TiffData.moc"
