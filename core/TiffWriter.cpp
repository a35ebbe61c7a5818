#include "core/TiffWriter.h"

#include <QFile>

#include <tiffio.h>

#include <algorithm>
#include <vector>

bool TiffWriter::write(const QString& fileName, int width, int height, const quint16* data)
{
    if (width < 1 || height < 1 || !data)
        return false;
    const bool existed = QFile::exists(fileName);
    // Through the file system's own encoding, so folder names outside Latin-1 work.
    TIFF* tif = TIFFOpen(QFile::encodeName(fileName).constData(), "w");
    if (!tif) {
        if (!existed)
            QFile::remove(fileName); // a header that could not be written
        return false;
    }
    auto fail = [&] {
        TIFFClose(tif);
        QFile::remove(fileName);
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
    return true;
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
