#include "core/XafsSpectrum.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Scratch of the normalisation, kept per thread so that a run of many spectra
// (a calibration normalises one per block) allocates nothing but the curves.
constexpr double kKeepIf[2] = {std::numeric_limits<double>::quiet_NaN(), 1.0};

struct Scratch {
    EnergyGrid grid;
    std::vector<double> residuals;
};

// Whether two energies are the same to the bit (a NaN never repeats a round).
bool sameBits(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

Scratch& scratch()
{
    thread_local Scratch s;
    return s;
}

} // namespace

XafsSpectrum::XafsSpectrum(const Spectrum& mu, const QString& name, bool useVictoreen,
                           double dE)
    : Spectrum(mu), fileType(1), name(name), useVictoreen(useVictoreen), dE(dE), E0(0),
      dMut(0)
{
    analyze(useVictoreen);
}

bool XafsSpectrum::fitPrePost(double e0, bool victoreen)
{
    EnergyGrid& grid = scratch().grid;
    grid.build(*this, victoreen);
    return fitPrePost(e0, victoreen, grid, true);
}

bool XafsSpectrum::fitPrePost(double e0, bool victoreen, const EnergyGrid& grid,
                              bool keepCurves)
{
    const bool preOk = pre.fit(*this, grid, e0 + preStart, e0 + preEnd, victoreen, keepCurves);
    const bool postOk =
        post.fit(*this, grid, e0 + postStart, e0 + postEnd, victoreen, keepCurves);
    return preOk && postOk;
}

bool XafsSpectrum::keepCurves(double e0, const EnergyGrid& grid)
{
    const bool preOk = pre.keepCurve(*this, grid, e0 + preStart, e0 + preEnd);
    const bool postOk = post.keepCurve(*this, grid, e0 + postStart, e0 + postEnd);
    return preOk && postOk;
}

double XafsSpectrum::findEdge(double e0)
{
    const VictoreenFit& f = post.rms > pre.rms ? pre : post;
    EnergyGrid& grid = scratch().grid;
    grid.build(*this, f.victoreen);
    return findEdge(e0, grid);
}

double XafsSpectrum::findEdge(double e0, const EnergyGrid& grid)
{
    // The better of the two backgrounds is the reference curve.
    const VictoreenFit& f = post.rms > pre.rms ? pre : post;
    const int n = count();
    const SpectrumPoint* p = points.constData();
    std::vector<double>& r = scratch().residuals;
    r.resize(n);
    // f.model(grid, i) spelled out on local coefficients, which the stores into r
    // cannot alias.
    const double a = f.a, b = f.b, c3 = f.c3, c4 = f.c4;
    double* res = r.data();
    if (f.victoreen) {
        const double* lam = grid.lambda.data();
        const double* lam3 = grid.lambda3.data();
        for (int i = 0; i < n; ++i)
            res[i] = p[i].y - (a + (c4 * lam[i] + c3) * lam3[i]);
    } else {
        const double* E = grid.E.data();
        for (int i = 0; i < n; ++i)
            res[i] = p[i].y - (a + b * E[i]);
    }

    // The threshold lies halfway between the extremes of the smooth stretches. On noisy
    // data the smoothness test is a coin toss, so it picks a factor instead of a branch:
    // r * 1 is r, and r * NaN is a NaN, which std::min and std::max pass over.
    // The extremes are folded in four independent lanes; they are the same values in
    // any order (t only meets comparisons, so not even the sign of a zero matters).
    const double rms = f.rms;
    double smallest[4] = {1e300, 1e300, 1e300, 1e300};
    double largest[4] = {-1e300, -1e300, -1e300, -1e300};
    const int pairs = n - 1;
    int i = 0;
    for (; i + 4 <= pairs; i += 4) {
        for (int k = 0; k < 4; ++k) {
            const double v = res[i + k] * kKeepIf[rms > std::fabs(res[i + k] - res[i + k + 1])];
            largest[k] = std::max(largest[k], v);
            smallest[k] = std::min(smallest[k], v);
        }
    }
    for (; i < pairs; ++i) {
        const double v = res[i] * kKeepIf[rms > std::fabs(res[i] - res[i + 1])];
        largest[0] = std::max(largest[0], v);
        smallest[0] = std::min(smallest[0], v);
    }
    const double t = (std::min(std::min(smallest[0], smallest[1]), std::min(smallest[2], smallest[3])) +
                      std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]))) /
                     2;

    // Of the upward crossings the one with the largest rise over nine points either
    // side wins; the first stands unless a later one scores above 0 and above the best.
    int best = -1;
    double bestScore = 0;
    // Crossings are rare: eight pairs at a time are tested without a branch each and
    // passed over together when none of them crosses.
    auto crosses = [&](int c) { return (res[c] < t) & (t < res[c + 1]); };
    for (int c = 0; c + 1 < n; ++c) {
        if (c + 8 < n) {
            bool any = false;
            for (int k = 0; k < 8; ++k)
                any |= crosses(c + k);
            if (!any) {
                c += 7;
                continue;
            }
        }
        if (!crosses(c))
            continue;
        if (best < 0)
            best = c;
        double above = 0;
        double below = 0;
        for (int j = 1; j <= 9; ++j) {
            if (c + j < n)
                above += p[c + j].y;
            if (c - j >= 0)
                below += p[c - j].y;
        }
        const double score = above - below;
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best < 0 ? e0 : grid.E[best];
}

void XafsSpectrum::analyze(bool victoreen)
{
    const int n = count();
    if (n == 0)
        return;
    EnergyGrid& grid = scratch().grid;
    grid.build(*this, victoreen);
    const double* X = grid.E.data();

    // The edge search needs only coefficients and rms of the first two pairs of fits;
    // the curves kept are those of the last pair. The fits and the search depend on E0
    // alone, so once the search returns the E0 the fits were placed at, every later
    // round repeats the last one to the bit and only the curves remain to be drawn.
    E0 = X[n / 2];
    fitPrePost(E0, victoreen, grid, false);
    double fittedAt = E0;
    E0 = findEdge(E0, grid);
    if (!sameBits(E0, fittedAt)) {
        fitPrePost(E0, victoreen, grid, false);
        fittedAt = E0;
        E0 = findEdge(E0, grid);
    }
    const bool settled = sameBits(E0, fittedAt);
    const bool fitted = settled ? keepCurves(E0, grid) : fitPrePost(E0, victoreen, grid, true);
    if (!fitted) {
        dMut = 0;
    } else if (pre.crossesIn(post, X[0], X[n - 1])) {
        dMut = 0;
    } else {
        if (!settled)
            E0 = findEdge(E0, grid);
        const double d = post.model(E0) - pre.model(E0);
        // A jump smaller than the scatter of either background is no jump; a NaN is none.
        dMut = (d >= post.rms && d >= pre.rms) ? d : 0;
    }

    // One point per measured point; a background without point i counts as 0 there.
    // The four curves are filled in one pass; each quotient is computed once.
    PointWriter outNorm(norm.points, n);
    PointWriter outPostBase(dnPostBase.points, n);
    PointWriter outPlus1(normPlus1.points, n);
    PointWriter outDnpb(dnpb.points, n);
    const SpectrumPoint* p = points.constData();
    const int nPre = pre.count();
    const int nPost = post.count();
    const SpectrumPoint* preP = pre.points.constData();
    const SpectrumPoint* postP = post.points.constData();
    const double jump = dMut;
    double xLo = 1e300, xHi = -1e300;
    grid.xRange(xLo, xHi);
    double lo[4] = {1e300, 1e300, 1e300, 1e300};
    double hi[4] = {-1e300, -1e300, -1e300, -1e300};
    auto point = [&](int i, double preI, double postI) {
        const double x = X[i];
        const double y = p[i].y;
        const double span = postI - preI;
        const double overJump = (y - postI) / jump;
        const double v[4] = {overJump, (y - postI) / span, overJump + 1, (y - preI) / span};
        outNorm.put(i, {x, v[0]});
        outPostBase.put(i, {x, v[1]});
        outPlus1.put(i, {x, v[2]});
        outDnpb.put(i, {x, v[3]});
        for (int k = 0; k < 4; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    };
    // Both backgrounds normally cover every point; the tail is for an empty one.
    const int both = std::min(n, std::min(nPre, nPost));
    for (int i = 0; i < both; ++i)
        point(i, preP[i].y, postP[i].y);
    for (int i = both; i < n; ++i)
        point(i, i < nPre ? preP[i].y : 0.0, i < nPost ? postP[i].y : 0.0);
    Spectrum* curves[4] = {&norm, &dnPostBase, &normPlus1, &dnpb};
    for (int k = 0; k < 4; ++k) {
        curves[k]->min = {xLo, lo[k]};
        curves[k]->max = {xHi, hi[k]};
    }
}

double XafsSpectrum::doubleNormalizedPreBase(double E) const
{
    const double at = E + appliedShift();
    if (std::isnan(at))
        qDebug("nan EeV in XafsSpectrum::doubleNormalizedPreBase");
    return dnpb.valueAt(at);
}

void registerXafsSpectrumTypes()
{
    qRegisterMetaType<XafsSpectrum>("XafsSpectrum");
    qRegisterMetaType<XafsSpectrum*>("XafsSpectrum*");
}
