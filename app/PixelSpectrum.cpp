#include "app/PixelSpectrum.h"

#include "core/EnergyIndex.h"
#include "core/Globals.h"
#include "core/TiffData.h"

#include <cmath>
#include <cstdlib>

namespace {

// The index kept with the stack when it fits it, else one built into local.
const EnergyIndex& fitting(const QVector<TiffData*>& stack, const EnergyIndex& kept,
                           EnergyIndex& local)
{
    if (kept.fits(stack))
        return kept;
    local.rebuild(stack);
    return local;
}

} // namespace

double boxPixelCount(int hw, int hh)
{
    // In doubles: a half width typed as the largest int must not overflow the product.
    const double w = 2.0 * std::llabs(qint64(hw)) + 1;
    const double h = 2.0 * std::llabs(qint64(hh)) + 1;
    return w * h;
}

BoxSpectra::BoxSpectra(const QVector<TiffData*>& i1, const EnergyIndex& i1Order,
                       const QVector<TiffData*>& i0, const EnergyIndex& i0Order,
                       const TiffData* dark, int imgW, int imgH, bool fluorescence)
    : i0(&i0), dark(dark), imgW(imgW), imgH(imgH), fluorescence(fluorescence)
{
    EnergyIndex local1, local0;
    const EnergyIndex& order = fitting(i1, i1Order, local1);
    const EnergyIndex& i0Index = fitting(i0, i0Order, local0);
    points.reserve(size_t(i1.size()));
    // In ascending energy: a stack taken downwards must not give a spectrum that runs
    // backwards, which the edge search and the background fits cannot read.
    for (int p : order.order()) {
        Point q{i1[p], 0, 0};
        if (i0.size() >= 2)
            i0Index.around(q.img->energy, q.lo, q.hi);
        points.push_back(q);
    }
}

Spectrum BoxSpectra::muT(int x, int y, int hw, int hh) const
{
    Spectrum s;
    if (x < 0 || x >= imgW || y < 0 || y >= imgH || points.empty())
        return s;
    const QVector<TiffData*>& i0s = *i0;
    // The I0 box sums, each read when a point first needs it.
    thread_local std::vector<double> i0Sums;
    thread_local std::vector<char> summed;
    i0Sums.resize(size_t(i0s.size()));
    summed.assign(size_t(i0s.size()), 0);
    auto i0Sum = [&](int p) {
        if (!summed[size_t(p)]) {
            i0Sums[size_t(p)] = i0s[p]->sumAround(x, y, hw, hh);
            summed[size_t(p)] = 1;
        }
        return i0Sums[size_t(p)];
    };
    const double d = dark ? dark->sumAround(x, y, hw, hh) : 0.0;
    const double n = boxPixelCount(hw, hh);
    s.points.reserve(points.size());
    for (const Point& q : points) {
        const double E = q.img->energy;
        const double a = q.img->sumAround(x, y, hw, hh) - d;
        // I0 at E as sumAtEnergy gives it: 1.0 without I0 images, the one image's sum, or
        // the sums of the two images around E interpolated.
        double b = 1.0;
        if (i0s.size() == 1)
            b = i0Sum(0);
        else if (i0s.size() > 1)
            b = linearInterpolate(E, i0s[q.lo]->energy, i0Sum(q.lo), i0s[q.hi]->energy,
                                  i0Sum(q.hi));
        b -= d;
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

Spectrum muTBoxSpectrum(const QVector<TiffData*>& i1, const EnergyIndex& i1Order,
                        const QVector<TiffData*>& i0, const EnergyIndex& i0Order,
                        const TiffData* dark, int imgW, int imgH, int x, int y, int hw,
                        int hh, bool fluorescence)
{
    if (x < 0 || x >= imgW || y < 0 || y >= imgH || i1.isEmpty())
        return Spectrum();
    return BoxSpectra(i1, i1Order, i0, i0Order, dark, imgW, imgH, fluorescence).muT(x, y, hw, hh);
}

Spectrum muTBoxSpectrum(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0,
                        const TiffData* dark, int imgW, int imgH, int x, int y, int hw,
                        int hh, bool fluorescence)
{
    return muTBoxSpectrum(i1, EnergyIndex(), i0, EnergyIndex(), dark, imgW, imgH, x, y, hw, hh,
                          fluorescence);
}

Spectrum rawI1BoxSpectrum(const QVector<TiffData*>& i1, const EnergyIndex& i1Order, int imgW,
                          int imgH, int x, int y, int hw, int hh)
{
    Spectrum s;
    if (x < 0 || x >= imgW || y < 0 || y >= imgH)
        return s;
    EnergyIndex local;
    const EnergyIndex& order = fitting(i1, i1Order, local);
    s.points.reserve(size_t(i1.size()));
    for (int p : order.order())
        s.addPoint(i1[p]->energy, i1[p]->sumAround(x, y, hw, hh));
    return s;
}

Spectrum rawI1BoxSpectrum(const QVector<TiffData*>& i1, int imgW, int imgH, int x, int y,
                          int hw, int hh)
{
    return rawI1BoxSpectrum(i1, EnergyIndex(), imgW, imgH, x, y, hw, hh);
}

Spectrum lineProfile(const TiffData* img, const QVector<TiffData*>& i0,
                     const EnergyIndex& i0Order, bool horizontal, int at, int length,
                     int across, int rx, int ry, bool transmission)
{
    Spectrum s;
    if (!img || at < 0 || at >= across || length <= 0)
        return s;
    EnergyIndex local;
    const EnergyIndex& i0Index = transmission ? fitting(i0, i0Order, local) : i0Order;
    s.points.reserve(size_t(length));
    for (int p = 0; p < length; ++p) {
        const int x = horizontal ? p : at;
        const int y = horizontal ? at : p;
        const double v = img->sumAround(x, y, rx, ry);
        if (!transmission) {
            s.addPoint(p, v);
            continue;
        }
        const double b = sumAtEnergy(i0, i0Index, img->energy, x, y, rx, ry);
        s.addPoint(p, v * b > 0 ? std::log(b / v) : 1.0);
    }
    return s;
}

Spectrum lineProfile(const TiffData* img, const QVector<TiffData*>& i0, bool horizontal, int at,
                     int length, int across, int rx, int ry, bool transmission)
{
    return lineProfile(img, i0, EnergyIndex(), horizontal, at, length, across, rx, ry,
                       transmission);
}
