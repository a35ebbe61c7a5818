#include "widgets/DispA.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

const QImage* DispA::blitTarget(QPainter* p) const
{
    QPaintEngine* engine = p->paintEngine();
    const QImage* device = engine ? dynamic_cast<const QImage*>(engine->paintDevice()) : nullptr;
    const QTransform t = p->deviceTransform();
    const bool same = device && t.type() <= QTransform::TxTranslate &&
                      t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy()) &&
                      device->devicePixelRatio() == 1.0 && p->opacity() == 1.0 &&
                      p->compositionMode() == QPainter::CompositionMode_SourceOver &&
                      (!p->hasClipping() || p->clipRegion().rectCount() <= 1) &&
                      (device->format() == QImage::Format_RGB32 ||
                       device->format() == QImage::Format_ARGB32_Premultiplied);
    return same ? device : nullptr;
}

void DispA::clipAsWidget(QPainter* p) const
{
    if (clipToWidget)
        p->setClipRect(rect());
    else
        p->setClipping(false);
}

DispA::DispA(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMouseTracking(true);
    // Every paint covers the whole widget in opaque white first: the window need not
    // draw its background beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DispA::paintEvent(QPaintEvent* e)
{
    painting = e->region();
    QPainter painter(this);
    if (!clipToWidget || painting.rectCount() <= 1) {
        clipAsWidget(&painter);
        paintStages(&painter);
        return;
    }
    // Under a clip of many rectangles (the repaint of what a move changed) the raster
    // engine fills, blits and draws lines row by row through a slow path. Painted one
    // rectangle at a time, each pass clipped to its own, every pixel comes out as in a
    // single paint, through the fast paths.
    for (const QRect& r : painting) {
        painter.save();
        painter.setClipRect(r);
        paintStages(&painter);
        painter.restore();
    }
}

void DispA::paintStages(QPainter* p)
{
    p->fillRect(rect(), Qt::white);
    emit drawImage1(p);
    emit drawImage2(p);
}

void DispA::mouseMoveEvent(QMouseEvent* e)
{
    if (e->modifiers() & Qt::AltModifier)
        return;
    mouse.moved(e);
    emit mouseMoved0();
    repaintMoved();
}

void DispA::repaintMoved()
{
    update();
}

void DispA::mousePressEvent(QMouseEvent* e)
{
    mouse.pressed(e);
    emit mousePressed0();
}

void DispA::mouseReleaseEvent(QMouseEvent* e)
{
    mouse.released(e);
    emit mouseReleased0();
}

void DispA::mouseDoubleClickEvent(QMouseEvent* e)
{
    mouse.doubleClicked(e);
    emit mouseDoubleClicked0();
}

void DispA::wheelEvent(QWheelEvent* e)
{
    mouse.wheelSteps = e->angleDelta().y() * 0.125 / 15.0;
    // Turned toward the user the shown window grows (zoom out).
    mouse.zoomFactor = mouse.wheelSteps < 0 ? 1.1 : 1 / 1.1;
    emit wheelMoved0();
}

void DispA::setScreenMousePos(int x, int y)
{
    mouse.prevPos = mouse.curPos;
    mouse.curPos = QPoint(x, y);
    emit mouseMoved0();
    update();
}

void DispA::setRealMousePos(double x, double y)
{
    setScreenMousePos(ChCoord::toPixel(coord.r2sx(x)), ChCoord::toPixel(coord.r2sy(y)));
}
