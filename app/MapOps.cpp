#include "app/MapOps.h"

#include "app/BlockSpectra.h"
#include "core/Analyzed2DRes.h"
#include "core/FFT.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// A value that is no number never goes into a map: it would poison its range and every
// value computed from it.
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Calls block(a) for every block of cond, the first included, and rowStart(a) when a
// new row of blocks begins after the first.
template <typename Block, typename RowStart>
void walk(const AnalyzeCond& cond, Block block, RowStart rowStart)
{
    AnalyzeCond a = cond;
    a.toFirst();
    bool newLine = false;
    do {
        block(a);
        if (!a.next(&newLine))
            break;
        if (newLine)
            rowStart(a);
    } while (true);
}

} // namespace

void MapOps::residualAbsorption(const AnalyzeCond& cond, double factor, double energy,
                                Analyzed2DRes& dmut, Analyzed2DRes& rest) const
{
    walk(
        cond,
        [&](const AnalyzeCond& a) {
            const XafsSpectrum xs = blocks.normalised("Body-RaA", a.cx, a.cy, a.xw, a.yw);
            // On the spectrum's own energies: the block's shift does not move E_RA.
            const double pre = xs.pre.valueAt(energy);
            const double post = xs.post.valueAt(energy);
            const double A = finiteOrZero(post - pre);
            const double B = finiteOrZero(pre - factor * A);
            dmut.setData(a.cx, a.cy, a.xw, a.yw, A);
            rest.setData(a.cx, a.cy, a.xw, a.yw, B);
        },
        [](const AnalyzeCond& a) { qDebug() << a.cy; });
}

void MapOps::ratioMap(const Analyzed2DRes& dmut, const Analyzed2DRes& rest,
                      Analyzed2DRes& ratio)
{
    if (!rest.data || !ratio.hasArrays())
        return;
    const qint64 n = qint64(rest.area.W) * rest.area.H;
    const double bMin = n > 0 ? *std::min_element(rest.data, rest.data + n) : 0.0;
    for (int y = 0; y < ratio.area.H; ++y) {
        for (int x = 0; x < ratio.area.W; ++x) {
            const double a = dmut.valueAt(x, y);
            const double b = rest.valueAt(x, y) - bMin;
            // 0/0 where the area's rest is the minimum and there is no jump, as on
            // every pixel outside the area when Bmin is 0.
            const double sum = a + b;
            ratio.setData(x, y, 0, 0, sum != 0.0 ? finiteOrZero(b / sum) : 0.0);
        }
    }
}

void MapOps::sumUp(const AnalyzeCond& cond, const QVector<SumUpRange>& ranges,
                   Analyzed2DRes& map) const
{
    const int n = blocks.imageCount();
    walk(
        cond,
        [&](const AnalyzeCond& a) {
            double sum = 0.0;
            for (const SumUpRange& r : ranges) {
                // Only the indexes the stack has: a range typed up to 2^31 ends at once.
                const int last = std::min(r.to, n);
                for (int i = std::max(r.from, 0); i < last; ++i)
                    sum += blocks.i1[i]->sumAround(a.cx, a.cy, a.xw, a.yw);
            }
            map.setData(a.cx, a.cy, a.xw, a.yw, sum);
        },
        [&](const AnalyzeCond& a) {
            qDebug() << a.cy << (map.showProc ? map.procMin : map.dataMin)
                     << (map.showProc ? map.procMax : map.dataMax);
        });
}

void MapOps::deglitch(Analyzed2DRes& map, double factor, double band)
{
    map.setDeglitchConds(factor, band);
    map.showProc = true;
    map.genImg();
    map.deglitch();
}

QVector<MapOps::FourierLine> MapOps::fourierTest(const AnalyzeCond& cond, FFT& fft) const
{
    const int n = blocks.imageCount();
    QVector<FourierLine> lines;
    if (n <= 0)
        return lines;
    // One pass over the blocks with a sum per component: each sum still adds the
    // blocks in walk order, so every figure is that of one pass per component.
    QVector<double> syy(n, 0.0), sxy(n, 0.0);
    double sxx = 0.0;
    const TiffData* first = blocks.i1[0];
    walk(
        cond,
        [&](const AnalyzeCond& a) {
            const double x = first->sumAround(a.cx, a.cy, a.xw, a.yw);
            const Spectrum raw = blocks.rawI1(a.cx, a.cy, a.xw, a.yw);
            fft.setSize(n);
            fft.forwardY(raw);
            const double* mag = fft.magnitude();
            sxx += x * x;
            for (int j = 0; j < n; ++j) {
                const double y = mag ? mag[j] : 0.0;
                syy[j] += y * y;
                sxy[j] += x * y;
            }
        },
        [](const AnalyzeCond&) {});
    lines.reserve(n);
    for (int j = 0; j < n; ++j) {
        FourierLine l;
        l.j = j;
        l.sxx = sxx;
        l.syy = syy[j];
        l.sxy = sxy[j];
        const double d = std::sqrt(std::fabs(sxx * syy[j]));
        l.correlation = d > 0 ? sxy[j] / d : 0.0;
        lines.append(l);
    }
    return lines;
}
