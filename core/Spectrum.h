#pragma once
// The one curve type of the program: absorption spectra, background fits, fitted
// curves, cross-section profiles and raw intensity curves are all Spectrum values.

#include "core/SpectrumPoints.h"

#include <algorithm>

class Spectrum {
public:
    // The spectrum view draws extra spectra only while this is set; the reference
    // panel writes it from its Use box.
    bool use = true;
    // In the order they were added; every producer adds them in ascending x and
    // valueAt() relies on that order. Copies of a spectrum share them until one writes.
    SpectrumPoints points;
    // Smallest / largest x and, independently, y ever added (raw x, without the shift).
    SpectrumPoint min{1e300, 1e300};
    SpectrumPoint max{-1e300, -1e300};
    // While shiftOn is set the spectrum is taken to lie at x - shift.
    bool shiftOn = false;
    double shift = 0;

    // Appends the point and widens the range (a NaN never enters it).
    void addPoint(double x, double y)
    {
        points.push_back({x, y});
        // std::min(m, v) is (v < m ? v : m): a strict comparison, branch-free.
        min.x = std::min(min.x, x);
        min.y = std::min(min.y, y);
        max.x = std::max(max.x, x);
        max.y = std::max(max.y, y);
    }
    // Replaces the points by n points, point i being at(i), with the range that clear()
    // and addPoint() for each would give; the range stays in registers meanwhile.
    // at() reads other curves, never this one's points: storage shared with a copy is
    // replaced by fresh storage, not copied, before the first point is written.
    template <class At>
    void fill(int n, At at)
    {
        SpectrumPoint* p = points.rewrite(size_t(n < 0 ? 0 : n));
        SpectrumPoint lo{1e300, 1e300};
        SpectrumPoint hi{-1e300, -1e300};
        for (int i = 0; i < n; ++i) {
            const SpectrumPoint q = at(i);
            p[i] = q;
            lo.x = std::min(lo.x, q.x);
            lo.y = std::min(lo.y, q.y);
            hi.x = std::max(hi.x, q.x);
            hi.y = std::max(hi.y, q.y);
        }
        min = lo;
        max = hi;
    }
    void resetRange();
    // Removes every point and resets the range; use and the shift stay.
    void clear();
    int count() const { return int(points.size()); }
    // The shift in force (0 when it is off).
    double appliedShift() const { return shiftOn ? shift : 0.0; }

    // Straight-line interpolation between the bracketing points (the shift applied),
    // extrapolation from the end pairs; 0 for no point, y of the only point for one.
    double valueAt(double x) const;
};
