#include "widgets/VPushButton.h"

#include <QPainter>

VPushButton::VPushButton(QWidget* parent) : QPushButton(parent) {}

QSize VPushButton::sizeHint() const
{
    return textButton.sizeHint().transposed();
}

QSize VPushButton::minimumSizeHint() const
{
    return textButton.minimumSizeHint().transposed();
}

void VPushButton::paintEvent(QPaintEvent* e)
{
    // Frame and state of a plain button (its own text is empty), then the label,
    // read from top to bottom.
    QPushButton::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(0, 0, 0));
    p.rotate(90);
    p.drawText(QRect(0, -width(), height(), width()), Qt::AlignCenter, textButton.text());
}
