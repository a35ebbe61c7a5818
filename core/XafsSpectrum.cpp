#include "core/XafsSpectrum.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Scratch of the normalisation, kept per thread so that a run of many spectra
// (a calibration normalises one per block) allocates nothing but the curves.

struct Scratch {
    EnergyGrid grid;
    std::vector<double> residuals;
    std::vector<double> smooth;
};

// Whether two energies are the same to the bit (a NaN never repeats a round).
bool sameBits(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

// The four curves at n points: each point on its own and the curves in separate
// arrays, so that the loop is vectorised; the quotients are those of the definitions.
void normCurves(int n, const double* __restrict X, const SpectrumPoint* __restrict mu,
                const SpectrumPoint* __restrict pre, const SpectrumPoint* __restrict post,
                double jump, SpectrumPoint* __restrict norm,
                SpectrumPoint* __restrict dnPostBase, SpectrumPoint* __restrict normPlus1,
                SpectrumPoint* __restrict dnpb)
{
    for (int i = 0; i < n; ++i) {
        const double x = X[i];
        const double y = mu[i].y;
        const double preI = pre[i].y;
        const double postI = post[i].y;
        const double span = postI - preI;
        const double overJump = (y - postI) / jump;
        norm[i] = {x, overJump};
        dnPostBase[i] = {x, (y - postI) / span};
        normPlus1[i] = {x, overJump + 1};
        dnpb[i] = {x, (y - preI) / span};
    }
}

// The residuals of the smooth stretches, r_i when its step to the next one is smaller
// than the rms, else a NaN, which std::min and std::max pass over. On noisy data the
// smoothness test is a coin toss, so it picks a value instead of taking a branch, in a
// loop of its own that the compiler vectorises.
void smoothResiduals(const double* __restrict r, int pairs, double rms, double* __restrict v)
{
    const double skip = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < pairs; ++i)
        v[i] = rms > std::fabs(r[i] - r[i + 1]) ? r[i] : skip;
}

// The threshold lies halfway between the extremes of the smooth stretches. The extremes
// are folded in four independent lanes; they are the same values in any order (the
// threshold only meets comparisons, so not even the sign of a zero matters).
double edgeThreshold(const double* v, int pairs)
{
    double smallest[4] = {1e300, 1e300, 1e300, 1e300};
    double largest[4] = {-1e300, -1e300, -1e300, -1e300};
    int i = 0;
    for (; i + 4 <= pairs; i += 4) {
        for (int k = 0; k < 4; ++k) {
            largest[k] = std::max(largest[k], v[i + k]);
            smallest[k] = std::min(smallest[k], v[i + k]);
        }
    }
    for (; i < pairs; ++i) {
        largest[0] = std::max(largest[0], v[i]);
        smallest[0] = std::min(smallest[0], v[i]);
    }
    const double lo = std::min(std::min(smallest[0], smallest[1]), std::min(smallest[2], smallest[3]));
    const double hi = std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
    return (lo + hi) / 2;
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
    return VictoreenFit::fitBoth(pre, e0 + preStart, e0 + preEnd, post, e0 + postStart,
                                 e0 + postEnd, *this, grid, victoreen, keepCurves);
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

    std::vector<double>& smooth = scratch().smooth;
    const int pairs = std::max(n - 1, 0);
    smooth.resize(size_t(pairs));
    smoothResiduals(res, pairs, f.rms, smooth.data());
    const double t = edgeThreshold(smooth.data(), pairs);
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
    Spectrum* curves[4] = {&norm, &dnPostBase, &normPlus1, &dnpb};
    SpectrumPoint* out[4];
    for (int k = 0; k < 4; ++k)
        out[k] = curves[k]->points.rewrite(size_t(n));
    const SpectrumPoint* p = points.constData();
    const SpectrumPoint* preP = pre.points.constData();
    const SpectrumPoint* postP = post.points.constData();
    const int nPre = pre.count();
    const int nPost = post.count();
    // Both backgrounds normally cover every point; the tail is for an empty one.
    const int both = std::min(n, std::min(nPre, nPost));
    normCurves(both, X, p, preP, postP, dMut, out[0], out[1], out[2], out[3]);
    for (int i = both; i < n; ++i) {
        const SpectrumPoint preI{0, i < nPre ? preP[i].y : 0.0};
        const SpectrumPoint postI{0, i < nPost ? postP[i].y : 0.0};
        normCurves(1, X + i, p + i, &preI, &postI, dMut, out[0] + i, out[1] + i, out[2] + i,
                   out[3] + i);
    }
    double xLo = 1e300, xHi = -1e300;
    grid.xRange(xLo, xHi);
    for (Spectrum* c : curves) {
        c->min.x = xLo;
        c->max.x = xHi;
    }
    yRangeOf(out[0], n, norm.min.y, norm.max.y);
    yRangeOf(out[1], n, dnPostBase.min.y, dnPostBase.max.y);
    yRangeOf(out[3], n, dnpb.min.y, dnpb.max.y);
    // x -> x + 1 never reverses an order and gives a zero only from -1, always +0:
    // the extremes of norm plus 1 are those that norm + 1 folds to, to the bit (the
    // bounds a fold starts from, +-1e300, are their own neighbours plus 1).
    normPlus1.min.y = norm.min.y + 1;
    normPlus1.max.y = norm.max.y + 1;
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
