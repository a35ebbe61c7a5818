#pragma once
// One loaded image (an I1, I0 or dark image): its pixel rows as read from the file,
// their value range, its energy, a registration shift against the other images and
// an 8-bit rendering through the current colour bar.

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cfloat>

class ColorBar;
class EnergyIndex;
class QImage;

class TiffData {
public:
    enum PixelType { TiffU16 = 0, U16 = 1, U32 = 2, Float = 3, None = 4 };

    // The largest image any reader accepts, in pixels (a 16384 x 16384 image);
    // a header that claims more is refused before anything is allocated.
    static constexpr qint64 maxPixels = qint64(16384) * 16384;

    TiffData() = default;
    ~TiffData();
    TiffData(const TiffData&) = delete;
    TiffData& operator=(const TiffData&) = delete;

    // Frees the rows and the rendering; the other fields keep their values.
    void clear();

    // Reads a TIFF, "IM" or "#BQWZ-CTImg" text image, recognised by its first bytes.
    bool load(const QString& fileName);
    bool loadTiff(const QString& fileName);
    // Header of an "IM" file: the byte position of its pixels, 0 on failure.
    int readImgHeader(const QString& fileName);
    bool loadImg(const QString& fileName);
    // Header of a text image: the number of header lines, -1 on failure.
    int readCTImgHeader(const QString& fileName);
    bool loadCTImg(const QString& fileName);

    // The value shown at (x, y): the file's pixel (x - xShift, y - yShift), 0 outside.
    double pixel(int x, int y) const;
    // Sum of pixel() over x -|rx| .. x + |rx|, y - |ry| .. y + |ry|.
    double sumAround(int x, int y, int rx, int ry) const;

    // Renders through globalCBar into img (GUI thread only).
    void makeImage();
    // Frees the rendering (the next show renders again); the pixels stay.
    void dropImage();
    // Puts min and max on the labels of cbar and repaints it.
    void setCBarRange();

    int format = 24; // QImage::Format_Grayscale8
    QString fileName;
    quint16 bytesPerPixel = 2;
    int width = 0;
    int height = 0;
    int scanlineSize = 0;
    double min = DBL_MAX;
    double max = DBL_MIN;
    QVector<void*> rows;
    double energy = 0;
    ColorBar* cbar = nullptr;
    unsigned char* imgBuf = nullptr;
    QImage* img = nullptr;
    int xShift = 0;
    int yShift = 0;
    int pixelType = None;

private:
    // The block holding every row when the reader allocated them together; null when
    // each row is an allocation of its own (other readers, or rows set by hand).
    void* pixelBlock = nullptr;
    void startRead();
    void freeRows();
    // Resizes the one block the rows of a TIFF read share, moving the rows read so far.
    bool growBlock(size_t bytes);
    void renderU16(int bytesPerLine, int rowCount);
    void widenRange(double v)
    {
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
    template <typename T> double sumBox(qint64 x0, qint64 x1, qint64 y0, qint64 y1) const;
};

// Box sum of a stack, interpolated in energy between the two images that bracket E
// (extrapolated from the two nearest outside them), in whatever order the stack holds
// its energies. An empty stack gives 1.0 (an I0 that divides nothing).
double sumAtEnergy(QVector<TiffData*>& stack, double E, int x, int y, int rx, int ry);
// The same through the stack's energy index: the bracketing images are found by binary
// search, so a spectrum over the stack costs n log n, not n^2. An index that does not fit
// the stack is not used (the stack is searched as above).
double sumAtEnergy(const QVector<TiffData*>& stack, const EnergyIndex& index, double E, int x,
                   int y, int rx, int ry);

// Deletes every record of the list (null entries are skipped) and empties it.
void deleteTiffDataList(QVector<TiffData*>& list);
