// The main window's per-pixel side: the box spectrum of the pixel under the mouse with
// its energy shift from the shift map, normalised with the model of the calibration
// window's "Target" choice and handed to the spectrum window and, outside runs over an
// area, to the Analyzer; the two line profiles through the pointed pixel and the value
// readouts; and the box, cross-hair and selection drawn over the image.

#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/CalibCtrl.h"
#include "app/ImageStack.h"
#include "app/PixelSpectrum.h"
#include "core/Globals.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// A half width as typed; text that is no number counts as 0.
int halfWidth(const QLineEdit* e)
{
    return e->text().toInt();
}

// A screen coordinate truncated toward zero; a box of a huge typed half width maps far
// outside any widget, and is kept inside the range an int can hold.
int toScreen(double v)
{
    return int(std::max(-1e9, std::min(v, 1e9)));
}

// The energy order kept with a stack; none before the stacks are set up, and the
// spectrum builders then order the images themselves.
const EnergyIndex& energyOrder(const std::unique_ptr<ImageStack>& stack)
{
    static const EnergyIndex none;
    return stack ? stack->energyIndex : none;
}

} // namespace

TiffData* Body::pickedImage(const QVector<TiffData*>& stack)
{
    const int i = activePicker()->Selected->currentIndex();
    return (i >= 0 && i < stack.size()) ? stack[i] : nullptr;
}

Spectrum Body::muTSpectrumAt(int x, int y, int hw, int hh)
{
    return muTBoxSpectrum(i1Data, energyOrder(i1Stack), i0Data, energyOrder(i0Stack), darkData,
                          imgW, imgH, x, y, hw, hh, FluoType->isChecked());
}

Spectrum Body::rawI1SpectrumAt(int x, int y, int hw, int hh)
{
    return rawI1BoxSpectrum(i1Data, energyOrder(i1Stack), imgW, imgH, x, y, hw, hh);
}

Spectrum Body::horizontalProfile(int y, int rx, int ry, bool transmission)
{
    const TiffData* img = pickedImage(transmission ? i1Data : i0Data);
    return lineProfile(img, i0Data, energyOrder(i0Stack), true, y, imgW, imgH, rx, ry,
                       transmission);
}

Spectrum Body::verticalProfile(int x, int rx, int ry, bool transmission)
{
    const TiffData* img = pickedImage(transmission ? i1Data : i0Data);
    return lineProfile(img, i0Data, energyOrder(i0Stack), false, x, imgH, imgW, rx, ry,
                       transmission);
}

void Body::showXafsSpectrum(double x, double y)
{
    // Toward zero: -0.5 is column 0, -1.2 column -1 (outside, an empty spectrum).
    curX = int(x);
    curY = int(y);
    showXafsSpectrum();
}

void Body::showXafsSpectrum()
{
    const TiffData* shown = pickedImage(activeStack());
    xafsView->markerEnergy = shown ? shown->energy : -1.0;
    xafsView->Xafs->update();
    emit xafsView->updated();

    // valueAt is 0 outside the map's own area, and for a map that holds no values.
    const double shift = eShiftMap.valueAt(curX, curY);
    const int hw = halfWidth(HWidth), hh = halfWidth(VWidth);
    const bool victoreen = calibCtrl && calibCtrl->TargetBGVictreen->isChecked();
    const XafsSpectrum xs(muTSpectrumAt(curX, curY, hw, hh), "body-show", victoreen, shift);
    const double dE = xafsView->setXafsSpectrum(xs);
    // During a run over an area the Analyzer's worker is busy with the run's blocks.
    if (!analyzing2D && analyzer)
        analyzer->analyzeAndShowSpectrum(xs);

    Position->setText(QString::asprintf("(% 4d, % 4d)", curX, curY));
    EShiftOnTbl->setText(QString::asprintf("%5.2f", shift));
    EShiftFromStd->setText(QString::asprintf("%5.2f", dE));
    xafsView->setRawSpectrum(rawI1SpectrumAt(curX, curY, hw, hh));
}

void Body::movePosition(int x, int y)
{
    // The view's mouse moves through the mapping of its last paint (the profiles and
    // readouts follow it); that mapping may round the position to a neighbour, or be the
    // identity of a view never painted, so the spectrum takes (x, y) itself.
    dispA->setRealMousePos(x, y);
    showXafsSpectrum(x, y);
}

void Body::onMouseMovedInDispA()
{
    const QPoint m = dispA->mouse.curPos;
    const int ix = int(dispA->coord.s2rx(m.x()));
    const int iy = int(dispA->coord.s2ry(m.y()));
    const bool transmission = ShowData->isChecked();

    HCross->profile = horizontalProfile(iy, 1, halfWidth(VWidth), transmission);
    HCross->cursorPos = ix;
    HCross->update();
    VCross->profile = verticalProfile(ix, halfWidth(HWidth), 1, transmission);
    VCross->cursorPos = iy;
    VCross->update();

    // Over a result map the value comes from the Analyzer's selected map; with none
    // selected the readout keeps its text.
    if (ShowResAnalysis->isChecked()) {
        showMapValue(ix, iy);
    } else {
        if (const TiffData* img = pickedImage(activeStack()))
            Value->setText(withThousandsSep(
                QString("%1").arg(img->pixel(ix, iy), 0, 'f', 2, QLatin1Char(' '))));
    }
    if (darkData)
        DarkValue->setText(withThousandsSep(QString::number(darkData->pixel(ix, iy), 'g', 6)));
}

void Body::draw(QPainter* p)
{
    const ChCoord& c = dispA->coord;
    // In doubles: a half width typed as the smallest int has no int magnitude.
    const double xw = std::abs(double(halfWidth(HWidth)));
    const double yw = std::abs(double(halfWidth(VWidth)));
    auto sx = [&](double x) { return toScreen(c.r2sx(x)); };
    auto sy = [&](double y) { return toScreen(c.r2sy(y)); };
    auto screenRect = [&](double x, double y, double w, double h) {
        return QRect(sx(x), sy(y), toScreen(c.r2sdx(w)), toScreen(c.r2sdy(h)));
    };

    p->setPen(QPen(QColor(255, 0, 0), 2));
    p->drawRect(screenRect(curX - xw, curY - yw, 2 * xw + 1, 2 * yw + 1));

    p->setPen(QPen(QColor(192, 192, 0), 1));
    p->drawLine(sx(curX), sy(0), sx(curX), sy(imgH));
    p->drawLine(sx(0), sy(curY), sx(imgW), sy(curY));

    if (dispA->selecting || dispA->areaSelected) {
        p->setPen(QColor(192, 192, 255));
        const QRectF& a = dispA->selectedArea;
        p->drawRect(screenRect(a.x(), a.y(), a.width(), a.height()));
    }
    CBar->update();
}
