#pragma once
// The spectrum the spectrum benchmarks normalise: mu*t over an Fe K edge, and 400 points
// of it with a little deterministic noise, as a pixel spectrum of a long scan.

#include "core/Monochromator.h"
#include "core/Spectrum.h"

#include <cmath>

namespace bench {

inline double feMuAt(double e)
{
    const double l = kHcEVAngstrom / e;
    double mu = 0.15 + 0.02 * l * l * l + 0.5 + std::atan((e - 7112) / 3) / M_PI;
    if (e > 7112)
        mu += 0.08 * std::sin((e - 7112) / 18) * std::exp(-(e - 7112) / 250);
    return mu;
}

// 400 points over an Fe K edge with a little deterministic noise.
inline Spectrum kEdge400()
{
    Spectrum s;
    unsigned seed = 12345;
    for (int i = 0; i < 400; ++i) {
        const double e = 6900 + 1200.0 * i / 399;
        seed = seed * 1103515245u + 12345u;
        s.addPoint(e, feMuAt(e) + 1e-3 * ((seed >> 16) % 1000 / 1000.0 - 0.5));
    }
    return s;
}

} // namespace bench
