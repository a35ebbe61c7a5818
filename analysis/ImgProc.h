#pragma once
// The image-processor window: finds the edges of the I1 image the main window selects,
// binarises them by a threshold, compares the binary image with a reference binary
// image kept from an earlier image, and finds by a hill climb the registration shift
// that lines the image up with the reference; the main window stores the shift sent
// as the image's registration shift.
//
// ShiftX and ShiftY hold the image's whole registration shift. The edges are found on
// the image as shown, its current shift already applied, so the comparison moves the
// binary image by the difference between the fields and that shift.

#include "analysis/ProcImage.h"
#include "ui_ImgProc.h"

#include <QFrame>
#include <QPoint>

class QImage;
class TiffData;

class ImgProc : public QFrame, public Ui_ImgProc {
    Q_OBJECT
public:
    explicit ImgProc(QWidget* parent = nullptr);
    ~ImgProc() override;
    ImgProc(const ImgProc&) = delete;
    ImgProc& operator=(const ImgProc&) = delete;

    QImage* img = nullptr;           // the picture shown in DispA (owned)
    int w = 0;                       // size of the current image
    int h = 0;
    TiffData* raw = nullptr;         // the current image record (the main window's)
    ProcImage* edgeImg = nullptr;    // owned
    ProcImage* binImg = nullptr;     // owned
    ProcImage* refBinImg = nullptr;  // owned
    double normScalarP;              // correlation found by the last comparison drawing

    // The image the main window selects (null when it has none); taken only while
    // EdgeDetect is checked.
    void newRawImage(TiffData* d);
    // Correlation of the reference with the binary image at the shift in the fields.
    double binCorrelation();

signals:
    void askGiveData();
    void askClearAllShifts();
    void updateImg();
    void imgShift(int sx, int sy);

private slots:
    void movedBinThVSlider(int s);
    void newBinThV();
    void setBinThV();
    void setRefBin();
    void toggledEdgeDetect(bool f);
    void edgeDetect();
    void binarize();
    void drawOnImage();
    void shiftBinImg();
    void autoShiftBinImg();
    void autoShiftBinImg0();
    void setShift();
    void clearAllShifts();

private:
    QPoint fieldShift() const;
    void setFieldShift(QPoint s);
    // Correlation with the whole registration shift s.
    double correlationAt(QPoint s) const;
    // The binary image's offset in the comparison for the whole registration shift s.
    qint64 offsetX(int sx) const;
    qint64 offsetY(int sy) const;
    // The threshold at slider position s of the edge range in MinEdgeV .. MaxEdgeV.
    void thresholdFromSlider(int s);
    // The three checks before a comparison, with their debug lines.
    bool canCompare() const;
    void drawImage(ProcImage* src);
    void drawComparison();
    void showImage(QImage* newImg);
};
