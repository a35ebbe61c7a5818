#pragma once
// Base drawing widget of every plot and view. It draws nothing itself: a paint clears
// to white and hands the painter first to drawImage1 (the widget's own drawing, which
// sets `coord`), then to drawImage2 (an owner's overlay drawn with that mapping).
// Mouse and wheel events are recorded in `mouse` and announced by argument-less
// signals; moves with Alt held are ignored.

#include "widgets/ChCoord.h"
#include "widgets/MouseC.h"

#include <QFrame>
#include <QRegion>

class QImage;

class QPainter;

class DispA : public QFrame {
    Q_OBJECT
public:
    explicit DispA(QWidget* parent = nullptr);

    bool zoomEnabled = true; // the wheel may zoom this view
    bool panEnabled = true;  // a Shift-drag may pan this view
    ChCoord coord;           // the mapping of the last paint
    MouseC mouse;            // the last mouse and wheel state

    // Paint with the painter clipped to the widget: the raster engine then draws
    // one-pixel lines through a path many times faster than its unclipped one, and a clip
    // of the whole widget leaves every pixel as it was (off: paint unclipped).
    bool clipToWidget = true;

    // The image p paints straight into, when a copy of what p would draw unclipped,
    // made on an image of that format with p's hints, blits to the same pixels
    // (whole-pixel offset, no scaling or opacity, no clip of p's own but a rectangle);
    // null for any other painter.
    const QImage* blitTarget(QPainter* p) const;
    // Clips p (the widget's painter or one on an image of the widget's size) to the
    // whole widget, or not at all when clipToWidget is off.
    void clipAsWidget(QPainter* p) const;

protected:
    // The repaint after a recorded mouse move: the whole widget, so that an owner's
    // overlay follows the cursor.
    virtual void repaintMoved();
    QRegion painting; // the part of the widget the paint under way covers

private:
    // White, then the widget's own drawing, then the owner's overlay.
    void paintStages(QPainter* p);

signals:
    void drawImage1(QPainter* p);
    void drawImage2(QPainter* p);
    void mouseMoved0();
    void mousePressed0();
    void mouseReleased0();
    void mouseDoubleClicked0();
    void wheelMoved0();

private slots:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

public slots:
    // Places the recorded mouse at a widget pixel, as if it had moved there.
    void setScreenMousePos(int x, int y);
    // Places the recorded mouse at a data position of the last paint's mapping.
    void setRealMousePos(double x, double y);
};
