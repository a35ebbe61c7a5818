// Writes the compressed TIFF seeds of the TIFF fuzz target: small 16-bit images in each
// compression the reader meets (deflate, LZW, PackBits, with and without a predictor,
// in several strips or one), images of one value that decode to far more than their
// size, and the files that once made the reader fail, which claim far more pixels than
// their few compressed bytes hold.
//   make_tiff_seeds CORPUS_DIR CRASHES_DIR   (fuzz/corpus/tiff and fuzz/crashes/tiff)

#include "tests/core/OneStripTiff.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <tiffio.h>

#include <cstdio>

namespace {

struct Seed {
    const char* name;
    int compression;
    int predictor; // PREDICTOR_NONE or PREDICTOR_HORIZONTAL
    const char* mode;
    int w, h, rowsPerStrip;
    bool flat; // every pixel the same value
};

quint16 value(int x, int y, bool flat)
{
    // A smooth slope with a little texture, as a detector image has; the flat value has
    // two equal bytes, so that PackBits, which repeats bytes, compresses it too.
    return flat ? 0x0404 : quint16(1000 + 30 * x + 7 * y + (x * y) % 13);
}

bool write(const QString& path, const Seed& s)
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), s.mode);
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(s.w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(s.h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
    if (s.predictor != PREDICTOR_NONE)
        TIFFSetField(t, TIFFTAG_PREDICTOR, s.predictor);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(s.rowsPerStrip));
    QByteArray line(int(TIFFScanlineSize(t)), '\0');
    bool ok = true;
    for (int y = 0; y < s.h && ok; ++y) {
        for (int x = 0; x < s.w; ++x)
            reinterpret_cast<quint16*>(line.data())[x] = value(x, y, s.flat);
        ok = TIFFWriteScanline(t, line.data(), uint32_t(y), 0) >= 0;
    }
    TIFFClose(t);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR CRASHES_DIR\n", argv[0]);
        return 2;
    }
    TIFFSetWarningHandler(nullptr);
    const QDir corpus(QFile::decodeName(argv[1]));
    const QDir crashes(QFile::decodeName(argv[2]));
    const Seed seeds[] = {
        {"deflate-strips.tif", COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE, "wl", 40, 24, 8, false},
        {"deflate-predictor.tif", COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, "wb", 40, 24, 24, false},
        {"deflate-flat.tif", COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE, "wl", 512, 512, 512, true},
        {"lzw-strips.tif", COMPRESSION_LZW, PREDICTOR_NONE, "wb", 40, 24, 5, false},
        {"lzw-predictor.tif", COMPRESSION_LZW, PREDICTOR_HORIZONTAL, "wl", 40, 24, 24, false},
        {"lzw-flat.tif", COMPRESSION_LZW, PREDICTOR_NONE, "wl", 256, 256, 256, true},
        {"packbits-strips.tif", COMPRESSION_PACKBITS, PREDICTOR_NONE, "wl", 40, 24, 6, false},
        {"packbits-flat.tif", COMPRESSION_PACKBITS, PREDICTOR_NONE, "wb", 128, 128, 128, true},
    };
    bool ok = true;
    for (const Seed& s : seeds)
        ok = write(corpus.filePath(s.name), s) && ok;
    // A few bytes that claim 1 x 268435456 pixels, in each compression.
    const struct { const char* name; int compression; } claims[] = {
        {"deflate-claims-1x268435456.tif", COMPRESSION_ADOBE_DEFLATE},
        {"lzw-claims-1x268435456.tif", COMPRESSION_LZW},
        {"packbits-claims-1x268435456.tif", COMPRESSION_PACKBITS},
        {"zstd-claims-1x268435456.tif", COMPRESSION_ZSTD},
    };
    for (const auto& c : claims)
        if (TIFFIsCODECConfigured(quint16(c.compression)))
            ok = writeOneStripTiff(crashes.filePath(c.name), 1, 268435456, c.compression) && ok;
    if (!ok)
        std::fprintf(stderr, "some seeds could not be written\n");
    return ok ? 0 : 1;
}
