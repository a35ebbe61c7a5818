#pragma once
// A line profile of the main image with a cursor line: the main window has one for the
// row through the pointed pixel (values against x) and one for the column (values
// against y, drawn upright), and refills both on every mouse move over the image.

#include "core/Spectrum.h"
#include "widgets/DispA.h"

#include <QImage>
#include <QPen>

class CrossSView : public DispA {
    Q_OBJECT
public:
    explicit CrossSView(QWidget* parent = nullptr);

    ChCoord coord;     // the profile's own mapping (the base widget's one is not used)
    Spectrum profile;  // x = position along the line (pixels), y = value
    int orientation = 0; // 0: position along the horizontal axis; 1: along the vertical
    int cursorPos = 0;   // the main view's cursor along this profile
    // Keep the drawn profile and repaint from that copy while it and the widget stay the
    // same, so a move along the line only draws the cursor again (off: draw it each time).
    bool cacheProfile = true;

public slots:
    void draw(QPainter* p);

private:
    void drawProfile(QPainter* p, bool upright);
    // The drawn profile and what it was drawn from.
    QImage drawn;
    Spectrum drawnFrom;
    int drawnOrientation = -1;
    int drawnHints = -1;
    QPen drawnPen;
};
