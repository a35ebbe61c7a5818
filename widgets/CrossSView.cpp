#include "widgets/CrossSView.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

CrossSView::CrossSView(QWidget* parent) : DispA(parent)
{
    zoomEnabled = false;
    panEnabled = false;
    connect(this, &DispA::drawImage1, this, &CrossSView::draw);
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

    // Vertices that do not map to a finite pixel break the line there.
    QPolygon piece;
    auto flush = [&] {
        if (piece.size() > 1)
            p->drawPolyline(piece);
        piece.clear();
    };
    for (const SpectrumPoint& pt : profile.points) {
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

    p->setPen(QColor(192, 192, 0));
    if (upright) {
        const int y = ChCoord::toPixel(coord.r2sy(cursorPos));
        p->drawLine(0, y, W, y);
    } else {
        const int x = ChCoord::toPixel(coord.r2sx(cursorPos));
        p->drawLine(x, 0, x, H);
    }
}
