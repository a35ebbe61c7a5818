#pragma once
// The main image view: the current image of a stack, or a result map shown in its
// place, through a view window (a rectangle of image pixels stretched over the whole
// widget). Dragging selects an area, Ctrl-drag zooms to it, Shift-drag pans, the
// wheel zooms about the cursor, the right button clears the selection; with no
// button held every move reports the image position under the cursor.

#include "widgets/DispA.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>

#include <functional>

class Analyzed2DRes;
class TiffData;

class ImgDispA : public DispA {
    Q_OBJECT
public:
    explicit ImgDispA(QWidget* parent = nullptr);

    TiffData* tiffData = nullptr;       // the record shown (not owned)
    QImage* image = nullptr;            // its rendering as last drawn (owned by the record)
    bool showOverlayer = false;         // show overlayer instead of the image
    Analyzed2DRes* overlayer = nullptr; // the map shown in its place (not owned)
    QRectF viewW;                       // view window in image pixels; empty until the first image
    bool selecting = false;             // a selection drag is under way
    bool areaSelected = false;          // selectedArea holds a selection
    QRectF selectedArea;                // in image pixels; normalised once taken
    // Keep the picture as scaled over the widget and repaint from that copy while the
    // picture, the view window and the widget stay the same (off: scale at every paint).
    bool cacheScaled = true;
    // What the owner's overlay (drawn in the second paint stage) covers as things stand,
    // in widget pixels. Set, a move with no button held repaints only where the overlay
    // was and where it now is; unset, the whole widget.
    std::function<QRegion()> overlayArea;

    // Shows record d (rendering it first if it has no image yet). The first image sets
    // the view window to the whole image; later ones keep the user's zoom.
    void setImage(TiffData* d);
    // A copy of the shown picture inside the view window; pixels outside it are zero.
    // Null without a picture or for a window less than one pixel wide or high.
    QImage viewImage();
    // Image position of a widget position through the view window.
    QPointF imagePos(const QPoint& widgetPos) const;

signals:
    void mouseMoved(double x, double y);

public slots:
    void drawImage(QPainter* p);
    void onMousePressed();
    void onMouseReleased();
    void onMouseMoved();
    void onWheelMoved();
    void resetImageViewWindow();
    void setShowOverlayer(bool f);
    void setSelectedArea(int x1, int y1, int x2, int y2);
    void setViewWAsSelectedArea();

protected:
    void repaintMoved() override;

private:
    // Where the overlay may have left its pixels: what it covered at the paints since the
    // last full one, each within the part that paint covered.
    QRegion overlayPainted;
    // The picture to show: the map when the overlay is on, else the record's current
    // rendering (re-read each time: re-rendering replaces it).
    QImage* shownImage() const;
    int pressCode() const;
    // The picture through the view window, and the mapping of this paint.
    void drawPicture(QPainter* p);
    // Draws src's view window over the whole widget, through the scaled copy when the
    // painter draws straight into an image of a format the copy can take.
    void drawScaled(QPainter* p, const QImage& src);

    // The scaled copy and what it was made from.
    QImage scaled;
    qint64 scaledFrom = 0;
    QRectF scaledViewW;
    int scaledHints = -1;
};
