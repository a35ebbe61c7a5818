/*
 * Stretches the part of an image inside viewRect over the widget and maps the mouse back through
 * that same rectangle. The wheel changes only viewRect; the repaint it requests then shows the new
 * part and refreshes coord.
 */
#include "widgets/ProcDispA.h"

#include <QImage>
#include <QPainter>

ProcDispA::ProcDispA(QWidget* parent) : DispA(parent)
{
    connect(this, &DispA::drawImage1, this, &ProcDispA::drawOnScreen);
    connect(this, &DispA::mousePressed0, this, &ProcDispA::onMousePressed);
    connect(this, &DispA::mouseReleased0, this, &ProcDispA::onMouseReleased);
    connect(this, &DispA::mouseMoved0, this, &ProcDispA::onMouseMoved);
    connect(this, &DispA::wheelMoved0, this, &ProcDispA::onWheelMoved);
}

void ProcDispA::setImage(QImage* img)
{
    image = img;
    // Zero width marks a view not yet set, so a later image keeps the current zoom.
    if (image && viewRect.width() == 0)
        viewRect = QRectF(0, 0, image->width(), image->height());
}

void ProcDispA::drawOnScreen(QPainter* p)
{
    if (!image)
        return;
    const int W = width(), H = height();
    // An empty source rectangle makes the painter take the whole image.
    p->drawImage(QRectF(0, 0, W, H), *image, viewRect);
    coord.setScreenArea(0, 0, W, H);
    coord.setRealArea(viewRect.x(), viewRect.y(), viewRect.x() + viewRect.width(),
                      viewRect.y() + viewRect.height());
}

void ProcDispA::onMousePressed()
{
    update();
}

void ProcDispA::onMouseReleased()
{
    update();
}

void ProcDispA::onMouseMoved()
{
    // In a widget 400 wide showing x from 100 to 300, the mouse at 200 reports 0.5 * 200 + 100 =
    // 200.
    const QPoint m = mouse.curPos;
    emit mouseMoved(double(m.x()) / width() * viewRect.width() + viewRect.x(),
                    double(m.y()) / height() * viewRect.height() + viewRect.y());
    update();
}

void ProcDispA::onWheelMoved()
{
    if (zoomEnabled) {
        // The image point under the cursor stays in place.
        const double z = mouse.zoomFactor;
        const double fx = double(mouse.curPos.x()) / width();
        const double fy = double(mouse.curPos.y()) / height();
        const double x = viewRect.x(), y = viewRect.y();
        const double w = viewRect.width(), h = viewRect.height();
        // With x = 0, w = 100, fx = 0.25 and z = 1.1, x0 is -2.5 and the new width 110, so the
        // cursor still points at 25. The view may reach past the image.
        const double x0 = x + w * fx - w * z * fx, y0 = y + h * fy - h * z * fy;
        viewRect = QRectF(QPointF(x0, y0), QPointF(x0 + w * z, y0 + h * z));
    }
    update();
}
