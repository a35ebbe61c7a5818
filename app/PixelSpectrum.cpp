#include "app/PixelSpectrum.h"

#include "core/EnergyIndex.h"
#include "core/Globals.h"
#include "core/TiffData.h"

#include <algorithm>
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

// What sumAround(x, y, 0, 0) gives for one pixel value: the sum started from 0 in the
// accumulator of the pixel type (so a float -0 reads as +0).
inline double onePixelSum(quint16 v)
{
    return double(quint64(v));
}
inline double onePixelSum(quint32 v)
{
    return double(quint64(v));
}
inline double onePixelSum(float v)
{
    double sum = 0;
    sum += v;
    return sum;
}

// Boxes begin .. end - 1 of a call, all inside the image, on one row and one pixel apart:
// a row of blocks reads each image row once, as one stretch of pixels.
struct Run {
    int begin, end;
};

// The boxes that are inside, as runs in their order.
void findRuns(int n, const int* xs, const int* ys, const char* inside, std::vector<Run>& runs)
{
    runs.clear();
    for (int j = 0; j < n; ++j) {
        if (!inside[j])
            continue;
        // x + 1 cannot overflow: a box inside lies left of the image's width.
        if (!runs.empty() && runs.back().end == j && ys[j] == ys[j - 1] && xs[j] == xs[j - 1] + 1)
            ++runs.back().end;
        else
            runs.push_back({j, j + 1});
    }
}

// Where a run reads the file of img: boxes lo .. hi - 1 of the run read the pixels from
// first on, one after the other; the others lie out of the file's pixels (moved out by
// the shift) and read 0.
struct Stretch {
    const char* first = nullptr;
    qint64 lo = 0, hi = 0;
};

Stretch stretchOf(const PixelRows& img, qint64 pixelSize, const Run& run, int x, int y)
{
    Stretch s;
    const qint64 len = run.end - run.begin;
    const qint64 sy = qint64(y) - img.yShift;
    const qint64 sx = qint64(x) - img.xShift; // the file column of the run's first box
    s.lo = s.hi = len;
    if (sy < 0 || sy >= img.rowCount)
        return s;
    s.lo = std::min(len, std::max<qint64>(0, -sx));
    s.hi = std::max(s.lo, std::min(len, img.width - sx));
    if (s.lo < s.hi)
        s.first = static_cast<const char*>(img.rows[sy]) + (sx + s.lo) * pixelSize;
    return s;
}

// Asks for the memory a stretch is about to be read from, a cache line at a time. The
// stacks' rows lie far apart, one per image, so that without it a chunk of blocks would
// wait for each image's line in turn; this way the lines of all images come in together.
// An asm statement, as the optimiser drops a prefetch built in whose function has no
// other effect.
void prefetch(const Stretch& s, qint64 pixelSize)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (!s.first)
        return;
    const char* last = s.first + (s.hi - s.lo - 1) * pixelSize;
    for (const char* p = s.first; p < last; p += 64)
        asm volatile("prefetcht0 %0" ::"m"(*p));
    asm volatile("prefetcht0 %0" ::"m"(*last));
#else
    Q_UNUSED(s);
    Q_UNUSED(pixelSize);
#endif
}

// Calls f with a value of the pixel type of img; false for an image without pixels.
template <class F>
bool withPixelType(const PixelRows& img, F f)
{
    switch (img.pixelType) {
    case TiffData::TiffU16:
    case TiffData::U16: f(quint16()); return true;
    case TiffData::U32: f(quint32()); return true;
    case TiffData::Float: f(float()); return true;
    default: return false;
    }
}

void prefetchRuns(const PixelRows& img, const std::vector<Run>& runs, const int* xs, const int* ys)
{
    withPixelType(img, [&](auto type) {
        constexpr qint64 size = sizeof type;
        for (const Run& r : runs)
            prefetch(stretchOf(img, size, r, xs[r.begin], ys[r.begin]), size);
    });
}

// The box sums of img at the boxes of the runs, to[j] that of box j, as sumAround gives
// each. A run over every pixel reads one value per image and block, and for 1-pixel
// boxes the call, the clipping and the loop of the general box sum, or a look at the
// pixel type for every pixel, would be most of its cost.
void boxSums(const PixelRows& img, const std::vector<Run>& runs, const int* xs, const int* ys,
             int hw, int hh, double* to)
{
    if (hw != 0 || hh != 0) {
        for (const Run& r : runs)
            for (int j = r.begin; j < r.end; ++j)
                to[j] = img.img->sumAround(xs[j], ys[j], hw, hh);
        return;
    }
    const bool read = withPixelType(img, [&](auto type) {
        using T = decltype(type);
        for (const Run& r : runs) {
            const Stretch s = stretchOf(img, sizeof(T), r, xs[r.begin], ys[r.begin]);
            double* t = to + r.begin;
            std::fill(t, t + s.lo, 0.0);
            const T* p = reinterpret_cast<const T*>(s.first);
            for (qint64 k = s.lo; k < s.hi; ++k)
                t[k] = onePixelSum(p[k - s.lo]);
            std::fill(t + s.hi, to + r.end, 0.0);
        }
    });
    if (!read)
        for (const Run& r : runs)
            std::fill(to + r.begin, to + r.end, 0.0);
}

} // namespace

PixelRows::PixelRows(const TiffData* img) : img(img)
{
    if (!img)
        return;
    rows = img->rows.constData();
    rowCount = std::min<qint64>(img->height, img->rows.size());
    width = img->width;
    xShift = img->xShift;
    yShift = img->yShift;
    pixelType = img->pixelType;
}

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
            i0Used.emplace_back(i0[p]);
        }
        return slotOf[size_t(p)];
    };
    // The records of the images lie far apart and seldom stay in the cache from one call
    // to the next: they are read in a loop of their own, small enough that the reads of
    // many images overlap, before the points are put in order.
    std::vector<PixelRows> rowsOf(i1.begin(), i1.end());
    points.reserve(size_t(i1.size()));
    // In ascending energy: a stack taken downwards must not give a spectrum that runs
    // backwards, which the edge search and the background fits cannot read.
    for (int p : order.order()) {
        Point q{rowsOf[size_t(p)], i1[p]->energy, 0, 0, 0.0, 0.0};
        if (i0.size() == 1) {
            q.lo = q.hi = slot(0);
        } else if (i0.size() >= 2) {
            int lo = 0, hi = 0;
            i0Index.around(q.energy, lo, hi);
            q.lo = slot(lo);
            q.hi = slot(hi);
            q.eLo = i0[lo]->energy;
            q.eHi = i0[hi]->energy;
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
    // Per box: whether it lies inside the image (outside its spectrum stays empty), its
    // dark sum, the sums of the I0 images the points read, slot by slot, and its I1 sums,
    // point by point. The sums are read image by image, so that the boxes share the rows
    // read, and the spectra are made from them box by box.
    thread_local std::vector<char> inside;
    thread_local std::vector<double> darkSums, i0Sums, i1Sums;
    const size_t m = points.size();
    inside.assign(size_t(n), 0);
    darkSums.assign(size_t(n), 0.0);
    i0Sums.resize(i0Used.size() * size_t(n));
    i1Sums.resize(m * size_t(n));
    for (int j = 0; j < n; ++j) {
        out[j] = Spectrum();
        const int x = xs[j], y = ys[j];
        inside[size_t(j)] = x >= 0 && x < imgW && y >= 0 && y < imgH && m > 0;
    }
    thread_local std::vector<Run> runs;
    findRuns(n, xs, ys, inside.data(), runs);
    if (hw == 0 && hh == 0) {
        if (dark.img)
            prefetchRuns(dark, runs, xs, ys);
        for (const PixelRows& img : i0Used)
            prefetchRuns(img, runs, xs, ys);
        for (const Point& q : points)
            prefetchRuns(q.img, runs, xs, ys);
    }
    if (dark.img)
        boxSums(dark, runs, xs, ys, hw, hh, darkSums.data());
    for (size_t k = 0; k < i0Used.size(); ++k)
        boxSums(i0Used[k], runs, xs, ys, hw, hh, i0Sums.data() + k * size_t(n));
    for (size_t i = 0; i < m; ++i)
        boxSums(points[i].img, runs, xs, ys, hw, hh, i1Sums.data() + i * size_t(n));

    // Each spectrum in three passes: the ratios, their logarithms, the points. The
    // logarithm is most of the work, and with nothing else in its loop the calls for
    // neighbouring points overlap.
    thread_local std::vector<double> values;
    values.resize(m);
    double* v = values.data();
    const double count = boxPixelCount(hw, hh);
    for (int j = 0; j < n; ++j) {
        if (!inside[size_t(j)])
            continue;
        const double d = darkSums[size_t(j)];
        const double* i1 = i1Sums.data() + size_t(j);
        const double* i0 = i0Sums.data() + size_t(j);
        for (size_t i = 0; i < m; ++i) {
            const Point& q = points[i];
            const double a = i1[i * size_t(n)] - d;
            // I0 at E as sumAtEnergy gives it: 1.0 without I0 images, the one image's
            // sum, or the sums of the two images around E interpolated.
            double b = 1.0;
            if (i0Count == 1)
                b = i0[size_t(q.lo) * size_t(n)];
            else if (i0Count >= 2)
                b = linearInterpolate(q.energy, q.eLo, i0[size_t(q.lo) * size_t(n)], q.eHi,
                                      i0[size_t(q.hi) * size_t(n)]);
            b -= d;
            if (fluorescence)
                v[i] = b > 0 ? a / b : 1.0; // an I0 at or below zero has no ratio
            else
                v[i] = a * b > 0 ? b / a : -1.0; // -1: no logarithm (a ratio is never below 0)
        }
        if (!fluorescence)
            for (size_t i = 0; i < m; ++i)
                v[i] = v[i] < 0 ? 1.0 : std::log(v[i]);
        out[j].fill(int(m), [&](int i) {
            return SpectrumPoint{points[size_t(i)].energy, v[i] / count};
        });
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
