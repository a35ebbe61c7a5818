#pragma once
// The one curve type of the program: absorption spectra, background fits, fitted
// curves, cross-section profiles and raw intensity curves are all Spectrum values.

#include <QtGlobal>
#include <vector>

struct SpectrumPoint {
    double x = 0;
    double y = 0;
};
Q_DECLARE_TYPEINFO(SpectrumPoint, Q_PRIMITIVE_TYPE);

class Spectrum {
public:
    // The spectrum view draws extra spectra only while this is set; the reference
    // panel writes it from its Use box.
    bool use = true;
    // In the order they were added; every producer adds them in ascending x and
    // valueAt() relies on that order.
    std::vector<SpectrumPoint> points;
    // Smallest / largest x and, independently, y ever added (raw x, without the shift).
    SpectrumPoint min{1e300, 1e300};
    SpectrumPoint max{-1e300, -1e300};
    // While shiftOn is set the spectrum is taken to lie at x - shift.
    bool shiftOn = false;
    double shift = 0;

    void addPoint(double x, double y);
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
