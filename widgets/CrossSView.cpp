#include "widgets/CrossSView.h"

#include <QPainter>

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <utility>

CrossSView::CrossSView(QWidget* parent) : DispA(parent)
{
    zoomEnabled = false;
    panEnabled = false;
    connect(this, &DispA::drawImage1, this, &CrossSView::draw);
}

namespace {

bool sameProfile(const Spectrum& a, const Spectrum& b)
{
    return a.points.size() == b.points.size() && a.appliedShift() == b.appliedShift() &&
           a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y &&
           std::equal(a.points.begin(), a.points.end(), b.points.begin(),
                      [](const SpectrumPoint& u, const SpectrumPoint& v) {
                          return u.x == v.x && u.y == v.y;
                      });
}

} // namespace

// The line through the profile's points on white, as the widget paints it; from a copy
// made the same way on an image of the painter's own format while the profile stays.
void CrossSView::drawProfile(QPainter* p, bool upright)
{
    auto drawLine = [&](QPainter* q) {
        // Vertices that do not map to a finite pixel break the line there.
        const double s = profile.appliedShift();
        QPolygon piece;
        auto flush = [&] {
            if (piece.size() > 1)
                q->drawPolyline(piece);
            piece.clear();
        };
        for (const SpectrumPoint& pt : std::as_const(profile.points)) {
            const double pos = pt.x - s;
            const double sx = upright ? coord.r2sx(pt.y) : coord.r2sx(pos);
            const double sy = upright ? coord.r2sy(pos) : coord.r2sy(pt.y);
            if (!std::isfinite(sx) || !std::isfinite(sy)) {
                flush();
                continue;
            }
            piece << QPoint(ChCoord::toPixel(sx), ChCoord::toPixel(sy));
        }
        flush();
    };
    const QImage* device = cacheProfile ? blitTarget(p) : nullptr;
    if (!device) {
        drawLine(p);
        return;
    }
    // The widget's painter starts with the palette's text pen, not a default QPen: the
    // copy is drawn with whatever pen the widget's painter holds.
    if (drawn.size() != size() || drawn.format() != device->format() ||
        drawnOrientation != orientation || drawnHints != int(p->renderHints()) ||
        drawnPen != p->pen() || !sameProfile(drawnFrom, profile)) {
        drawn = QImage(size(), device->format());
        drawn.fill(Qt::white);
        QPainter q(&drawn);
        clipAsWidget(&q);
        q.setRenderHints(p->renderHints());
        q.setPen(p->pen());
        drawLine(&q);
        q.end();
        drawnFrom = profile;
        drawnOrientation = orientation;
        drawnHints = int(p->renderHints());
        drawnPen = p->pen();
    }
    p->drawImage(QPointF(0, 0), drawn);
}

void CrossSView::draw(QPainter* p)
{
    const int W = width(), H = height();
    coord.setScreenArea(0, H, W, 0);
    if (profile.points.empty())
        return;

    const double s = profile.appliedShift();
    double pLo = profile.min.x - s, pHi = profile.max.x - s;
    double vLo = profile.min.y, vHi = profile.max.y;
    // A flat profile (or a one-pixel line) would make the mapping infinite.
    ChCoord::widenRange(pLo, pHi);
    ChCoord::widenRange(vLo, vHi);
    const bool upright = orientation == 1;
    if (upright)
        coord.setRealArea(vLo, pLo, vHi, pHi);
    else
        coord.setRealArea(pLo, vLo, pHi, vHi);

    drawProfile(p, upright);

    p->setPen(QColor(192, 192, 0));
    if (upright) {
        const int y = ChCoord::toPixel(coord.r2sy(cursorPos));
        p->drawLine(0, y, W, y);
    } else {
        const int x = ChCoord::toPixel(coord.r2sx(cursorPos));
        p->drawLine(x, 0, x, H);
    }
}
