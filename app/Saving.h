#pragma once
// Writes what the main window shows and what the analyses produced: the view's picture
// with the colour bar beside it, the pictures of the LCF maps, a result map as a 16-bit
// TIFF or as text, and the constant flat and dark images. Each save takes its inputs
// (file name, maps, pictures, options) and tells whether it wrote everything; what it
// could not write is reported through failed() with the file and the reason, and no
// partial file is left behind.

#include "app/SaveDataCfg.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QVector>

class AnalyzeCond;
class Analyzed2DRes;
class QImage;
class QPixmap;

class Saving : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // One LCF reference row as the picture save sees it.
    struct RefRowMaps {
        bool used = false; // its Use box is checked and a reference file is selected
        QVector<Analyzed2DRes*> results; // one map per result kind
    };

    // view under fname (format from the suffix), bar under dir/base-cBar.suffix.
    bool saveImage(const QString& fname, const QImage& view, const QPixmap& bar);
    // saveImage under dir/base-num.suffix.
    bool saveImageWNum(const QString& fname, const QString& num, const QImage& view,
                       const QPixmap& bar);
    // The rendering of every valid map of every used row, kind by kind, row by row,
    // under dir/base-row-kind.suffix; a row with fewer maps gives its first for every
    // kind.
    bool saveAllImages(const QString& fname, const QVector<RefRowMaps>& rows, int nResKinds);
    // map as the options say: a TIFF dir/base-k.tif with the bar as dir/base-k--cBar
    // beside it (with fname's suffix), or text dir/base-k.dat.
    bool saveData(const QString& fname, int k, Analyzed2DRes* map, const SaveDataOptions& o,
                  const QPixmap& bar);
    // map as 16-bit TIFF dir/base-ext.tif: its shown range or the fixed scale over
    // 0 ... 65535, every pixel or (asAnalyzed) one value per block of its area.
    bool saveDataAsTiff(const QString& fname, int ext, Analyzed2DRes* map,
                        const SaveDataOptions& o);
    // map as text dir/base-ext.dat, one value per block.
    bool saveDataAsText(const QString& fname, int ext, Analyzed2DRes* map,
                        const SaveDataOptions& o);
    // "flat.dat" (all ones) and "dark.dat" (all zeros) of width x height in dir, as
    // 16-bit TIFF that the image readers take as I0 and dark images.
    bool saveFlatDark(const QString& dir, int width, int height);

    // dir/base-ext.suffix for fname dir/base.anything.
    static QString dataFileName(const QString& fname, int ext, const QString& suffix);
    // Blocks across and down that the walk over area visits.
    static QSize blockGrid(const AnalyzeCond& area);

signals:
    void failed(const QString& message);

private:
    bool refuseEmptyName(const QString& fname, const QString& what);
    bool savePicture(const QString& fname, const QImage& img);
    bool fail(const QString& message);
};
