#include "core/TiffData.h"

#include "core/ColorBarSeam.h"
#include "core/EnergyIndex.h"
#include "core/Globals.h"
#include "core/TextLine.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QtEndian>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

TiffData::~TiffData()
{
    clear();
}

void TiffData::freeRows()
{
    if (pixelBlock) { // the rows lie in one block of the reader's
        std::free(pixelBlock);
        pixelBlock = nullptr;
        rows.clear();
        return;
    }
    for (void* row : rows) {
        switch (pixelType) {
        case TiffU16: _TIFFfree(row); break;
        case U16: delete[] static_cast<quint16*>(row); break;
        case U32: delete[] static_cast<quint32*>(row); break;
        case Float: delete[] static_cast<float*>(row); break;
        default: break;
        }
    }
    rows.clear();
}

void TiffData::clear()
{
    freeRows();
    dropImage();
}

void TiffData::dropImage()
{
    delete img;
    img = nullptr;
    delete[] imgBuf;
    imgBuf = nullptr;
}

// Every read starts from an empty record: rows of an earlier read would otherwise be
// mixed with the new ones and freed with the wrong allocator.
void TiffData::startRead()
{
    clear();
    pixelType = None;
    min = DBL_MAX;
    max = DBL_MIN;
}

double TiffData::pixel(int x, int y) const
{
    const qint64 sx = qint64(x) - xShift;
    const qint64 sy = qint64(y) - yShift;
    if (sx < 0 || sx >= width || sy < 0 || sy >= height || sy >= rows.size())
        return 0;
    const void* row = rows[int(sy)];
    switch (pixelType) {
    case TiffU16:
    case U16: return static_cast<const quint16*>(row)[sx];
    case U32: return static_cast<const quint32*>(row)[sx];
    case Float: return static_cast<const float*>(row)[sx];
    default: return 0;
    }
}

namespace {

// Smallest and largest value of a row, written as a plain loop so that the compiler
// turns it into vector instructions: loading a stack scans every pixel once.
template <typename T> void rowRange(const T* row, int n, T& lo, T& hi)
{
    T a = row[0], b = row[0];
    for (int x = 1; x < n; ++x) {
        a = row[x] < a ? row[x] : a;
        b = row[x] > b ? row[x] : b;
    }
    lo = a;
    hi = b;
}

// For 16-bit pixels the scan runs on values with their top bit flipped, read as signed:
// the order stays the same, and signed 16-bit min and max are the vector instructions
// every x86-64 processor has.
void rowRange(const quint16* row, int n, quint16& lo, quint16& hi)
{
    qint16 a = qint16(row[0] ^ 0x8000), b = a;
    for (int x = 1; x < n; ++x) {
        const qint16 v = qint16(row[x] ^ 0x8000);
        a = v < a ? v : a;
        b = v > b ? v : b;
    }
    lo = quint16(a) ^ 0x8000;
    hi = quint16(b) ^ 0x8000;
}

template <typename T, typename Acc>
double sumRows(const QVector<void*>& rows, qint64 x0, qint64 x1, qint64 y0, qint64 y1)
{
    Acc s = 0;
    for (qint64 y = y0; y <= y1; ++y) {
        const T* r = static_cast<const T*>(rows[int(y)]);
        for (qint64 x = x0; x <= x1; ++x)
            s += r[x];
    }
    return double(s);
}

} // namespace

double TiffData::sumAround(int x, int y, int rx, int ry) const
{
    // The box is clipped to the file's pixels once, so the sum reads the rows directly.
    const qint64 ax = std::llabs(qint64(rx));
    const qint64 ay = std::llabs(qint64(ry));
    const qint64 lastRow = std::min<qint64>(height, rows.size()) - 1;
    const qint64 x0 = std::max<qint64>(qint64(x) - ax - xShift, 0);
    const qint64 x1 = std::min<qint64>(qint64(x) + ax - xShift, qint64(width) - 1);
    const qint64 y0 = std::max<qint64>(qint64(y) - ay - yShift, 0);
    const qint64 y1 = std::min<qint64>(qint64(y) + ay - yShift, lastRow);
    if (x0 > x1 || y0 > y1)
        return 0;
    switch (pixelType) {
    case TiffU16:
    case U16: return sumRows<quint16, quint64>(rows, x0, x1, y0, y1);
    case U32: return sumRows<quint32, quint64>(rows, x0, x1, y0, y1);
    case Float: return sumRows<float, double>(rows, x0, x1, y0, y1);
    default: return 0;
    }
}

void TiffData::makeImage()
{
    delete img;
    img = nullptr;
    delete[] imgBuf;
    imgBuf = newImageBuffer(format, width, height);
    if (!imgBuf)
        return;
    const int bpl = bytesPerLine(format, width);
    const double range = max - min;
    const int n = std::min(height, int(rows.size()));
    if (pixelType == TiffU16 || pixelType == U16) {
        renderU16(bpl, n);
        img = newQImageOnBuffer(format, imgBuf, width, height);
        return;
    }
    for (int y = 0; y < n; ++y) {
        unsigned char* dst = imgBuf + qint64(y) * bpl;
        for (int x = 0; x < width; ++x) {
            // The bar writes the bytes of its own format; a record keeps one byte.
            unsigned char px[4];
            colorBarPutPixel(globalCBar, (pixel(x, y) - min) / range, px);
            dst[x] = px[0];
        }
    }
    img = newQImageOnBuffer(format, imgBuf, width, height);
}

// A 16-bit image has at most 65536 values and usually a million pixels or more: each
// value of the record's range goes through the colour bar once, and the pixels take
// their byte from that table. The bytes are exactly those of one call per pixel.
void TiffData::renderU16(int bpl, int n)
{
    const double lowest = min;
    const double range = max - min;
    auto byteOf = [lowest, range](double v) {
        unsigned char px[4];
        colorBarPutPixel(globalCBar, (v - lowest) / range, px);
        return px[0];
    };
    const int lo = min > 0 ? int(std::min(std::ceil(min), 65536.0)) : 0;
    const int hi = max < 65535 ? int(std::max(std::floor(max), -1.0)) : 65535;
    std::vector<unsigned char> lut(size_t(std::max(hi - lo + 1, 0)));
    for (size_t k = 0; k < lut.size(); ++k)
        lut[k] = byteOf(double(lo + int(k)));
    const unsigned char outside = byteOf(0); // pixels shifted in from beyond the image
    const unsigned span = unsigned(lut.size());
    if (span == 0)
        lut.push_back(outside); // never read: keeps the table's first entry addressable
    const unsigned char* const table = lut.data();
    // Columns x0 .. x1 - 1 show file pixels; the others lie beyond the shifted image.
    const int x0 = int(std::clamp<qint64>(xShift, 0, width));
    const int x1 = int(std::clamp<qint64>(qint64(width) + xShift, 0, width));
    const int dx = xShift;
    for (int y = 0; y < n; ++y) {
        unsigned char* const dst = imgBuf + qint64(y) * bpl;
        const qint64 sy = qint64(y) - yShift;
        if (sy < 0 || sy >= height || sy >= rows.size() || x0 >= x1) {
            std::memset(dst, outside, size_t(width));
            continue;
        }
        std::memset(dst, outside, size_t(x0));
        std::memset(dst + x1, outside, size_t(width - x1));
        const quint16* const src = static_cast<const quint16*>(rows[int(sy)]);
        bool beyondTable = false;
        for (int x = x0; x < x1; ++x) {
            const unsigned idx = unsigned(int(src[x - dx]) - lo);
            const bool in = idx < span;
            beyondTable |= !in;
            dst[x] = table[in ? idx : 0];
        }
        if (beyondTable) // values outside the record's own range: one call each
            for (int x = x0; x < x1; ++x)
                if (unsigned(int(src[x - dx]) - lo) >= span)
                    dst[x] = byteOf(src[x - dx]);
    }
}

void TiffData::setCBarRange()
{
    if (cbar)
        colorBarShowRange(cbar, min, max);
}

double sumAtEnergy(QVector<TiffData*>& stack, double E, int x, int y, int rx, int ry)
{
    const int n = stack.size();
    if (n < 1)
        return 1.0;
    if (n == 1)
        return stack[0]->sumAround(x, y, rx, ry);
    // The stack is in load order, which need not be ascending in energy (a scan taken
    // downwards, or an added selection): the bracketing images are found by energy.
    auto below = [&](int a, int b) {
        return stack[a]->energy < stack[b]->energy || (stack[a]->energy == stack[b]->energy && a < b);
    };
    int lo = -1, hi = -1;
    for (int i = 0; i < n; ++i) {
        if (stack[i]->energy <= E) {
            if (lo < 0 || below(lo, i))
                lo = i;
        } else if (hi < 0 || below(i, hi)) {
            hi = i;
        }
    }
    if (lo < 0) { // below every image: extrapolate from the two lowest
        lo = hi;
        hi = -1;
        for (int i = 0; i < n; ++i)
            if (i != lo && (hi < 0 || below(i, hi)))
                hi = i;
    } else if (hi < 0) { // at or above every image: from the two highest
        hi = lo;
        lo = -1;
        for (int i = 0; i < n; ++i)
            if (i != hi && (lo < 0 || below(lo, i)))
                lo = i;
    }
    return linearInterpolate(E, stack[lo]->energy, stack[lo]->sumAround(x, y, rx, ry),
                             stack[hi]->energy, stack[hi]->sumAround(x, y, rx, ry));
}

double sumAtEnergy(const QVector<TiffData*>& stack, const EnergyIndex& index, double E, int x,
                   int y, int rx, int ry)
{
    const int n = stack.size();
    if (!index.fits(stack))
        return sumAtEnergy(const_cast<QVector<TiffData*>&>(stack), E, x, y, rx, ry);
    if (n < 1)
        return 1.0;
    if (n == 1)
        return stack[0]->sumAround(x, y, rx, ry);
    // The same two images as the search above finds.
    int l = 0, h = 0;
    index.around(E, l, h);
    const TiffData* lo = stack[l];
    const TiffData* hi = stack[h];
    return linearInterpolate(E, lo->energy, lo->sumAround(x, y, rx, ry), hi->energy,
                             hi->sumAround(x, y, rx, ry));
}

void deleteTiffDataList(QVector<TiffData*>& list)
{
    for (TiffData* d : list)
        delete d;
    list.clear();
}

// ---- Readers ---------------------------------------------------------------------

namespace {

// The most one byte of a strip can decode to, for the compressions whose limit is
// known; 0 for the others. A header that claims more pixels than the whole file could
// decode to is refused before any row is allocated.
qint64 decodedPerByte(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64; // a run of 128 bytes is written in two
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return 1032; // deflate's limit: 258 bytes in 2 bits
    // Each code takes at least 9 bits and stands for one string of the decoder's table,
    // which holds at most 5119 entries, each a byte longer than the one it extends.
    case COMPRESSION_LZW: return 5119 * 8 / 9 + 1;
    default: return 0;
    }
}

// What a row costs besides its pixels: its pointer in the record's list and the
// allocator's bookkeeping. Millions of rows of a pixel or two cost far more than their
// pixels, so the memory a TIFF may claim counts them: at most that of the largest image
// read, 16384 rows of 16384 pixels.
constexpr qint64 rowOverhead = 32;
constexpr qint64 maxTiffBytes = qint64(16384) * (16384 * 2 + rowOverhead);

} // namespace


bool TiffData::load(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Can not open (1)" << name;
        return false;
    }
    QByteArray head = f.read(15);
    f.close();
    if (head.size() < 15) {
        qDebug().noquote() << "Error on reading file (1)" << name;
        return false;
    }
    if (head.startsWith("II") || head.startsWith("MM"))
        return loadTiff(name);
    if (head.startsWith("IM"))
        return loadImg(name);
    const int zero = head.indexOf('\0');
    if (zero >= 0)
        head.truncate(zero);
    if (head.startsWith("#BQWZ-CTImg"))
        return loadCTImg(name);
    return false;
}

bool TiffData::loadTiff(const QString& name)
{
    startRead();
    TIFF* tif = TIFFOpen(QFile::encodeName(name).constData(), "r");
    if (!tif)
        return false;
    fileName = name;
    auto refuse = [&](const QString& why) {
        qDebug().noquote() << QString("Cannot read TIFF %1: %2").arg(name, why);
        TIFFClose(tif);
        freeRows();
        pixelType = None;
        return false;
    };

    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    uint16_t bits = 0, samples = 0, sampleFormat = 0, compression = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);

    // Only one unsigned 16-bit sample per pixel in strips is read; anything else
    // would be misread as such samples.
    if (TIFFIsTiled(tif))
        return refuse("tiled images are not supported");
    if (samples != 1)
        return refuse(QString("%1 samples per pixel are not supported").arg(samples));
    if (bits != 16)
        return refuse(QString("%1-bit samples are not supported").arg(bits));
    if (sampleFormat != SAMPLEFORMAT_UINT)
        return refuse("only unsigned integer samples are supported");
    const QString tooMany = QString("%1 x %2 pixels are more than this program reads").arg(w).arg(h);
    if (qint64(w) * h > maxPixels)
        return refuse(tooMany);
    const qint64 lineSize = qint64(TIFFScanlineSize64(tif));
    if (h > 0 && (w < 1 || lineSize < 2 * qint64(w)))
        return refuse(QString("a row of %1 bytes cannot hold %2 pixels").arg(lineSize).arg(w));
    // A compressed file decodes to a bounded multiple of its size; a header that claims
    // more is not believed, however few bytes its strips hold.
    const qint64 perByte = decodedPerByte(compression);
    if (perByte > 0 && lineSize * h > QFile(name).size() * perByte)
        return refuse(QString("the file is too short for %1 x %2 pixels").arg(w).arg(h));
    if (qint64(h) * (lineSize + rowOverhead) > maxTiffBytes)
        return refuse(tooMany);

    width = int(w);
    height = int(h);
    scanlineSize = int(lineSize);
    pixelType = TiffU16;
    // The rows share one block. An uncompressed file already holds every byte the block
    // takes (checked above); for a compressed one the block starts at what the file's
    // size can vouch for and grows only as rows really decode, so a header alone never
    // allocates more than the file could fill: a file whose data ends early fails at its
    // first missing row. Each row is written whole by the decoder or the load fails, so
    // the block needs no clearing.
    const qint64 total = lineSize * h;
    qint64 capacity = total;
    if (compression != COMPRESSION_NONE)
        capacity = std::min(total, std::max(QFile(name).size() * 16, lineSize));
    try {
        if (h > 0 && !growBlock(size_t(capacity)))
            return refuse(QString("not enough memory for %1 x %2 pixels").arg(w).arg(h));
        if (compression == COMPRESSION_NONE)
            rows.reserve(height);
        for (int r = 0; r < height; ++r) {
            const qint64 offset = lineSize * r;
            if (offset + lineSize > capacity) {
                capacity = std::min(total, std::max(2 * capacity, offset + lineSize));
                if (!growBlock(size_t(capacity)))
                    return refuse(QString("not enough memory for %1 x %2 pixels").arg(w).arg(h));
            }
            auto* buf = reinterpret_cast<quint16*>(static_cast<char*>(pixelBlock) + offset);
            if (TIFFReadScanline(tif, buf, uint32_t(r), 0) < 0)
                return refuse(QString("row %1 could not be read").arg(r));
            rows.append(buf);
            if (width > 0) {
                quint16 lo, hi;
                rowRange(buf, width, lo, hi);
                widenRange(lo);
                widenRange(hi);
            }
        }
    } catch (const std::bad_alloc&) {
        return refuse(QString("not enough memory for %1 x %2 pixels").arg(w).arg(h));
    }
    TIFFClose(tif);
    return true;
}

bool TiffData::growBlock(size_t bytes)
{
    void* grown = std::realloc(pixelBlock, bytes);
    if (!grown)
        return false; // the old block stays owned and is freed with the record
    pixelBlock = grown;
    // Rows decoded so far move with the block.
    for (int r = 0; r < rows.size(); ++r)
        rows[r] = static_cast<char*>(grown) + qint64(scanlineSize) * r;
    return true;
}

int TiffData::readImgHeader(const QString& name)
{
    width = height = 0;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Can not open" << name << "[" << int(f.error()) << "]";
        return 0;
    }
    const QByteArray head = f.read(10);
    f.close();
    if (head.size() < 10) {
        qDebug().noquote() << "Error on reading (4)" << name;
        return 0;
    }
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Can not open" << name;
        return 0;
    }
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const int commentLength = qFromLittleEndian<quint16>(h + 2);
    QByteArray comment;
    if (f.seek(64))
        comment = f.read(commentLength);
    // A value that is not a number, or does not fit, is 0.
    bytesPerPixel = headerValue(comment, "BytesPerPixel=", ',', "2").toUShort();
    width = qFromLittleEndian<quint16>(h + 4);
    height = qFromLittleEndian<quint16>(h + 6);
    f.close();
    return 64 + commentLength;
}

bool TiffData::loadImg(const QString& name)
{
    startRead();
    const int p = readImgHeader(name);
    if (p < 1)
        return false;
    fileName = name;
    auto refuse = [&](const QString& why) {
        qDebug().noquote() << QString("Cannot read IM file %1: %2").arg(name, why);
        return false;
    };
    if (bytesPerPixel != 2 && bytesPerPixel != 4)
        return refuse(QString("%1 bytes per pixel are not supported").arg(bytesPerPixel));
    if (width < 1 || height < 1)
        return refuse(QString("the image has no pixels (%1 x %2)").arg(width).arg(height));
    if (qint64(width) * height > maxPixels)
        return refuse(QString("%1 x %2 pixels are more than this program reads").arg(width).arg(height));

    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Can not open (2)" << name;
        return false;
    }
    const bool wide = bytesPerPixel == 4;
    const char* readError = wide ? "Error on reading (2)" : "Error on reading (3)";
    auto shortFile = [&] {
        qDebug().noquote() << "invalid file size. expected (h,w) = " << height << width;
        qDebug().noquote() << readError << name;
        f.close();
        freeRows();
        pixelType = None;
        return false;
    };
    // The whole image must be in the file before any row is allocated.
    const qint64 rowBytes = qint64(width) * bytesPerPixel;
    if (f.size() < p + rowBytes * height || !f.seek(p))
        return shortFile();

    pixelType = wide ? U32 : U16;
    try {
        rows.reserve(height);
        for (int r = 0; r < height; ++r) {
            rows.append(nullptr); // the list grows first, so no row is ever left unowned
            if (wide) {
                auto* row = new quint32[width];
                rows.last() = row;
                if (f.read(reinterpret_cast<char*>(row), rowBytes) != rowBytes)
                    return shortFile();
                qFromLittleEndian<quint32>(row, width, row);
                quint32 lo, hi;
                rowRange(row, width, lo, hi);
                widenRange(lo);
                widenRange(hi);
            } else {
                auto* row = new quint16[width];
                rows.last() = row;
                if (f.read(reinterpret_cast<char*>(row), rowBytes) != rowBytes)
                    return shortFile();
                qFromLittleEndian<quint16>(row, width, row);
                quint16 lo, hi;
                rowRange(row, width, lo, hi);
                widenRange(lo);
                widenRange(hi);
            }
        }
    } catch (const std::bad_alloc&) {
        freeRows();
        pixelType = None;
        return refuse(QString("not enough memory for %1 x %2 pixels").arg(width).arg(height));
    }
    f.close();
    return true;
}

namespace {

// The integer part of a header value; text that is not a number gives 0. Kept in
// 64 bits and bounded, so a huge value cannot overflow the size computed from it.
qint64 integerPart(const QString& text)
{
    const double v = std::trunc(text.toDouble());
    if (std::isnan(v))
        return 0;
    constexpr double bound = 4e18;
    return qint64(std::max(-bound, std::min(bound, v)));
}

// The three items of a text-image line.
void items3(const QString& line, QString& a, QString& b, QString& c)
{
    nextItem(nextItem(nextItem(line, a), b), c);
}

} // namespace

int TiffData::readCTImgHeader(const QString& name)
{
    width = height = 0;
    int count = 0;
    qint64 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Can not open" << name << "[" << int(f.error()) << "]";
        return -1;
    }
    const qint64 fileSize = f.size();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        QString item0, item1, item2, item3;
        nextItem(nextItem(nextItem(nextItem(line, item0), item1), item2), item3);
        if (!item0.startsWith('#'))
            break;
        qDebug().noquote() << "ksv" << item1 << item2 << item3;
        const QString key = item1.toUpper();
        if (key == "RANGE_X0")
            x0 = integerPart(item3);
        else if (key == "RANGE_X1")
            x1 = integerPart(item3);
        else if (key == "RANGE_Y0")
            y0 = integerPart(item3);
        else if (key == "RANGE_Y1")
            y1 = integerPart(item3);
        ++count;
    }
    f.close();
    const qint64 w = x1 - x0;
    const qint64 h = y1 - y0;
    qDebug().noquote() << "rrr" << x0 << x1 << y0 << y1 << w << h;
    if (w < 1 || h < 1)
        return -1;
    // Each pixel needs a line of its own, so a file holds fewer pixels than bytes;
    // a header claiming more is refused before the rows are made.
    if (w > maxPixels || h > maxPixels || w * h > maxPixels || w * h > fileSize) {
        qDebug().noquote() << QString("Cannot read text image %1: %2 x %3 pixels do not fit in "
                                      "its %4 bytes or are more than this program reads")
                                  .arg(name).arg(w).arg(h).arg(fileSize);
        return -1;
    }
    width = int(w);
    height = int(h);
    pixelType = Float;
    return count;
}

bool TiffData::loadCTImg(const QString& name)
{
    startRead();
    const int n = readCTImgHeader(name);
    if (n < 0)
        return false;
    fileName = name;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Can not open (2)" << name;
        return false;
    }
    QTextStream in(&f);
    for (int i = 0; i < n; ++i)
        in.readLine();
    pixelType = Float;
    QString a, b, c;
    try {
        rows.reserve(height);
        for (int r = 0; r < height; ++r) {
            rows.append(nullptr); // the list grows first, so no row is ever left unowned
            auto* row = new float[width];
            rows.last() = row;
            for (int x = 0; x < width; ++x) {
                // Past the end of the file every line is empty and its pixel 0.
                items3(in.readLine(), a, b, c);
                double v = c.toDouble() * 500.0;
                if (v < 0)
                    v = 0;
                row[x] = float(v);
                widenRange(row[x]);
            }
        }
    } catch (const std::bad_alloc&) {
        freeRows();
        pixelType = None;
        qDebug().noquote() << QString("Cannot read text image %1: not enough memory for %2 x %3 pixels")
                                  .arg(name).arg(width).arg(height);
        return false;
    }
    f.close();
    return true;
}
