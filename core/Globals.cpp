/*
 * Keeps the program-wide display state and the small helpers for pixel lookup, image buffers, file
 * names and header text. The lookup tables are zero and the palette empty until initGlobals runs
 * initColorTables, so that call must precede rendering. Later calls to initGlobals do nothing. The
 * command-name setup may be registered before or after it and runs either way.
 */
#include "core/Globals.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstring>

ColorBar* globalCBar = nullptr;
int defaultImageFormat = kFormatGrayscale8;
// "C:", YEN SIGN, "Data", from its UTF-8 bytes; set again by initGlobals.
QString dataRoot = QString::fromUtf8("C:\xC2\xA5" "Data");
// This relies on dataRoot being defined above it, since globals in one file are initialised in
// order.
QString batchRoot = dataRoot;
bool showAnalyzer2Button = false;

QVector<QColor> colorPalette;
unsigned char greyLut[256];
// Three bytes per entry; entries 0 to 766 are filled and the last one stays zero.
unsigned char colorLut[768 * 3];

namespace {

// Index of a fraction scaled to n, truncated toward zero and clamped to [0, last]
// while still a double, so NaN and huge values never reach the integer conversion.
int lutIndex(double f, double scale, int last)
{
    const double v = f * scale;
    if (!(v > 0.0))
        return 0; // negative, zero or NaN
    if (v >= last)
        return last;
    return static_cast<int>(v);
}

// The data directory text "C:", YEN SIGN, "Data", built from its UTF-8 bytes.
QString defaultDataDirectory()
{
    return QString::fromUtf8("C:\xC2\xA5" "Data");
}

} // namespace

const unsigned char* greyLutOfFraction(double f)
{
    // 0.5 picks entry 128, while 1.0 scales to 256 and is clamped to 255.
    return greyLut + lutIndex(f, 256.0, 255);
}

const unsigned char* colorLutOfFraction(double f)
{
    // 0.5 picks entry 383, whose bytes are 255, 128, 0.
    return colorLut + 3 * lutIndex(f, 766.0, 766);
}

PixelWriter pixelWriterFor(int format)
{
    switch (format) {
    case kFormatRGB888: return colorLutOfFraction;
    case kFormatGrayscale8: return greyLutOfFraction;
    // Callers must check for null, which stands for a format without a writer.
    default: return nullptr;
    }
}

QColor paletteColor(int i)
{
    const int n = colorPalette.size();
    if (n == 0)
        return QColor(0, 0, 0);
    // The remainder of a negative i is negative: with 9 colours, -1 gives -1 and then wraps to 8.
    int k = i % n;
    if (k < 0)
        k += n;
    return colorPalette[k];
}

int roundUp4(int n)
{
    return (n + 3) / 4 * 4;
}

int bytesPerPixel(int format)
{
    return format == kFormatRGB888 ? 3 : 1;
}

int bytesPerLine(int format, int width)
{
    // An RGB row 5 pixels wide has 15 bytes and occupies 16. Buffer, image and row offsets must
    // all use this stride, or rows would shear.
    return roundUp4(width * bytesPerPixel(format));
}

unsigned char* newImageBuffer(int format, int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    const qint64 size = qint64(bytesPerLine(format, width)) * height;
    if (size < 1)
        return nullptr;
    auto* buf = new unsigned char[size];
    std::memset(buf, 0, size_t(size));
    return buf;
}

QImage* newQImageOnBuffer(int format, unsigned char* buffer, int width, int height)
{
    if (format != kFormatRGB888 && format != kFormatGrayscale8)
        return nullptr;
    // The image does not take ownership, so the buffer must outlive it and be freed by the caller.
    return new QImage(buffer, width, height, bytesPerLine(format, width),
                      static_cast<QImage::Format>(format));
}

double linearInterpolate(double x, double x1, double y1, double x2, double y2)
{
    // Equal x values would divide by zero, so the mean of both y values is used. An x outside the
    // two points is extrapolated.
    if (x1 == x2)
        return (y1 + y2) / 2;
    return (y2 - y1) / (x2 - x1) * (x - x1) + y1;
}

void debugLogWithTime(const QString& msg)
{
    qDebug().noquote() << msg
                       << QDateTime::currentDateTime().toString("yyMMdd hh:mm:ss.zzz");
}

QString withDefaultSuffix(const QString& fileName, const QString& suffix)
{
    const QFileInfo fi(fileName);
    // "scan" receives the default suffix, while "scan.txt" keeps its own. Only the last suffix is
    // split off, so dots within the name survive.
    const QString s = fi.suffix().isEmpty() ? suffix : fi.suffix();
    return QDir(fi.absolutePath()).absoluteFilePath(fi.completeBaseName() + "." + s);
}

QString insertNameTag(const QString& fileName, const QString& tag)
{
    const QFileInfo fi(fileName);
    return QDir(fi.absolutePath())
        .absoluteFilePath(fi.completeBaseName() + "-" + tag + "." + fi.suffix());
}

bool beginsWith(const QString& line, const QString& key)
{
    return line.startsWith(key, Qt::CaseSensitive);
}

QStringList valuesAfterKey(const QString& line, const QString& key)
{
    // The key is cut by length without being compared, so test with beginsWith first. Runs of
    // blanks collapse, and a line holding only the key yields one empty string, not an empty list.
    return line.mid(key.length()).simplified().split(' ', Qt::KeepEmptyParts);
}

QString headerValue(const QByteArray& header, const QString& key, char delimiter,
                    const QString& defaultValue)
{
    const QByteArray k = key.toLatin1();
    // The first occurrence wins. In "A=12;B=3" the key "A=" with delimiter ';' gives "12".
    const int at = header.indexOf(k);
    if (at < 0)
        return defaultValue;
    const int valueStart = at + k.size();
    const int end = header.indexOf(delimiter, at);
    // A delimiter inside the key itself cannot end the value before it starts.
    QByteArray value = (end < 0 || end < valueStart) ? header.mid(valueStart)
                                                      : header.mid(valueStart, end - valueStart);
    // Header fields can be padded with zero bytes, so the value ends at the first one.
    const int zero = value.indexOf('\0');
    if (zero >= 0)
        value.truncate(zero);
    return QString::fromLatin1(value);
}

QString withThousandsSep(QString number)
{
    // A sign stays in front of the digits instead of counting as one.
    const int start = (number.startsWith('-') || number.startsWith('+')) ? 1 : 0;
    int p = number.indexOf('.');
    if (p < 0)
        p = number.length();
    // Works leftwards from the decimal point: 1234567.89 becomes 1234,567.89 and then
    // 1,234,567.89. Counting from start keeps "-123" free of a comma.
    while (p - start > 3) {
        p -= 3;
        number.insert(p, ',');
    }
    return number;
}

void initColorTables()
{
    // Clearing first keeps a repeated call from doubling the palette. Such a call also detaches
    // the current colour bar below.
    colorPalette.clear();
    colorPalette << QColor(255, 0, 0) << QColor(0, 255, 0) << QColor(0, 0, 255)
                 << QColor(255, 200, 0) << QColor(255, 0, 200) << QColor(200, 255, 0)
                 << QColor(200, 0, 255) << QColor(0, 255, 200) << QColor(0, 200, 255);
    globalCBar = nullptr;
    for (int i = 0; i < 256; ++i)
        greyLut[i] = static_cast<unsigned char>(i);
    // The ramp runs from black through red and yellow to white, raising one channel at a time.
    // Entry 765 is already white and 766 repeats it.
    for (int k = 0; k <= 766; ++k) {
        unsigned char* e = colorLut + 3 * k;
        if (k <= 255) {
            e[0] = static_cast<unsigned char>(k); e[1] = 0; e[2] = 0;
        } else if (k <= 510) {
            e[0] = 255; e[1] = static_cast<unsigned char>(k - 255); e[2] = 0;
        } else if (k <= 765) {
            e[0] = 255; e[1] = 255; e[2] = static_cast<unsigned char>(k - 510);
        } else {
            e[0] = 255; e[1] = 255; e[2] = 255;
        }
    }
}

namespace {

CmdNamesSetup cmdNamesSetup = nullptr;
bool globalsDone = false;

} // namespace

void registerCmdNamesSetup(CmdNamesSetup setup)
{
    cmdNamesSetup = setup;
    // When initGlobals has already run, nothing else would call the setup, so it runs at once.
    if (globalsDone && cmdNamesSetup)
        cmdNamesSetup();
}

void initGlobals()
{
    if (globalsDone)
        return;
    // Set before the work, so a setup function that calls back into initGlobals returns
    // immediately instead of recursing.
    globalsDone = true;
    batchRoot = defaultDataDirectory();
    dataRoot = defaultDataDirectory();
    showAnalyzer2Button = false;
    initColorTables();
    if (cmdNamesSetup)
        cmdNamesSetup();
}
