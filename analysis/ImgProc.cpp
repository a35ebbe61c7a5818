/*
 * Takes an image record through edge detection and a threshold to a binary image, then paints the
 * edge image, the binary image or a coloured comparison with a kept reference. A new record runs
 * through newRawImage, edgeDetect, thresholdFromSlider and binarize before drawOnImage picks the
 * picture. The edge range, the threshold and the shift live in the text fields: one method writes
 * them and the next reads them back, so the order of these calls matters. The reference outlasts a
 * change of record, which lets later images be lined up with it.
 */
#include "analysis/ImgProc.h"

#include "core/Globals.h"
#include "core/TiffData.h"

#include <QDebug>
#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Moves a shift by one pixel without leaving the range of an int.
int stepped(int v, int d)
{
    // The sum is formed in 64 bits because INT_MAX + 1 would overflow an int; here it is clamped
    // back to INT_MAX.
    return int(std::clamp<qint64>(qint64(v) + d, INT_MIN, INT_MAX));
}

} // namespace

ImgProc::ImgProc(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    normScalarP = NormScolarP->text().toDouble();
    CBar->imageFormat = kFormatRGB888;
    CBar->paintCBar();

    connect(CBar, &ColorBar::cBarUpdating, this, &ImgProc::drawOnImage);
    // sliderMoved reports a drag, so the setValue call in setBinThV does not come back here and
    // replace the typed threshold.
    connect(BinThVSlider, &QSlider::sliderMoved, this, &ImgProc::movedBinThVSlider);
    connect(BinThV, &QLineEdit::editingFinished, this, &ImgProc::setBinThV);
    connect(SetRef, &QPushButton::clicked, this, &ImgProc::setRefBin);
    for (QCheckBox* b : {EdgeDetect, BinaryImage, Compare})
        connect(b, &QCheckBox::toggled, this, &ImgProc::toggledEdgeDetect);
    // editingFinished is not emitted by setText, so setFieldShift can write these fields in the
    // middle of a drawing without starting another one.
    connect(ShiftX, &QLineEdit::editingFinished, this, &ImgProc::drawOnImage);
    connect(ShiftY, &QLineEdit::editingFinished, this, &ImgProc::drawOnImage);
    for (QToolButton* b : {ShiftU, ShiftD, ShiftL, ShiftR})
        connect(b, &QToolButton::clicked, this, &ImgProc::shiftBinImg);
    connect(ShiftAuto, &QPushButton::clicked, this, &ImgProc::autoShiftBinImg);
    connect(AAutoShift, &QCheckBox::toggled, this, &ImgProc::drawOnImage);
    connect(this, &ImgProc::updateImg, this, &ImgProc::drawOnImage);
    connect(SetShift, &QPushButton::clicked, this, &ImgProc::setShift);
    connect(ClearAllShifts, &QPushButton::clicked, this, &ImgProc::clearAllShifts);
}

ImgProc::~ImgProc()
{
    // DispA was handed the pointer to img, so it is given null before the picture is deleted. raw
    // belongs to the main window and is left alone.
    DispA->setImage(nullptr);
    delete img;
    delete edgeImg;
    delete binImg;
    delete refBinImg;
}

void ImgProc::newRawImage(TiffData* d)
{
    // Null is handled before the EdgeDetect test, so the old record pointer is dropped even while
    // the box is off. The zero size makes correlationAt return 0 and leaves nothing to paint.
    if (!d) {
        raw = nullptr;
        w = h = 0;
        return;
    }
    if (!EdgeDetect->isChecked())
        return;
    raw = d;
    w = d->width;
    h = d->height;
    edgeDetect();
}

QPoint ImgProc::fieldShift() const
{
    return QPoint(ShiftX->text().toInt(), ShiftY->text().toInt());
}

void ImgProc::setFieldShift(QPoint s)
{
    ShiftX->setText(QString::number(s.x()));
    ShiftY->setText(QString::number(s.y()));
}

qint64 ImgProc::offsetX(int sx) const
{
    // The binary image already contains the shift its record had when it was read, so only the
    // rest is applied: a field value of 5 on an image read at shift 3 moves it by 2. Callers must
    // have checked binImg.
    return qint64(sx) - binImg->xShift;
}

qint64 ImgProc::offsetY(int sy) const
{
    return qint64(sy) - binImg->yShift;
}

double ImgProc::correlationAt(QPoint s) const
{
    if (h < 1)
        return 0;
    return binSums(*refBinImg, *binImg, offsetX(s.x()), offsetY(s.y()), w, h).correlation();
}

double ImgProc::binCorrelation()
{
    if (!binImg || !refBinImg)
        return 0;
    return correlationAt(fieldShift());
}

void ImgProc::toggledEdgeDetect(bool)
{
    // Asks for the record instead of redrawing, because a record offered while EdgeDetect was off
    // was not taken.
    emit askGiveData();
}

void ImgProc::edgeDetect()
{
    if (!raw)
        return;
    delete edgeImg;
    edgeImg = prewittEdges(*raw);
    // The range goes into the fields first, since thresholdFromSlider reads it from there. The
    // slider keeps its position from image to image, so the threshold stays at the same fraction
    // of each new range.
    MinEdgeV->setText(QString::number(edgeImg->min, 'g', 6));
    MaxEdgeV->setText(QString::number(edgeImg->max, 'g', 6));
    thresholdFromSlider(BinThVSlider->value());
}

void ImgProc::thresholdFromSlider(int s)
{
    const double mn = MinEdgeV->text().toDouble();
    const double mx = MaxEdgeV->text().toDouble();
    // With a range of 0 to 400, position 250 gives 100. The text must be set before binarize,
    // which takes the threshold from this field.
    BinThV->setText(QString::number(mn + (mx - mn) * (s / 1000.0), 'g', 6));
    binarize();
    drawOnImage();
}

void ImgProc::movedBinThVSlider(int s)
{
    thresholdFromSlider(s);
}

void ImgProc::newBinThV()
{
    thresholdFromSlider(BinThVSlider->value());
}

void ImgProc::setBinThV()
{
    const double th = BinThV->text().toDouble();
    const double mn = MinEdgeV->text().toDouble();
    const double mx = MaxEdgeV->text().toDouble();
    // Equal edge values leave no range to place the threshold in: the slider stays
    // where it is. A threshold beyond an end puts it at that end.
    if (mx != mn) {
        // The inverse of thresholdFromSlider: 100 in a range of 0 to 400 gives 250. Clamping comes
        // before the conversion to int, and NaN, which clamp lets through, is filtered out because
        // converting it is undefined. The typed threshold itself is used for the binary image, not
        // the slider's rounded position.
        const double f = (th - mn) / (mx - mn) * 1000;
        if (!std::isnan(f))
            BinThVSlider->setValue(int(std::clamp(f, 0.0, 999.0)));
    }
    binarize();
    drawOnImage();
}

void ImgProc::binarize()
{
    if (!raw || !edgeImg)
        return;
    delete binImg;
    binImg = binarized(*edgeImg, BinThV->text().toDouble());
}

void ImgProc::setRefBin()
{
    if (!binImg)
        return;
    delete refBinImg;
    // The reference needs its own copy because binarize deletes binImg at the next threshold or
    // record.
    refBinImg = copied(*binImg);
    drawOnImage();
}

void ImgProc::drawOnImage()
{
    if (Compare->isChecked())
        drawComparison();
    else
        drawImage(BinaryImage->isChecked() ? binImg : edgeImg);
}

void ImgProc::showImage(QImage* newImg)
{
    // DispA switches to the new picture before the old one is deleted, so it is not left holding a
    // freed pointer. Ownership of newImg passes to this object.
    DispA->setImage(newImg);
    delete img;
    img = newImg;
    DispA->update();
    update();
}

void ImgProc::drawImage(ProcImage* src)
{
    if (!src)
        return;
    auto* n = new QImage(w, h, QImage::Format_RGB888);
    n->fill(Qt::black);
    CBar->rmin = src->min;
    CBar->rmax = src->max;
    CBar->paintCBar();
    const double range = src->max - src->min;
    // A null QImage has no lines to write, so its row count is forced to 0. An image of zeros
    // still has a range above 0, since findRange gives it the maximum DBL_MIN, and its pixels
    // scale to 0 instead of 0/0.
    const int cw = std::min(w, src->w), ch = n->isNull() ? 0 : std::min(h, src->h);
    for (int y = 0; y < ch; ++y) {
        unsigned char* dst = n->scanLine(y);
        for (int x = 0; x < cw; ++x)
            dst = CBar->putPixel((src->at(x, y) - src->min) / range, dst);
    }
    showImage(n);
}

bool ImgProc::canCompare() const
{
    if (!binImg) {
        qDebug() << "no bin image";
        return false;
    }
    if (!refBinImg) {
        qDebug() << "no ref bin image";
        return false;
    }
    if (binImg->w != refBinImg->w || binImg->h != refBinImg->h) {
        qDebug() << "size mis-match";
        return false;
    }
    return true;
}

void ImgProc::drawComparison()
{
    if (!canCompare())
        return;
    // The search has to run before the fields are read below, because it leaves its result in
    // them.
    if (AAutoShift->isChecked())
        autoShiftBinImg0();

    const QPoint s = fieldShift();
    const qint64 dx = offsetX(s.x()), dy = offsetY(s.y());
    auto* n = new QImage(w, h, QImage::Format_RGB888);
    n->fill(Qt::black);
    const ProcImage& ref = *refBinImg;
    const ProcImage& bin = *binImg;
    const int cw = std::min(w, ref.w), ch = n->isNull() ? 0 : std::min(h, ref.h);
    for (int y = 0; y < ch; ++y) {
        unsigned char* dst = n->scanLine(y);
        // Reference pixel (x, y) is compared with binary pixel (x - dx, y - dy). With dx = 2,
        // column 5 shows binary column 3, while columns 0 and 1 have no source and turn blue;
        // binSums leaves the same pixels out of the correlation.
        const qint64 ys = y - dy;
        for (int x = 0; x < cw; ++x, dst += 3) {
            const qint64 xs = x - dx;
            if (xs < 0 || xs >= bin.w || ys < 0 || ys >= bin.h) {
                dst[0] = 0;
                dst[1] = 0;
                dst[2] = 255;
                continue;
            }
            // Red: only the reference has an edge here; green: only this image;
            // yellow: both.
            dst[0] = static_cast<unsigned char>(int(255 * ref.at(x, y)));
            dst[1] = static_cast<unsigned char>(int(255 * bin.at(int(xs), int(ys))));
            dst[2] = 0;
        }
    }
    normScalarP = correlationAt(s);
    NormScolarP->setText(QString::number(normScalarP, 'g', 6).left(6));
    showImage(n);
}

void ImgProc::shiftBinImg()
{
    QPoint s = fieldShift();
    // Outside a signal sender() is null, so a direct call takes no step and only redraws.
    const QObject* b = sender();
    if (b == ShiftU)
        s.setY(stepped(s.y(), -1));
    else if (b == ShiftD)
        s.setY(stepped(s.y(), 1));
    else if (b == ShiftL)
        s.setX(stepped(s.x(), -1));
    else if (b == ShiftR)
        s.setX(stepped(s.x(), 1));
    setFieldShift(s);
    drawOnImage();
}

void ImgProc::autoShiftBinImg()
{
    // The search is kept apart from the redraw because drawComparison also calls it; drawing
    // inside it would recurse.
    autoShiftBinImg0();
    drawOnImage();
}

void ImgProc::autoShiftBinImg0()
{
    if (!canCompare())
        return;
    // The climb starts from the correlation where this image stands, whatever an
    // earlier image's comparison left in normScalarP.
    const QPoint start = fieldShift();
    setFieldShift(climbToBestShift(start, correlationAt(start),
                                   [this](QPoint s) { return correlationAt(s); }));
    // With ASetShift checked the result is sent at once, also when the search was started by a
    // drawing under AAutoShift.
    if (ASetShift->isChecked())
        setShift();
}

void ImgProc::setShift()
{
    // The whole registration shift is sent, not the remaining offset that the comparison uses.
    const QPoint s = fieldShift();
    emit imgShift(s.x(), s.y());
}

void ImgProc::clearAllShifts()
{
    emit askClearAllShifts();
}
