#include "widgets/DispA.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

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
