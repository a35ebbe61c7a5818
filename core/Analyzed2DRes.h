#pragma once
// One named 2-D result map over the image: a double per pixel, filled block by block by
// a point-by-point analysis, with its range, a processed copy written by the deglitch
// filters, an optional fixed colour scale, a rendering through the global colour bar,
// 16-bit data for TIFF files and a text export.

#include "core/AnalyzeCond.h"

#include <QObject>
#include <QString>

class QFileInfo;
class QImage;

class Analyzed2DRes : public QObject {
    Q_OBJECT
public:
    explicit Analyzed2DRes(const QString& name);
    ~Analyzed2DRes() override;

    // Empties the map, then gives it the run's area and zeroed arrays.
    void reset(const AnalyzeCond& area);
    // Pushes the shown range into the global colour bar's labels and repaints it.
    void applyScaleToCBar();
    // Makes this map a deep copy of src (nothing for a null src or for itself).
    void copyFrom(const Analyzed2DRes* src);
    // One value per block, as rows of blocks or as "x,y,value" lines; asAnalyzed is
    // not used: the text always holds one value per block. False, with the target
    // left as it was, when the map holds no values or the file cannot be written whole.
    bool saveAsText(const QFileInfo& file, bool asAnalyzed, bool commaSeparated,
                    bool xyValLines);

    // The value at (x, y); 0 outside the map or when it holds no values.
    double valueAt(int x, int y) const;
    bool hasArrays() const { return data != nullptr && proc != nullptr; }
    // The range and values the map shows: fixed scale, processed or plain values.
    double shownMin() const;
    double shownMax() const;
    const double* shownValues() const { return showProc ? proc : data; }

public slots:
    void clear();
    void setNo(int no);
    int no();
    void setData(int ix, int iy, int xw, int yw, double t);
    void genImg();
    QImage* img();
    // A new array of W·H values (the caller frees it with delete[]), or null when the
    // map holds no values. asAnalyzed stores one value per block, in walk order.
    unsigned short* tiffDataForSave(bool fixedScale, double scaleMin, double scaleMax,
                                    bool asAnalyzed);
    void deglitch();
    void setDeglitchConds(double f, double r);
    void selectProcImg(bool f);
    void deglitch2(double limit);
    void copyProc2Data();
    void setFixedScale(bool f);
    void setScale(double min, double max);

public:
    int number = 0;
    QString name;
    AnalyzeCond area;
    bool valid = false;
    QImage* image = nullptr;
    unsigned char* imageBuf = nullptr;
    double* data = nullptr;
    double dataMin = 1e300, dataMax = -1e300;
    double scaleMin = 1e300, scaleMax = -1e300;
    bool fixedScale = false;
    int format = 24; // QImage::Format_Grayscale8
    int savedCount = 0;
    double procMin = 0, procMax = 1;
    double* proc = nullptr;
    double deglitchFactor = 2.0;
    double deglitchBand = 0.9;
    bool showProc = false;

private:
    void releaseArrays();
    bool inside(int x, int y) const;
    double procAt(int x, int y) const;
    qint64 pixelCount() const;
    bool reportNoValues(const char* what) const;
};
