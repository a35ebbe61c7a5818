/*
 * Looks a curve up by bisection over its shifted x values and straight-line interpolation; an
 * emptied curve has an inverted range, min above max.
 */
#include "core/Spectrum.h"

#include "core/Globals.h"

void Spectrum::resetRange()
{
    min = {1e300, 1e300};
    max = {-1e300, -1e300};
}

void Spectrum::clear()
{
    points.clear(); // keeps the capacity for the next fill
    resetRange();
}

double Spectrum::valueAt(double x) const
{
    const int n = count();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return points[0].y;
    const double s = appliedShift();
    const SpectrumPoint* p = points.data();
    if (x <= p[0].x - s)
        return linearInterpolate(x, p[0].x - s, p[0].y, p[1].x - s, p[1].y);
    if (x >= p[n - 1].x - s)
        return linearInterpolate(x, p[n - 2].x - s, p[n - 2].y, p[n - 1].x - s, p[n - 1].y);
    // Holds p[lo].x - s <= x < p[hi].x - s, so among points of equal x lo ends on the last and the
    // final pair differs in x.
    int lo = 0;
    int hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (p[mid].x - s > x)
            hi = mid;
        else
            lo = mid;
    }
    return linearInterpolate(x, p[lo].x - s, p[lo].y, p[hi].x - s, p[hi].y);
}
