#include "app/PixelSpectrum.h"

#include "core/TiffData.h"

#include <cmath>
#include <cstdlib>

double boxPixelCount(int hw, int hh)
{
    // In doubles: a half width typed as the largest int must not overflow the product.
    const double w = 2.0 * std::llabs(qint64(hw)) + 1;
    const double h = 2.0 * std::llabs(qint64(hh)) + 1;
    return w * h;
}

Spectrum muTBoxSpectrum(const QVector<TiffData*>& i1, QVector<TiffData*>& i0,
                        const TiffData* dark, int imgW, int imgH, int x, int y, int hw,
                        int hh, bool fluorescence)
{
    Spectrum s;
    if (x < 0 || x >= imgW || y < 0 || y >= imgH || i1.isEmpty())
        return s;
    const double d = dark ? dark->sumAround(x, y, hw, hh) : 0.0;
    const double n = boxPixelCount(hw, hh);
    s.points.reserve(size_t(i1.size()));
    for (const TiffData* img : i1) {
        const double E = img->energy;
        const double a = img->sumAround(x, y, hw, hh) - d;
        const double b = sumAtEnergy(i0, E, x, y, hw, hh) - d;
        double v;
        if (fluorescence)
            v = b > 0 ? a / b : 1.0; // an I0 at or below zero has no ratio
        else if (a * b > 0)
            v = std::log(b / a);
        else
            v = 1.0;
        s.addPoint(E, v / n);
    }
    return s;
}

Spectrum rawI1BoxSpectrum(const QVector<TiffData*>& i1, int imgW, int imgH, int x, int y,
                          int hw, int hh)
{
    Spectrum s;
    if (x < 0 || x >= imgW || y < 0 || y >= imgH)
        return s;
    s.points.reserve(size_t(i1.size()));
    for (const TiffData* img : i1)
        s.addPoint(img->energy, img->sumAround(x, y, hw, hh));
    return s;
}

Spectrum lineProfile(const TiffData* img, QVector<TiffData*>& i0, bool horizontal, int at,
                     int length, int across, int rx, int ry, bool transmission)
{
    Spectrum s;
    if (!img || at < 0 || at >= across || length <= 0)
        return s;
    s.points.reserve(size_t(length));
    for (int p = 0; p < length; ++p) {
        const int x = horizontal ? p : at;
        const int y = horizontal ? at : p;
        const double v = img->sumAround(x, y, rx, ry);
        if (!transmission) {
            s.addPoint(p, v);
            continue;
        }
        const double b = sumAtEnergy(i0, img->energy, x, y, rx, ry);
        s.addPoint(p, v * b > 0 ? std::log(b / v) : 1.0);
    }
    return s;
}
