/*
 * Renders the colour ramp into a fixed-size pixmap and lets the mouse drag the two handles that
 * bound it. A press picks a handle, moves write its new fraction and redraw the pixmap, and a
 * release ends the drag. Painting the widget only copies the pixmap, so after a change to the
 * handles, labels or format from outside, paintCBar must run before the bar shows it. Pixel output
 * and the bar's own colours share rampFraction, so both follow the handles.
 */
#include "widgets/ColorBar.h"

#include "core/Globals.h"

#include <QFont>
#include <QPainter>

#include <cmath>

ColorBar::ColorBar(QWidget* parent)
    : DispA(parent), imageFormat(kFormatGrayscale8), pixmap(barWidth, barHeight),
      heldHandle(&lo)
{
    connect(this, &DispA::drawImage1, this, &ColorBar::draw1);
    connect(this, &DispA::mouseMoved0, this, &ColorBar::onMouseMoved);
    connect(this, &DispA::mousePressed0, this, &ColorBar::onMousePressed);
    connect(this, &DispA::mouseReleased0, this, &ColorBar::onMouseReleased);
    // A new QPixmap has undefined contents, so it is filled before the first paint can show it.
    paintCBar();
    update();
}

// With lo 0.2 and hi 0.7, v = 0.45 gives 0.5. Crossed handles reverse the ramp: with lo 0.8 and hi
// 0.2, v = 0.65 gives 0.25.
double ColorBar::rampFraction(double v) const
{
    const double t = (v - lo) / (hi - lo);
    // lo = hi gives 0/0 at the handle and +-inf beside it; NaN goes to the start of
    // the ramp like every value below it, before anything becomes an index.
    if (!(t > 0.0))
        return 0.0;
    if (t > 1.0)
        return 1.0;
    return t;
}

// The caller's buffer needs three free bytes at dst for RGB888 and one for any other format.
unsigned char* ColorBar::putPixel(double v, unsigned char* dst) const
{
    const PixelWriter writer = pixelWriterFor(imageFormat);
    if (!writer) {
        // A format without a ramp renders black rather than through a null table.
        *dst = 0;
        return dst + 1;
    }
    const unsigned char* src = writer(rampFraction(v));
    if (imageFormat == kFormatRGB888) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        return dst + 3;
    }
    *dst = *src;
    return dst + 1;
}

// Expects t already limited to 0..1, as rampFraction returns it; an unknown format gives black, as
// in putPixel.
QColor ColorBar::colorOfFraction(double t) const
{
    if (imageFormat == kFormatRGB888) {
        const unsigned char* c = colorLutOfFraction(t);
        return QColor(c[0], c[1], c[2]);
    }
    if (imageFormat == kFormatGrayscale8) {
        const unsigned char g = *greyLutOfFraction(t);
        return QColor(g, g, g);
    }
    return QColor(0, 0, 0);
}

QColor ColorBar::colorOfValue(double v) const
{
    return colorOfFraction(rampFraction(v));
}

QColor ColorBar::colorOfH(int h)
{
    double f = double(h) / height();
    // The negated test also catches the NaN of 0/0 when the widget has no height.
    if (!(f > 0.0))
        f = 0.0;
    if (f > 1.0)
        f = 1.0;
    return colorOfValue(f);
}

void ColorBar::paintCBar()
{
    const int W = barWidth;
    const int H = barHeight;
    QPainter p(&pixmap);
    // Each pixmap row shows its own fraction, so the whole ramp fits whatever the
    // widget's size.
    for (int y = H - 1; y >= 0; --y) {
        // The bottom row shows fraction 0 and the top row 599/600.
        p.setPen(colorOfValue(double(H - 1 - y) / H));
        p.drawLine(0, y, W, y);
    }
    p.setPen(QColor(0, 192, 255));
    const int hiRow = ChCoord::toPixel((1 - hi) * H);
    const int loRow = ChCoord::toPixel((1 - lo) * H);
    p.drawLine(0, hiRow, W, hiRow);
    p.drawLine(0, loRow, W, loRow);

    p.setPen(QColor(0, 255, 192));
    const QFont font;
    const QSizeF box(95, W);
    const QColor noFill;
    drawText.drawRotatedText(&p, 90, QRectF(QPointF(W / 2, 50), box), font,
                             Qt::AlignLeft | Qt::AlignVCenter, 1, QString::number(rmax, 'g', 6),
                             10, false, noFill);
    drawText.drawRotatedText(&p, 90, QRectF(QPointF(W / 2, H - 50), box), font,
                             Qt::AlignRight | Qt::AlignVCenter, 1,
                             QString::number(rmin, 'g', 6), 10, false, noFill);
    if (dragging) {
        // The held handle's data value: at fraction 0.25 of 100..300 the label reads 150.
        const double held = rmin + (rmax - rmin) * (*heldHandle);
        drawText.drawRotatedText(&p, 90, QRectF(QPointF(W / 2, H / 2), box), font,
                                 Qt::AlignRight | Qt::AlignVCenter, 1,
                                 QString::number(held, 'g', 6), 10, false, noFill);
    }
    p.end();
    update();
}

void ColorBar::draw1(QPainter* p)
{
    p->drawPixmap(QRect(0, 0, width(), height()), pixmap);
}

void ColorBar::onMousePressed()
{
    const double Hw = height();
    // Fractions count from the bottom while widget y grows downwards: y = 150 in a height of 600
    // gives 0.75.
    const double f = (Hw - mouse.curPos.y()) / Hw;
    const double dLo = std::abs(lo - f);
    const double dHi = std::abs(hi - f);
    // Stays false when the press is equally far from two handles on different rows; moves then
    // leave both alone.
    dragging = false;
    if (dLo > dHi) {
        dragging = true;
        heldHandle = &hi;
    } else if (dHi > dLo) {
        dragging = true;
        heldHandle = &lo;
    } else if (ChCoord::toPixel((1 - lo) * Hw) == ChCoord::toPixel((1 - hi) * Hw)) {
        // Both handles on one row would otherwise never be taken again: hold hi
        // from above, lo from below.
        dragging = true;
        heldHandle = f >= std::min(lo, hi) ? &hi : &lo;
    }
    paintCBar();
}

void ColorBar::onMouseMoved()
{
    if (!mouse.isPressed)
        return;
    if (dragging) {
        // The fraction is not limited, so a drag beyond the widget takes the handle outside 0..1.
        const double Hw = height();
        *heldHandle = (Hw - mouse.curPos.y()) / Hw;
        paintCBar();
    }
    update();
    emit cBarUpdating();
}

void ColorBar::onMouseReleased()
{
    // Emitted while dragging still holds its value, so directly connected slots can tell whether a
    // handle was held.
    emit cBarUpdated();
    dragging = false;
}
