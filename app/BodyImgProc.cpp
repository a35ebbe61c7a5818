// The main window's side of the image processor: it is handed the I1 image selected in
// the I1 picker, and the registration shifts it finds are stored in the I1 images.

#include "app/Body.h"

namespace {

// The I1 image at the current index of the I1 picker's list, or null.
TiffData* selectedI1(const QVector<TiffData*>& i1, const SelectDataFiles* picker)
{
    const int i = picker->Selected->currentIndex();
    return i >= 0 && i < i1.size() ? i1[i] : nullptr;
}

} // namespace

void Body::setupImgProc()
{
    connect(ShowImgProc, &QPushButton::clicked, &imgProc, &QWidget::show);
    connect(&imgProc, &ImgProc::askGiveData, this, &Body::giveProcData);
    connect(&imgProc, &ImgProc::imgShift, this, &Body::setImgShift);
    connect(&imgProc, &ImgProc::askClearAllShifts, this, &Body::clearAllShifts);
}

void Body::giveProcData()
{
    if (i1Data.isEmpty())
        return;
    imgProc.newRawImage(selectedI1(i1Data, SelectI1Files));
}

void Body::setImgShift(int dx, int dy)
{
    if (TiffData* d = selectedI1(i1Data, SelectI1Files)) {
        d->xShift = dx;
        d->yShift = dy;
    }
}

void Body::clearAllShifts()
{
    for (TiffData* d : i1Data)
        d->xShift = d->yShift = 0;
}
