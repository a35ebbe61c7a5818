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
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

// A half width as typed; text that is no number counts as 0.
// The pen width of the spectrum's box over the image.
constexpr int kBoxPen = 2;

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

namespace {

// The box, the cross-hair and the selection over the image view, in widget pixels.
struct Overlay {
    QRect box;
    QLine across, down;
    bool selection = false;
    QRect selected;
};

// Pixels a pen of width w may touch around a line from a to b, within bounds.
QRect around(const QPoint& a, const QPoint& b, int w, const QRect& bounds)
{
    const int m = w + 1;
    const qint64 l = std::min(a.x(), b.x()) - qint64(m), r = std::max(a.x(), b.x()) + qint64(m);
    const qint64 t = std::min(a.y(), b.y()) - qint64(m), d = std::max(a.y(), b.y()) + qint64(m);
    if (r < bounds.left() || l > bounds.right() || d < bounds.top() || t > bounds.bottom())
        return QRect();
    return QRect(QPoint(int(std::max<qint64>(l, bounds.left())), int(std::max<qint64>(t, bounds.top()))),
                 QPoint(int(std::min<qint64>(r, bounds.right())), int(std::min<qint64>(d, bounds.bottom()))));
}

// The outline of r drawn with a pen of width w, within bounds.
QRegion outline(const QRect& r, int w, const QRect& bounds)
{
    // The edges as QPainter::drawRect strokes them: right = left + width, bottom = top + height.
    const QPoint a(r.x(), r.y());
    const QPoint b(int(std::max(-1e9, std::min(double(r.x()) + r.width(), 1e9))),
                   int(std::max(-1e9, std::min(double(r.y()) + r.height(), 1e9))));
    QRegion g;
    g += around(a, QPoint(b.x(), a.y()), w, bounds);
    g += around(QPoint(b.x(), a.y()), b, w, bounds);
    g += around(QPoint(a.x(), b.y()), b, w, bounds);
    g += around(a, QPoint(a.x(), b.y()), w, bounds);
    return g;
}

// What draw puts over the image view of b as things stand.
Overlay overlayOf(const Body& b)
{
    const ImgDispA* view = b.dispA;
    const ChCoord& c = view->coord;
    // In doubles: a half width typed as the smallest int has no int magnitude.
    const double xw = std::abs(double(halfWidth(b.HWidth)));
    const double yw = std::abs(double(halfWidth(b.VWidth)));
    const int curX = b.curX, curY = b.curY, imgW = b.imgW, imgH = b.imgH;
    auto sx = [&](double x) { return toScreen(c.r2sx(x)); };
    auto sy = [&](double y) { return toScreen(c.r2sy(y)); };
    auto screenRect = [&](double x, double y, double w, double h) {
        return QRect(sx(x), sy(y), toScreen(c.r2sdx(w)), toScreen(c.r2sdy(h)));
    };
    Overlay o;
    o.box = screenRect(curX - xw, curY - yw, 2 * xw + 1, 2 * yw + 1);
    o.down = QLine(sx(curX), sy(0), sx(curX), sy(imgH));
    o.across = QLine(sx(0), sy(curY), sx(imgW), sy(curY));
    o.selection = view->selecting || view->areaSelected;
    if (o.selection) {
        const QRectF& a = view->selectedArea;
        o.selected = screenRect(a.x(), a.y(), a.width(), a.height());
    }
    return o;
}

} // namespace

QRegion Body::overlayArea() const
{
    const Overlay o = overlayOf(*this);
    const QRect bounds = dispA->rect();
    QRegion g = outline(o.box, kBoxPen, bounds);
    g += around(o.down.p1(), o.down.p2(), 1, bounds);
    g += around(o.across.p1(), o.across.p2(), 1, bounds);
    if (o.selection)
        g += outline(o.selected, 1, bounds);
    return g;
}

void Body::draw(QPainter* p)
{
    const Overlay o = overlayOf(*this);
    p->setPen(QPen(QColor(255, 0, 0), kBoxPen));
    p->drawRect(o.box);

    p->setPen(QPen(QColor(192, 192, 0), 1));
    p->drawLine(o.down);
    p->drawLine(o.across);

    if (o.selection) {
        p->setPen(QColor(192, 192, 255));
        p->drawRect(o.selected);
    }
    CBar->update();
}
