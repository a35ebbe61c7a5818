#include "core/TiffWriter.h"

#include <QFile>
#include <QSaveFile>

#include <tiffio.h>

#include <algorithm>
#include <vector>

namespace {

// The TIFF library writes through a QSaveFile: the image goes into a temporary file
// beside the target, which replaces the target only once it is complete. A write that
// fails leaves the user's earlier file of that name as it was.
QSaveFile* fileOf(thandle_t h)
{
    return static_cast<QSaveFile*>(h);
}

tmsize_t readProc(thandle_t, void*, tmsize_t)
{
    return -1; // the file is only written
}

tmsize_t writeProc(thandle_t h, void* buf, tmsize_t size)
{
    return tmsize_t(fileOf(h)->write(static_cast<const char*>(buf), qint64(size)));
}

toff_t seekProc(thandle_t h, toff_t off, int whence)
{
    QSaveFile* f = fileOf(h);
    qint64 to = qint64(off);
    if (whence == SEEK_CUR)
        to += f->pos();
    else if (whence == SEEK_END)
        to += f->size();
    if (to < 0 || !f->seek(to))
        return toff_t(-1);
    return toff_t(to);
}

int closeProc(thandle_t)
{
    return 0; // committed or cancelled by write()
}

toff_t sizeProc(thandle_t h)
{
    return toff_t(fileOf(h)->size());
}

int mapProc(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) {}

} // namespace

bool TiffWriter::write(const QString& fileName, int width, int height, const quint16* data)
{
    if (width < 1 || height < 1 || !data)
        return false;
    QSaveFile file(fileName);
    // Unbuffered: a write that fails shows at once, where the library can see it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    TIFF* tif = TIFFClientOpen(QFile::encodeName(fileName).constData(), "w", &file, readProc,
                               writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc);
    if (!tif)
        return false; // the QSaveFile discards its temporary file
    auto fail = [&] {
        TIFFClose(tif);
        file.cancelWriting();
        return false;
    };
    if (!TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width))
        || !TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height))
        || !TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE)
        || !TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK)
        || !TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(width))
        || !TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1)
        || !TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16)
        || !TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        || !TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT))
        return fail();
    uint32_t rps = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
    if (rps < 1)
        return fail();
    uint32_t strip = 0;
    for (qint64 r = 0; r < height; r += rps, ++strip) {
        const uint32_t n = uint32_t(std::min<qint64>(rps, height - r));
        const tmsize_t bytes = TIFFVStripSize(tif, n);
        // Uncompressed strips in the machine's byte order are written as they are.
        void* rowsOfStrip = const_cast<quint16*>(data + r * width);
        if (bytes <= 0 || TIFFWriteEncodedStrip(tif, strip, rowsOfStrip, bytes) < 0)
            return fail();
    }
    // The directory is written here; without it the file would not be an image.
    if (!TIFFFlush(tif))
        return fail();
    TIFFClose(tif);
    return file.commit();
}

bool TiffWriter::writeConst(const QString& fileName, int width, int height, quint16 value)
{
    if (width < 1 || height < 1)
        return false;
    std::vector<quint16> data(size_t(qint64(width) * height), value);
    return write(fileName, width, height, data.data());
}

bool TiffWriter::writeOnes(const QString& fileName, int width, int height)
{
    return writeConst(fileName, width, height, 1);
}

bool TiffWriter::writeZeros(const QString& fileName, int width, int height)
{
    return writeConst(fileName, width, height, 0);
}
