#include "widgets/ImgDispA.h"

#include "core/Analyzed2DRes.h"
#include "core/TiffData.h"

#include <QPainter>

ImgDispA::ImgDispA(QWidget* parent) : DispA(parent)
{
    connect(this, &DispA::drawImage1, this, &ImgDispA::drawImage);
    connect(this, &DispA::mousePressed0, this, &ImgDispA::onMousePressed);
    connect(this, &DispA::mouseReleased0, this, &ImgDispA::onMouseReleased);
    connect(this, &DispA::mouseMoved0, this, &ImgDispA::onMouseMoved);
    connect(this, &DispA::wheelMoved0, this, &ImgDispA::onWheelMoved);
}

QImage* ImgDispA::shownImage() const
{
    if (showOverlayer)
        return overlayer ? overlayer->img() : nullptr;
    return tiffData ? tiffData->img : nullptr;
}

QPointF ImgDispA::imagePos(const QPoint& p) const
{
    return QPointF(double(p.x()) / width() * viewW.width() + viewW.x(),
                   double(p.y()) / height() * viewW.height() + viewW.y());
}

int ImgDispA::pressCode() const
{
    return MouseC::buttonCode(mouse.pressButton, mouse.pressModifiers);
}

void ImgDispA::setImage(TiffData* d)
{
    // Only the record on show keeps its 8-bit rendering: a stack of hundreds of images
    // shown one after another during a load would otherwise keep one for each.
    if (tiffData && tiffData != d)
        tiffData->dropImage();
    tiffData = d;
    if (!d)
        return;
    if (!d->img)
        d->makeImage();
    image = d->img;
    update();
    if (viewW.width() == 0)
        viewW = QRectF(0, 0, d->width, d->height);
}

void ImgDispA::drawImage(QPainter* p)
{
    drawPicture(p);
    // The overlay is drawn, clipped to this paint, right after the picture, through the
    // mapping the picture has just left.
    if (overlayArea)
        overlayPainted = overlayPainted.subtracted(painting) | (overlayArea() & painting);
}

void ImgDispA::drawPicture(QPainter* p)
{
    const int W = width();
    const int H = height();
    QImage* src;
    if (showOverlayer) {
        if (!overlayer || !overlayer->valid || !(src = overlayer->img()))
            return;
        overlayer->applyScaleToCBar();
    } else {
        image = tiffData ? tiffData->img : nullptr;
        if (!image)
            return;
        tiffData->setCBarRange();
        src = image;
    }
    drawScaled(p, *src);
    coord.setScreenArea(0, 0, W, H);
    coord.setRealArea(viewW.x(), viewW.y(), viewW.x() + viewW.width(),
                      viewW.y() + viewW.height());
}

void ImgDispA::drawScaled(QPainter* p, const QImage& src)
{
    const QRectF target(0, 0, width(), height());
    // A mouse move repaints the widget for its overlay: scaling a picture of a million
    // pixels each time would cost most of the move. The copy is made exactly as the
    // widget is painted (white, then the picture) on an image of the painter's own
    // format, so blitting it gives the same pixels; any other painter scales as ever.
    const QImage* device = cacheScaled ? blitTarget(p) : nullptr;
    if (!device) {
        p->drawImage(target, src, viewW);
        return;
    }
    if (scaled.size() != size() || scaled.format() != device->format() ||
        scaledFrom != src.cacheKey() || scaledViewW != viewW || scaledHints != int(p->renderHints())) {
        scaled = QImage(size(), device->format());
        scaled.fill(Qt::white);
        QPainter q(&scaled);
        q.setRenderHints(p->renderHints());
        q.drawImage(target, src, viewW);
        q.end();
        scaledFrom = src.cacheKey();
        scaledViewW = viewW;
        scaledHints = int(p->renderHints());
    }
    p->drawImage(QPointF(0, 0), scaled);
}

void ImgDispA::onMousePressed()
{
    switch (pressCode()) {
    case 0: // select
    case 2: // select and zoom to it
        selecting = true;
        selectedArea = QRectF(imagePos(mouse.pressPos), QSizeF(0, 0));
        break;
    case 8: // clear
        selectedArea = QRectF(0, 0, 0, 0);
        selecting = false;
        areaSelected = false;
        break;
    default:
        break;
    }
    update();
}

void ImgDispA::onMouseMoved()
{
    // The repaint that lets the main window's cross-hair follow comes after this slot
    // (repaintMoved), once the owner has taken the new position.
    if (!mouse.isPressed) {
        const QPointF at = imagePos(mouse.curPos);
        emit mouseMoved(at.x(), at.y());
        return;
    }
    if (!tiffData)
        return;
    switch (pressCode()) {
    case 0:
    case 2:
        if (selecting) {
            const QPointF at = imagePos(mouse.curPos);
            selectedArea.setWidth(at.x() - selectedArea.x());
            selectedArea.setHeight(at.y() - selectedArea.y());
        }
        break;
    case 1: // pan: the picture follows the mouse
        if (panEnabled) {
            const QPoint d = mouse.prevPos - mouse.curPos;
            viewW.moveTo(viewW.x() + double(d.x()) / width() * viewW.width(),
                         viewW.y() + double(d.y()) / height() * viewW.height());
        }
        break;
    default:
        break;
    }
}

void ImgDispA::repaintMoved()
{
    // With no button held a move changes nothing but the overlay; a drag changes the
    // selection or the view window.
    // Only the scaled copy blits the same pixels into a part of the widget: the picture
    // scaled under a clip comes out slightly different.
    if (mouse.isPressed || !overlayArea || !cacheScaled) {
        update();
        return;
    }
    update(overlayPainted | overlayArea());
}

void ImgDispA::onMouseReleased()
{
    const int code = pressCode();
    if ((code == 0 || code == 2) && selecting) {
        selecting = false;
        if (selectedArea.width() != 0 && selectedArea.height() != 0) {
            selectedArea = selectedArea.normalized();
            areaSelected = true;
            if (code == 2)
                viewW = selectedArea;
        } else {
            // A click, or a drag along one line, selects nothing; a previous
            // selection must not stay marked as taken with this empty area.
            areaSelected = false;
        }
    }
    update();
}

void ImgDispA::onWheelMoved()
{
    if (!zoomEnabled)
        return;
    const double z = mouse.zoomFactor;
    const double fx = double(mouse.curPos.x()) / width();
    const double fy = double(mouse.curPos.y()) / height();
    const double x = viewW.x(), y = viewW.y(), w = viewW.width(), h = viewW.height();
    // The image point under the cursor stays where it is.
    const double nx = x + w * fx - w * z * fx;
    const double ny = y + h * fy - h * z * fy;
    viewW = QRectF(nx, ny, (nx + w * z) - nx, (ny + h * z) - ny);
    update();
}

void ImgDispA::resetImageViewWindow()
{
    if (!tiffData)
        return;
    viewW = QRectF(0, 0, tiffData->width, tiffData->height);
    update();
}

void ImgDispA::setShowOverlayer(bool f)
{
    showOverlayer = f;
}

void ImgDispA::setSelectedArea(int x1, int y1, int x2, int y2)
{
    selectedArea = QRectF(x1, y1, double(x2) - x1, double(y2) - y1).normalized();
    areaSelected = true;
    update();
}

void ImgDispA::setViewWAsSelectedArea()
{
    // An empty selection would give the view window no extent to map through.
    if (!areaSelected || selectedArea.width() <= 0 || selectedArea.height() <= 0)
        return;
    viewW = selectedArea;
    update();
}

QImage ImgDispA::viewImage()
{
    QImage* src = shownImage();
    if (!src)
        return QImage();
    const int x0 = ChCoord::toPixel(viewW.x());
    const int y0 = ChCoord::toPixel(viewW.y());
    const int cols = ChCoord::toPixel(viewW.x() + viewW.width()) - x0;
    const int rows = ChCoord::toPixel(viewW.y() + viewW.height()) - y0;
    // QImage::copy of an empty rectangle would give the whole image.
    if (cols <= 0 || rows <= 0)
        return QImage();
    return src->copy(QRect(x0, y0, cols, rows));
}
