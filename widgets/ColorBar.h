#pragma once
// The vertical colour scale beside an image view, and the colour map through which
// images and maps are rendered: a caller hands putPixel the fraction of its own value
// range, and the two draggable handles decide which part of that range the ramp spans.
// The labels rmin and rmax only name the data values at the bar's two ends.

#include "widgets/DispA.h"
#include "widgets/DrawText.h"

#include <QColor>
#include <QPixmap>

class ColorBar : public DispA {
    Q_OBJECT
public:
    explicit ColorBar(QWidget* parent = nullptr);

    DrawText drawText;
    int imageFormat; // 24 grey (one byte a pixel) or 13 RGB888 (three bytes)
    QPixmap pixmap;  // the rendered bar, shown scaled into the widget
    bool dragging = false;
    double* heldHandle;
    double lo = 0.0; // handle fractions from the bottom (0) to the top (1); may pass
    double hi = 1.0; // each other (a reversed scale) or leave 0..1
    double rmin = 0.0;
    double rmax = 1.0;

    // Writes the pixel bytes of fraction v at dst; returns dst advanced past them.
    unsigned char* putPixel(double v, unsigned char* dst) const;
    QColor colorOfValue(double v) const;

signals:
    void cBarUpdated();  // the button was released on the bar
    void cBarUpdating(); // the mouse moved with a button held on the bar

public slots:
    void paintCBar();
    void draw1(QPainter* p);
    void onMouseMoved();
    void onMousePressed();
    void onMouseReleased();
    // The colour of widget row h counted from the bottom.
    QColor colorOfH(int h);

private:
    static constexpr int barWidth = 20;
    static constexpr int barHeight = 600;
    // Fraction of v between the handles, limited to 0..1 (NaN gives 0).
    double rampFraction(double v) const;
    QColor colorOfFraction(double t) const;
};
