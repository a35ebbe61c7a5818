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

// What sumAround(x, y, 0, 0) gives, read straight from the row: the sum of the one
// pixel, started from 0 in the accumulator of the pixel type, 0 outside the file's
// pixels. A run over every pixel reads one value per image and block, and the call,
// the clipping and the loop of the general box sum are most of its cost.
inline double pixelSum(const TiffData& img, int x, int y)
{
    const qint64 sx = qint64(x) - img.xShift;
    const qint64 sy = qint64(y) - img.yShift;
    if (sx < 0 || sx >= img.width || sy < 0 || sy >= img.height || sy >= img.rows.size())
        return 0;
    const void* row = img.rows.at(int(sy));
    switch (img.pixelType) {
    case TiffData::TiffU16:
    case TiffData::U16: return double(quint64(static_cast<const quint16*>(row)[sx]));
    case TiffData::U32: return double(quint64(static_cast<const quint32*>(row)[sx]));
    case TiffData::Float: {
        double sum = 0;
        sum += static_cast<const float*>(row)[sx];
        return sum;
    }
    default: return 0;
    }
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
    : i0Count(i0.size()), dark(dark), imgW(imgW), imgH(imgH), fluorescence(fluorescence)
{
    EnergyIndex local1, local0;
    const EnergyIndex& order = fitting(i1, i1Order, local1);
    const EnergyIndex& i0Index = fitting(i0, i0Order, local0);
    std::vector<int> slotOf(size_t(i0.size()), -1);
    auto slot = [&](int p) {
        if (slotOf[size_t(p)] < 0) {
            slotOf[size_t(p)] = int(i0Used.size());
            i0Used.push_back(i0[p]);
        }
        return slotOf[size_t(p)];
    };
    points.reserve(size_t(i1.size()));
    // In ascending energy: a stack taken downwards must not give a spectrum that runs
    // backwards, which the edge search and the background fits cannot read.
    for (int p : order.order()) {
        Point q{i1[p], 0, 0};
        if (i0.size() == 1) {
            q.lo = q.hi = slot(0);
        } else if (i0.size() >= 2) {
            int lo = 0, hi = 0;
            i0Index.around(q.img->energy, lo, hi);
            q.lo = slot(lo);
            q.hi = slot(hi);
        }
        points.push_back(q);
    }
}

Spectrum BoxSpectra::muT(int x, int y, int hw, int hh) const
{
    Spectrum s;
    muT(1, &x, &y, hw, hh, &s);
    return s;
}

void BoxSpectra::muT(int n, const int* xs, const int* ys, int hw, int hh, Spectrum* out) const
{
    const bool onePixel = hw == 0 && hh == 0;
    auto boxSum = [&](const TiffData* img, int x, int y) {
        return onePixel ? pixelSum(*img, x, y) : img->sumAround(x, y, hw, hh);
    };
    // Per box: whether it lies inside the image (outside its spectrum stays empty), its
    // dark sum, and the sums of the I0 images the points read, slot by slot.
    thread_local std::vector<char> inside;
    thread_local std::vector<double> darkSums, i0Sums;
    inside.assign(size_t(n), 0);
    darkSums.resize(size_t(n));
    i0Sums.resize(i0Used.size() * size_t(n));
    for (int j = 0; j < n; ++j) {
        out[j] = Spectrum();
        const int x = xs[j], y = ys[j];
        if (x < 0 || x >= imgW || y < 0 || y >= imgH || points.empty())
            continue;
        inside[size_t(j)] = 1;
        darkSums[size_t(j)] = dark ? boxSum(dark, x, y) : 0.0;
        out[j].points.reserve(points.size());
    }
    for (size_t k = 0; k < i0Used.size(); ++k)
        for (int j = 0; j < n; ++j)
            if (inside[size_t(j)])
                i0Sums[k * size_t(n) + size_t(j)] = boxSum(i0Used[k], xs[j], ys[j]);

    const double count = boxPixelCount(hw, hh);
    for (const Point& q : points) {
        const double E = q.img->energy;
        const double* lo = i0Sums.data() + size_t(q.lo) * size_t(n);
        const double* hi = i0Sums.data() + size_t(q.hi) * size_t(n);
        const double eLo = i0Count >= 2 ? i0Used[size_t(q.lo)]->energy : 0.0;
        const double eHi = i0Count >= 2 ? i0Used[size_t(q.hi)]->energy : 0.0;
        for (int j = 0; j < n; ++j) {
            if (!inside[size_t(j)])
                continue;
            const double d = darkSums[size_t(j)];
            const double a = boxSum(q.img, xs[j], ys[j]) - d;
            // I0 at E as sumAtEnergy gives it: 1.0 without I0 images, the one image's
            // sum, or the sums of the two images around E interpolated.
            double b = 1.0;
            if (i0Count == 1)
                b = lo[j];
            else if (i0Count >= 2)
                b = linearInterpolate(E, eLo, lo[j], eHi, hi[j]);
            b -= d;
            double v;
            if (fluorescence)
                v = b > 0 ? a / b : 1.0; // an I0 at or below zero has no ratio
            else if (a * b > 0)
                v = std::log(b / a);
            else
                v = 1.0;
            out[j].addPoint(E, v / count);
        }
    }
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
