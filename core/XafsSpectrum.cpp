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
};

// Whether two energies are the same to the bit (a NaN never repeats a round).
bool sameBits(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

// A background fit's values at the points of the grid, several at a time: the
// expressions of VictoreenFit::model(grid, i), to the last bit, on coefficients in
// locals that no store can alias. at() takes the loader of the point or points,
// load(array).
template <class L, bool Victoreen>
struct Background {
    static constexpr bool drawn = true;
    L a, b, c3, c4;
    const double* E;
    const double* lam;
    const double* lam3;
    Background(const VictoreenFit& f, const EnergyGrid& grid)
        : a(L::all(f.a)), b(L::all(f.b)), c3(L::all(f.c3)), c4(L::all(f.c4)), E(grid.E.data()),
          lam(grid.lambda.data()), lam3(grid.lambda3.data())
    {
    }
    template <class Load>
    L at(Load load) const
    {
        if (Victoreen)
            return a + (c4 * load(lam) + c3) * load(lam3);
        return a + b * load(E);
    }
};

// No background: 0 at every point, and no curve of its own.
template <class L>
struct NoBackground {
    static constexpr bool drawn = false;
    NoBackground(const VictoreenFit&, const EnergyGrid&) {}
    template <class Load>
    L at(Load) const
    {
        return L::all(0.0);
    }
};

// The order of the curves drawn in one pass.
enum Curve { kPre, kPost, kNorm, kDnPostBase, kNormPlus1, kDnpb, kCurves };

// The inputs and outputs of one pass over the curves.
struct CurvePass {
    int n;
    const EnergyGrid* grid;
    const SpectrumPoint* mu;
    const VictoreenFit* pre;
    const VictoreenFit* post;
    double jump;
    SpectrumPoint* out[kCurves];
    // The extremes of the y of each curve but normPlus1, in any order.
    double lo[kCurves], hi[kCurves];
};

// The backgrounds (when drawn) and the four normalised curves at every point, each
// point on its own with the quotients of the definitions, and their extremes folded on
// the way. Whole groups of lanes first, in point order, then the last points one by one.
template <class L, class Bg>
void drawCurves(CurvePass& c)
{
    const int n = c.n;
    const double* X = c.grid->E.data();
    const SpectrumPoint* mu = c.mu;
    const Bg pre(*c.pre, *c.grid), post(*c.post, *c.grid);
    const L J = L::all(c.jump);
    const L one = L::all(1.0);
    // In locals of their own, which stay in registers.
    Extremes<L> rPre, rPost, rNorm, rDnPostBase, rDnpb;
    // The curves in locals, which the stores into them cannot alias.
    SpectrumPoint* const oPre = c.out[kPre];
    SpectrumPoint* const oPost = c.out[kPost];
    SpectrumPoint* const oNorm = c.out[kNorm];
    SpectrumPoint* const oDnPostBase = c.out[kDnPostBase];
    SpectrumPoint* const oNormPlus1 = c.out[kNormPlus1];
    SpectrumPoint* const oDnpb = c.out[kDnpb];
    // The curves at the points load() reads, handed to put(curve, values).
    auto draw = [&](auto load, L y, auto put) {
        const L preI = pre.at(load);
        const L postI = post.at(load);
        const L span = postI - preI;
        const L overJump = (y - postI) / J;
        const L dnPostBase = (y - postI) / span;
        const L dnpb = (y - preI) / span;
        if (Bg::drawn) {
            rPre.add(preI);
            rPost.add(postI);
            put(oPre, preI);
            put(oPost, postI);
        }
        rNorm.add(overJump);
        rDnPostBase.add(dnPostBase);
        rDnpb.add(dnpb);
        put(oNorm, overJump);
        put(oDnPostBase, dnPostBase);
        put(oNormPlus1, overJump + one);
        put(oDnpb, dnpb);
    };
    int i = 0;
    for (; i + L::kLanes <= n; i += L::kLanes) {
        const L x = L::loadPointOrder(X + i);
        draw([i](const double* a) { return L::loadPointOrder(a + i); }, L::yOfPointOrder(mu + i),
             [i, x](SpectrumPoint* curve, L v) { L::storePoints(curve + i, x, v); });
    }
    for (; i < n; ++i) {
        const double x = X[i];
        draw([i](const double* a) { return L::all(a[i]); }, L::all(mu[i].y),
             [i, x](SpectrumPoint* curve, L v) { curve[i] = {x, v.lane(0)}; });
    }
    const Extremes<L>* ranges[kCurves] = {&rPre, &rPost, &rNorm, &rDnPostBase, nullptr, &rDnpb};
    for (int k = 0; k < kCurves; ++k) {
        if (ranges[k]) {
            c.lo[k] = ranges[k]->lowest();
            c.hi[k] = ranges[k]->highest();
        }
    }
}

// The residuals r_i = y_i - f_i of the data from a background and the edge threshold:
// halfway between the extremes of the residuals of the smooth stretches, r_i whose step
// to the next one is smaller than the rms. Whole groups of lanes at a time, each group's
// pairs of residuals tested with the residual before it; the extremes are the same
// values in any order (the threshold only meets comparisons, so not even the sign of a
// zero matters).
template <class L, class Bg>
double residualsAndThreshold(int n, const SpectrumPoint* p, const Bg& f, double rms, double* r)
{
    const L limit = L::all(rms);
    Extremes<L> smooth;
    auto fold = [&](L left, L right) {
        // r_j where |r_j - r_j+1| < rms, else a NaN, which min and max pass over.
        smooth.add(L::whereLess(L::abs(left - right), limit, left));
    };
    // Before the first point a NaN, which makes no smooth stretch.
    L before = L::all(std::numeric_limits<double>::quiet_NaN());
    int i = 0;
    for (; i + L::kLanes <= n; i += L::kLanes) {
        const L cur = L::yOf(p + i) - f.at([i](const double* a) { return L::load(a + i); });
        cur.store(r + i);
        fold(L::straddle(before, cur), cur);
        before = cur;
    }
    for (; i < n; ++i) {
        const L last = L::all(p[i].y) - f.at([i](const double* a) { return L::all(a[i]); });
        r[i] = last.lane(0);
        if (i > 0)
            fold(L::all(r[i - 1]), last);
    }
    return (smooth.lowest() + smooth.highest()) / 2;
}

// The edge search against the background f on the residuals' storage r of n points:
// the index of the winning crossing, or -1 when there is none.
struct EdgePass {
    int n;
    const SpectrumPoint* p;
    const VictoreenFit* f;
    const EnergyGrid* grid;
    double* r;
};

template <class L>
int edgeIndex(const EdgePass& e)
{
    const int n = e.n;
    const SpectrumPoint* p = e.p;
    const VictoreenFit& f = *e.f;
    double* res = e.r;
    const double t = f.victoreen ? residualsAndThreshold<L>(n, p, Background<L, true>(f, *e.grid), f.rms, res)
                                 : residualsAndThreshold<L>(n, p, Background<L, false>(f, *e.grid), f.rms, res);
    // Of the upward crossings the one with the largest rise over nine points either
    // side wins; the first stands unless a later one scores above 0 and above the best.
    int best = -1;
    double bestScore = 0;
    auto candidate = [&](int c) {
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
    };
    // Crossings are rare: eight pairs at a time are tested a group of lanes at a time
    // without a branch, and passed over together when none of them crosses; the
    // crossings of a group are taken in index order.
    const L level = L::all(t);
    int c = 0;
    for (; c + 8 < n; c += 8) {
        int crossing = 0;
        for (int k = 0; k < 8; k += L::kLanes) {
            const int up = L::less(L::load(res + c + k), level) & L::less(level, L::load(res + c + k + 1));
            crossing |= up << k;
        }
        for (int k = 0; crossing != 0; ++k, crossing >>= 1)
            if (crossing & 1)
                candidate(c + k);
    }
    for (; c + 1 < n; ++c)
        if (res[c] < t && t < res[c + 1])
            candidate(c);
    return best;
}

// The passes on two lanes, or on four where the machine has them.
#if defined(KV_HAVE_AVX2_LANES)
template <class Bg>
KV_AVX2_KERNEL void drawCurvesAvx2(CurvePass& c)
{
    drawCurves<Avx2Lanes4, Bg>(c);
}
KV_AVX2_KERNEL int edgeIndexAvx2(const EdgePass& e)
{
    return edgeIndex<Avx2Lanes4>(e);
}
#endif

template <template <class> class Bg>
void drawCurvesOn(CurvePass& c)
{
#if defined(KV_HAVE_AVX2_LANES)
    if (wideLanes())
        return drawCurvesAvx2<Bg<Avx2Lanes4>>(c);
#endif
    drawCurves<Lanes2, Bg<Lanes2>>(c);
}

int edgeIndexOn(const EdgePass& e)
{
#if defined(KV_HAVE_AVX2_LANES)
    if (wideLanes())
        return edgeIndexAvx2(e);
#endif
    return edgeIndex<Lanes2>(e);
}

template <class L>
using VictoreenBackground = Background<L, true>;
template <class L>
using LineBackground = Background<L, false>;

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
    std::vector<double>& r = scratch().residuals;
    r.resize(n);
    const int best = edgeIndexOn(EdgePass{n, points.constData(), &f, &grid, r.data()});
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

    // The edge search needs only coefficients and rms of the fits; the curves are drawn
    // once, from the last pair. The fits and the search depend on E0 alone, so once the
    // search returns the E0 the fits were placed at, every later round repeats the last
    // one to the bit.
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
    if (!settled)
        fitPrePost(E0, victoreen, grid, false);
    // The result of the last pair of fits, which is what each fit keeps.
    const bool fitted = pre.ok && post.ok;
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

    // One point per measured point. Fits on too few points were reset and have no
    // curve; a background without point i counts as 0 there.
    Spectrum* curves[kCurves] = {&pre, &post, &norm, &dnPostBase, &normPlus1, &dnpb};
    const bool drawn = n >= VictoreenFit::fewestPoints(victoreen);
    CurvePass pass{n, &grid, points.constData(), &pre, &post, dMut, {}, {}, {}};
    for (int k = drawn ? kPre : kNorm; k < kCurves; ++k)
        pass.out[k] = curves[k]->points.rewrite(size_t(n));
    if (!drawn)
        drawCurvesOn<NoBackground>(pass);
    else if (victoreen)
        drawCurvesOn<VictoreenBackground>(pass);
    else
        drawCurvesOn<LineBackground>(pass);
    double xLo = 1e300, xHi = -1e300;
    grid.xRange(xLo, xHi);
    for (int k = drawn ? kPre : kNorm; k < kCurves; ++k) {
        Spectrum* c = curves[k];
        c->min.x = xLo;
        c->max.x = xHi;
        if (k != kNormPlus1) {
            c->min.y = pass.lo[k];
            c->max.y = pass.hi[k];
            YRange::inIndexOrder(pass.out[k], n, c->min.y, c->max.y);
        }
    }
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
