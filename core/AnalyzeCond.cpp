#include "core/AnalyzeCond.h"

#include <QRectF>

#include <cstdlib>
#include <utility>

namespace {

// Negative half widths reach here from the main window's bin fields and from batch
// scripts; a block is symmetric, so only the size counts. A step that is not positive
// would never leave its row, so it becomes the gap-free default.
int usableStep(int step, int halfWidth)
{
    return step > 0 ? step : 2 * std::abs(halfWidth) + 1;
}

} // namespace

void AnalyzeCond::set(int w, int h, int hw, int hh, const QRectF& area, int xs, int ys)
{
    W = w;
    H = h;
    xw = std::abs(hw);
    yw = std::abs(hh);
    x0 = int(area.x());
    x1 = int(area.x() + area.width());
    y0 = int(area.y());
    y1 = int(area.y() + area.height());
    xstep = usableStep(xs, xw);
    ystep = usableStep(ys, yw);
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    toFirst();
}

void AnalyzeCond::toFirst()
{
    cx = x0 + std::abs(xw);
    cy = y0 + std::abs(yw);
}

bool AnalyzeCond::next(bool* newLine)
{
    // The fields are public, so the walk re-checks what set() guarantees.
    cx += usableStep(xstep, xw);
    *newLine = false;
    if (cx < x1)
        return true;
    *newLine = true;
    cx = x0 + std::abs(xw);
    cy += usableStep(ystep, yw);
    return cy < y1;
}

void AnalyzeCond::fill(double* map, double v) const
{
    const int ax = std::abs(xw);
    const int ay = std::abs(yw);
    for (int y = cy - ay; y <= cy + ay; ++y) {
        if (y < 0 || y >= H)
            continue;
        for (int x = cx - ax; x <= cx + ax; ++x) {
            if (x < 0 || x >= W)
                continue;
            map[qint64(W) * y + x] = v;
        }
    }
}
