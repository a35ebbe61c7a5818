#pragma once
// A 16-bit TIFF written by libtiff as one strip of w x h pixels, compressed as asked,
// that holds just the pixel bytes given: all of them, or far fewer than its header
// claims.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <tiffio.h>

inline bool writeOneStripTiff(const QString& path, quint32 w, quint32 h, int compression,
                              const QByteArray& pixels = QByteArray(64, '\0'))
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    // libtiff would otherwise size its encoding buffer after the claimed strip.
    TIFFWriteBufferSetup(t, nullptr, 8192);
    QByteArray data = pixels;
    const bool ok = TIFFWriteEncodedStrip(t, 0, data.data(), data.size()) >= 0;
    TIFFClose(t);
    return ok;
}
