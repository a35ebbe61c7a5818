#include "widgets/DispA.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

const QImage* DispA::blitTarget(QPainter* p)
{
    QPaintEngine* engine = p->paintEngine();
    const QImage* device = engine ? dynamic_cast<const QImage*>(engine->paintDevice()) : nullptr;
    const QTransform t = p->deviceTransform();
    const bool same = device && t.type() <= QTransform::TxTranslate &&
                      t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy()) &&
                      device->devicePixelRatio() == 1.0 && p->opacity() == 1.0 &&
                      p->compositionMode() == QPainter::CompositionMode_SourceOver &&
                      !p->hasClipping() &&
                      (device->format() == QImage::Format_RGB32 ||
                       device->format() == QImage::Format_ARGB32_Premultiplied);
    return same ? device : nullptr;
}

DispA::DispA(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMouseTracking(true);
}

void DispA::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    emit drawImage1(&painter);
    emit drawImage2(&painter);
    painter.end();
}

void DispA::mouseMoveEvent(QMouseEvent* e)
{
    if (e->modifiers() & Qt::AltModifier)
        return;
    mouse.moved(e);
    emit mouseMoved0();
    update(); // the owner's overlay follows the cursor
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
