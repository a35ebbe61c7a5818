#pragma once
// Shows an image made by the image processor, a part of it (the view rectangle)
// stretched over the whole widget, with wheel zoom about the mouse.

#include "widgets/DispA.h"

#include <QRectF>

class QImage;

class ProcDispA : public DispA {
    Q_OBJECT
public:
    explicit ProcDispA(QWidget* parent = nullptr);

    QImage* image = nullptr; // owned by the image processor
    QRectF viewRect;         // the part of the image shown, in image pixels

    // Shows img from the next repaint on (the owner repaints). The first image starts
    // the view rectangle at the whole image; later ones keep the user's zoom.
    void setImage(QImage* img);

signals:
    void mouseMoved(double x, double y);

public slots:
    void drawOnScreen(QPainter* p);
    void onMousePressed();
    void onMouseReleased();
    void onMouseMoved();
    void onWheelMoved();
};
