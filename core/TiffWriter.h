#pragma once
// Writes grey images of unsigned 16-bit pixels as uncompressed TIFF files, of the kind
// the image reader reads: the 16-bit map files and the constant flat and dark images.

#include <QString>
#include <QtGlobal>

class TiffWriter {
public:
    TiffWriter() {}
    ~TiffWriter() {}

    // data: width * height values, top row first, in the machine's byte order.
    // False when the size is below 1 or the file cannot be written whole. The image is
    // written into a temporary file in the same folder and renamed into place when
    // complete, so a failed write leaves an earlier file of that name untouched.
    bool write(const QString& fileName, int width, int height, const quint16* data);
    // An image whose pixels all hold value.
    bool writeConst(const QString& fileName, int width, int height, quint16 value);
    bool writeOnes(const QString& fileName, int width, int height);
    bool writeZeros(const QString& fileName, int width, int height);
};
