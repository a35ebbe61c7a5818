/*
 * Maps between data and pixels by linear interpolation between the ends of the plot area and of
 * the real area. Each conversion works out its scale from the ends as they stand, so nothing is
 * cached and a changed area counts from the next call. Set the screen first, then margins if
 * wanted, then the data range. The static helpers use no object state: they choose ticks, widen
 * flat ranges and limit pixels.
 */
#include "widgets/ChCoord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ChCoord::ChCoord(QObject* parent) : QObject(parent) {}

void ChCoord::setScreenArea(double x0, double y0, double x1, double y1)
{
    sx0 = x0; sy0 = y0; sx1 = x1; sy1 = y1;
    // The plot area falls back to the whole screen here, so margins must be applied again after
    // each call.
    setPlotArea(x0, y0, x1, y1);
}

void ChCoord::setPlotArea(double x0, double y0, double x1, double y1)
{
    px0 = x0; py0 = y0; px1 = x1; py1 = y1;
}

// The spans are signed, so insets point inwards on reversed axes too: with the default margins, a
// screen of (0, 400)..(300, 0) gives a plot of (30, 360)..(285, 20).
void ChCoord::applyMargins()
{
    // Insets are whole pixels so that axes fall on pixel rows.
    auto whole = [](double v) { return double(static_cast<std::int64_t>(v)); };
    const double w = sx1 - sx0;
    const double h = sy1 - sy0;
    px0 = sx0 + whole(leftMargin * w);
    px1 = sx1 - whole(rightMargin * w);
    py0 = sy0 + whole(bottomMargin * h);
    py1 = sy1 - whole(topMargin * h);
}

void ChCoord::setRealArea(double x0, double y0, double x1, double y1)
{
    setRealX(x0, x1);
    setRealY(y0, y1);
}

void ChCoord::setRealX(double x0, double x1)
{
    rx0 = x0; rx1 = x1;
}

void ChCoord::setRealY(double y0, double y1)
{
    ry0 = y0; ry1 = y1;
}

double ChCoord::r2sx(double x) const
{
    // Equal data ends divide by zero here; widenRange prevents that for flat data.
    const double kx = (px1 - px0) / (rx1 - rx0);
    return kx * (x - rx0) + px0;
}

double ChCoord::r2sy(double y) const
{
    const double ky = (py1 - py0) / (ry1 - ry0);
    return ky * (y - ry0) + py0;
}

double ChCoord::r2sdx(double dx) const
{
    return (px1 - px0) / (rx1 - rx0) * dx;
}

double ChCoord::r2sdy(double dy) const
{
    return (py1 - py0) / (ry1 - ry0) * dy;
}

double ChCoord::s2rx(double sx) const
{
    return s2rxOffset(sx) + rx0;
}

double ChCoord::s2ry(double sy) const
{
    return s2ryOffset(sy) + ry0;
}

double ChCoord::s2rxOffset(double sx) const
{
    return (rx1 - rx0) / (px1 - px0) * (sx - px0);
}

double ChCoord::s2ryOffset(double sy) const
{
    return (ry1 - ry0) / (py1 - py0) * (sy - py0);
}

double ChCoord::s2rxClamped(double sx) const
{
    // The real ends may be reversed, while std::clamp needs its lower bound first.
    return std::clamp(s2rx(sx), std::min(rx0, rx1), std::max(rx0, rx1));
}

double ChCoord::s2ryClamped(double sy) const
{
    return std::clamp(s2ry(sy), std::min(ry0, ry1), std::max(ry0, ry1));
}

double ChCoord::s2rdx(double dsx) const
{
    return (rx1 - rx0) / (px1 - px0) * dsx;
}

double ChCoord::s2rdy(double dsy) const
{
    return (ry1 - ry0) / (py1 - py0) * dsy;
}

namespace {

// Positions beyond the ends count as near too. Ends 30 and 285 with ratio 0.1 give a band of 25.5:
// true below 55.5 or above 259.5.
bool nearEdge(double v, double end0, double end1, double ratio)
{
    const double lo = std::min(end0, end1);
    const double hi = std::max(end0, end1);
    const double band = std::abs(end1 - end0) * ratio;
    return v < lo + band || v > hi - band;
}

} // namespace

bool ChCoord::nearPlotXEdge(double x) const { return nearEdge(x, px0, px1, plotEdgeRatio); }
bool ChCoord::nearPlotYEdge(double y) const { return nearEdge(y, py0, py1, plotEdgeRatio); }
bool ChCoord::nearScreenXEdge(double x) const { return nearEdge(x, sx0, sx1, screenEdgeRatio); }
bool ChCoord::nearScreenYEdge(double y) const { return nearEdge(y, sy0, sy1, screenEdgeRatio); }

double ChCoord::tickStep(double unit, int minPixels) const
{
    const double scale = (px1 - px0) / (rx1 - rx0);
    double p = 1.0;
    // At 5 pixels per data unit, unit 1 and minPixels 40, the steps 1, 2 and 5 fail and 10 (50
    // pixels) is returned. Eight decades bound the search; after them the result is unit times
    // 10^8, whatever its length.
    for (int k = 0; k < 8; ++k) {
        const double s = unit * p;
        if (s * scale > minPixels)
            return s;
        if (2 * s * scale > minPixels)
            return 2 * s;
        if (5 * s * scale > minPixels)
            return 5 * s;
        p *= 10;
    }
    return unit * p;
}

double ChCoord::tickStep(double unit, unsigned int minPixels) const
{
    return tickStep(unit, static_cast<int>(minPixels));
}

void ChCoord::calcTicks(double min, double max, double& step, double& first, double& last)
{
    const double r = max - min;
    // The difference is tested as well, because two finite ends can overflow to an infinite range.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(r) || !(r > 0)) {
        step = 1.0;
        first = 1.0;
        last = 0.0;
        return;
    }
    const int e = static_cast<int>(std::floor(std::log10(r)));
    step = std::pow(10.0, e);
    // By the leading digit of r/step: 1-2 a fifth of the decade, 3-4 a half,
    // 5-7 the decade, 8-9 twice the decade.
    static const double M[9] = {0.2, 0.2, 0.5, 0.5, 1.0, 1.0, 1.0, 2.0, 2.0};
    // For 3..47 the range 44 gives step 10 and n = 3, so the step becomes 5 and the ticks run from
    // 5 to 45. Rounding in log10 or pow can put n just outside the table; the step then stays the
    // power of ten.
    const int n = static_cast<int>(r / step) - 1;
    if (n >= 0 && n <= 8)
        step *= M[n];
    first = std::ceil(min / step) * step;
    last = std::floor(max / step) * step;
}

QVector<double> ChCoord::tickValues(double min, double max)
{
    double step, first, last;
    calcTicks(min, max, step, first, last);
    QVector<double> ticks;
    for (int k = 0; k < maxTicks; ++k) {
        const double v = first + k * step;
        if (!(v <= last))
            break;
        ticks.append(v);
    }
    return ticks;
}

int ChCoord::toPixel(double v)
{
    // std::clamp would let NaN through, and converting NaN to int is undefined.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -pixelLimit, pixelLimit));
}

void ChCoord::widenRange(double& lo, double& hi)
{
    if (lo != hi)
        return;
    // The magnitude keeps lo below hi for negative values: -8 becomes -12..-4.
    const double d = lo == 0 ? 0.5 : std::abs(lo) * 0.5;
    lo -= d;
    hi += d;
}
