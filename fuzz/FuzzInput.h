#pragma once
// Shared by the fuzz targets. The readers take file names, so every input is written to
// a file of this process first. Messages of Qt and libtiff are dropped: they only slow
// the run down. checkRecord() aborts when a record breaks what its users rely on.

#include "core/Globals.h"
#include "core/TiffData.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fuzz {

inline void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

inline bool init()
{
    qInstallMessageHandler(quiet);
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    initColorTables();
    return true;
}

// The file this process reads its inputs from; removed when the process ends.
struct InputFile {
    QString path = QDir::temp().filePath(QString("kv-fuzz-%1.bin").arg(getpid()));
    ~InputFile() { QFile::remove(path); }
};

inline QString write(const uint8_t* data, size_t size)
{
    static const bool ready = init();
    static InputFile file;
    (void)ready;
    QFile f(file.path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    return file.path;
}

inline bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

inline void checkRecord(TiffData& d, bool ok)
{
    if (!ok) {
        check(d.rows.isEmpty());
        return;
    }
    check(d.rows.size() == d.height);
    check(d.width >= 0 && qint64(d.width) * d.height <= TiffData::maxPixels);
    const bool small = qint64(d.width) * d.height <= (1 << 20);
    std::vector<double> values;
    double sum = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const double v = d.pixel(x, y);
            check(std::isnan(v) || (d.min <= v && v <= d.max));
            sum += v;
            if (small)
                values.push_back(v);
        }
    if (d.width < 1 || d.height < 1 || !small)
        return;
    check(same(d.sumAround(d.width / 2, d.height / 2, d.width, d.height), sum));
    // A shift moves every pixel, and the box sums with it.
    d.xShift = 1;
    d.yShift = -2;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            check(same(d.pixel(x + 1, y - 2), values[size_t(y) * d.width + x]));
    check(d.pixel(0, 0) == 0);
    check(same(d.sumAround(d.width / 2 + 1, d.height / 2 - 2, d.width, d.height), sum));
    d.xShift = d.yShift = 0;
    d.makeImage();
    check(d.img && d.img->width() == d.width && d.img->height() == d.height);
}

} // namespace fuzz
