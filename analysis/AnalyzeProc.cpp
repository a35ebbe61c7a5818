#include "analysis/AnalyzeProc.h"

#include "core/Lanes.h"
#include "core/LinAlg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Windows a point of the sample is in.
constexpr char kFit = 1;
constexpr char kCurve = 2;

// linearInterpolate's formula between two points of different energies, written out so
// that it inlines; every read between neighbouring points goes through this one line.
inline double between(const SpectrumPoint& a, const SpectrumPoint& b, double x)
{
    return (b.y - a.y) / (b.x - a.x) * (x - a.x) + a.y;
}

// Reads a curve at a run of energies by walking its points alongside them, instead of
// a search per energy. For a curve whose energies do not decrease the bracketing pair
// of an energy inside it is unique, so every value is exactly that of valueAt(); any
// other curve and every energy outside the points go to valueAt() itself, and an
// energy below the previous one starts a fresh search.
void readAlong(const Spectrum& c, const double* at, int count, double* out)
{
    const SpectrumPoint* p = c.points.data();
    const int n = int(c.points.size());
    bool walk = !c.shiftOn && n >= 2;
    for (int k = 1; walk && k < n; ++k)
        walk = p[k - 1].x <= p[k].x;
    if (!walk) {
        for (int i = 0; i < count; ++i)
            out[i] = c.valueAt(at[i]);
        return;
    }
    const double first = p[0].x;
    const double last = p[n - 1].x;
    int lo = 0;
    for (int i = 0; i < count; ++i) {
        const double x = at[i];
        // Below the first point, beyond the last and NaN take valueAt's own branches.
        if (!(x > first && x < last)) {
            out[i] = c.valueAt(x);
            continue;
        }
        if (!(p[lo].x <= x)) {
            lo = 0;
            int hi = n - 1;
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                if (p[mid].x > x)
                    hi = mid;
                else
                    lo = mid;
            }
        }
        while (p[lo + 1].x <= x)
            ++lo;
        // The two energies differ here, so linearInterpolate's case of equal energies
        // cannot arise.
        out[i] = between(p[lo], p[lo + 1], x);
    }
}

// Sum of a[i] * b[i] in index order, as the point-by-point accumulation adds them.
double dot(const double* a, const double* b, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += a[i] * b[i];
    return sum;
}

// The normal equations of one fit with the storage of their solution; accumulate()
// fills every entry. The storage is the worker's own, kept from fit to fit: the
// factorisation and the substitutions write every entry before they read it.
class NormalEquations {
public:
    NormalEquations(int n, std::vector<double>& cells, std::vector<double*>& rows,
                    std::vector<int>& permutation)
        : n_(n)
    {
        const std::size_t nn = std::size_t(n) * std::size_t(n);
        cells.resize(3 * nn + 3 * std::size_t(n));
        rows.resize(3 * std::size_t(n));
        permutation.resize(std::size_t(n));
        double* at = cells.data();
        double** table = rows.data();
        for (double*** m : {&A, &L, &U}) {
            *m = table;
            for (int i = 0; i < n; ++i, at += n)
                *table++ = at;
        }
        b = at;
        y = b + n;
        x = y + n;
        perm = permutation.data();
    }
    NormalEquations(const NormalEquations&) = delete;
    NormalEquations& operator=(const NormalEquations&) = delete;

    // The sums over the points of the window, from the basis functions' values at
    // them (column k at basis + k * count) and the target values:
    // A[k][l] = sum of w_k w_l, b[k] = sum of w_k t.
    void accumulate(const double* basis, const double* target, int count)
    {
        for (int k = 0; k < n_; ++k) {
            const double* wk = basis + std::size_t(k) * std::size_t(count);
            for (int l = 0; l <= k; ++l)
                A[k][l] = A[l][k] = dot(wk, basis + std::size_t(l) * std::size_t(count), count);
            b[k] = dot(wk, target, count);
        }
    }

    // The same sums in two parts: the matrix, which depends on the basis alone, and
    // the right-hand side; with a matrix saved from an earlier accumulate() the system
    // is the same to the bit.
    void saveMatrix(std::vector<double>& to) const
    {
        to.resize(std::size_t(n_) * std::size_t(n_));
        for (int k = 0; k < n_; ++k)
            std::copy(A[k], A[k] + n_, to.begin() + std::ptrdiff_t(k) * n_);
    }
    // The right-hand side takes its sums two columns at a time: each is still added in
    // index order, as dot() adds it, but the two chains of additions overlap.
    void accumulateRhs(const std::vector<double>& matrix, const double* basis,
                       const double* target, int count)
    {
        for (int k = 0; k < n_; ++k)
            std::copy(matrix.begin() + std::ptrdiff_t(k) * n_,
                      matrix.begin() + std::ptrdiff_t(k + 1) * n_, A[k]);
        auto column = [&](int k) { return basis + std::size_t(k) * std::size_t(count); };
        int k = 0;
        for (; k + 1 < n_; k += 2) {
            const double* w0 = column(k);
            const double* w1 = column(k + 1);
            double s0 = 0.0, s1 = 0.0;
            for (int i = 0; i < count; ++i) {
                s0 += w0[i] * target[i];
                s1 += w1[i] * target[i];
            }
            b[k] = s0;
            b[k + 1] = s1;
        }
        if (k < n_)
            b[k] = dot(column(k), target, count);
    }

    // A singular system still leaves the finite numbers of the substitutions, which
    // are used as they stand.
    void solve()
    {
        LinAlg::luDecompose(n_, A, L, U, perm);
        LinAlg::forwardSubstitute(n_, L, b, y, perm);
        LinAlg::backSubstitute(n_, U, y, x, perm);
    }

    double component(int k) const { return x[perm[k]]; }

private:
    int n_;
    double** A;
    double** L;
    double** U;
    double* b;
    double* y;
    double* x;
    int* perm;
};


std::uint64_t bitsOf(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// One term of the residual: the squared relative deviation of the fitted value v from
// the sample's y, 1 where y is 0.
inline double deviation(double v, double y)
{
    if (y == 0.0)
        return 1.0;
    const double d = (v - y) / y;
    return d * d;
}

// One inner term of the residual below, at point k of a run a of curve points.
inline double innerTerm(const SpectrumPoint* a, const double* target, int k)
{
    // At the point itself the slope is multiplied by x - x = +0. A finite slope gives a
    // zero of its own sign, which is that of the rise (the run is positive); a rise no
    // larger than 2^1000 runs cannot overflow the quotient, so the division is needed
    // only for larger or non-finite rises.
    const SpectrumPoint& p = a[k];
    const SpectrumPoint& q = a[k + 1];
    const double rise = q.y - p.y;
    const double size = std::fabs(rise);
    const bool steep = !(size <= std::numeric_limits<double>::max()) ||
                       !(size <= (q.x - p.x) * 0x1p1000);
    const double v = steep ? between(p, q, p.x) : std::copysign(0.0, rise) + p.y;
    return deviation(v, target[k]);
}

#if defined(KV_HAVE_AVX2_LANES)
// The inner terms of four points at a time into term[0, done), done a multiple of four,
// and whether any of their pairs is steep (their terms then need the long way). Away
// from steep pairs the value read is the point's y plus a zero, which differs from y
// only in the sign of a zero y, and the term of a zero is the same for either sign
// (0 - t is -t). The lanes hold the points in the order 0 2 1 3; the terms are put back
// in index order before they are stored.
KV_AVX2_KERNEL bool innerTermsAvx2(const SpectrumPoint* a, const double* target, int count,
                                   double* term, int& done)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    const __m256d largest = _mm256_set1_pd(std::numeric_limits<double>::max());
    const __m256d runs = _mm256_set1_pd(0x1p1000);
    __m256d steep = zero;
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256d p0 = _mm256_loadu_pd(&a[k].x);     // x0 y0 x1 y1
        const __m256d p1 = _mm256_loadu_pd(&a[k + 2].x); // x2 y2 x3 y3
        const __m256d d0 = _mm256_sub_pd(_mm256_loadu_pd(&a[k + 1].x), p0);
        const __m256d d1 = _mm256_sub_pd(_mm256_loadu_pd(&a[k + 3].x), p1);
        const __m256d run = _mm256_unpacklo_pd(d0, d1);
        const __m256d size = _mm256_and_pd(magnitude, _mm256_unpackhi_pd(d0, d1));
        steep = _mm256_or_pd(steep, _mm256_or_pd(_mm256_cmp_pd(size, largest, _CMP_NLE_UQ),
                                                 _mm256_cmp_pd(size, _mm256_mul_pd(run, runs),
                                                               _CMP_NLE_UQ)));
        const __m256d v = _mm256_unpackhi_pd(p0, p1);
        const __m256d y = _mm256_permute4x64_pd(_mm256_loadu_pd(target + k), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256d d = _mm256_div_pd(_mm256_sub_pd(v, y), y);
        const __m256d terms = _mm256_blendv_pd(_mm256_mul_pd(d, d), one,
                                               _mm256_cmp_pd(y, zero, _CMP_EQ_OQ));
        _mm256_storeu_pd(term + k, _mm256_permute4x64_pd(terms, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    done = k;
    return _mm256_movemask_pd(steep) != 0;
}
#endif

// The sum of the residual's terms over the points from..to-1 of a fitted curve whose
// energies rise strictly, each read at the curve's own energy there, against the
// targets t. At an inner point the bracketing pair is the point and the next one, as a
// walk along the curve finds it; the curve's first and last points go to valueAt(), as
// there. Kept out of line, as selectPoints(), so that its loops have the registers to
// themselves instead of sharing them with the whole fit.
[[gnu::noinline]] double residualAtPoints(const Spectrum& curve, const double* t, int from, int to,
                                          std::vector<double>& terms)
{
    const SpectrumPoint* f = curve.points.data();
    const int last = int(curve.points.size()) - 1;
    double sum = 0.0;
    int j = from;
    if (j < to && j == 0) {
        sum += deviation(curve.valueAt(f[0].x), t[0]);
        ++j;
    }
    const int inner = std::min(to, last);
#if defined(KV_HAVE_AVX2_LANES)
    if (wideLanes() && inner - j >= 4) {
        // The terms of four points at a time, then added in index order.
        const int count = inner - j;
        terms.resize(std::size_t(count));
        double* term = terms.data();
        int done = 0;
        if (innerTermsAvx2(f + j, t + j, count, term, done)) {
            for (int k = 0; k < done; ++k)
                term[k] = innerTerm(f + j, t + j, k);
        }
        for (int k = 0; k < done; ++k)
            sum += term[k];
        j += done;
    }
#endif
    for (; j < inner; ++j)
        sum += innerTerm(f, t, j);
    if (j < to)
        sum += deviation(curve.valueAt(f[j].x), t[j]);
    return sum;
}

// The points (E_i, y_i) as the curve's own, with the range that Spectrum::fill gives
// them. On energies that rise strictly the x range is set by the ends; the y range is
// folded in lanes, to the same extremes.
void placeFitted(Spectrum& curve, const double* E, const double* y, int n, bool rises)
{
    if (!rises || n == 0) {
        curve.fill(n, [&](int i) { return SpectrumPoint{E[i], y[i]}; });
        return;
    }
    SpectrumPoint* p = curve.points.rewrite(std::size_t(n));
    for (int i = 0; i < n; ++i)
        p[i] = {E[i], y[i]};
    curve.min.x = std::min(1e300, E[0]);
    curve.max.x = std::max(-1e300, E[n - 1]);
    yRangeOf(p, n, curve.min.y, curve.max.y);
}

// The sample points in the fit window [lo, hi] or the curve window [loC, hiC] of one
// request, and what the residual needs to read the fitted curve at its own points
// instead of searching it: the sample's dnpb lies at the points' energies to the bit,
// the energies of the curve rise strictly, and every point of the fit is on the curve
// (then the fit's points are a run of the curve's, from fitFrom on). The first and last
// sample points, which the residual leaves out, are on the curve or not.
struct Selection {
    int points = 0, fit = 0, curve = 0;
    bool curveRises = false; // the curve's energies rise strictly (no NaN, no -inf)
    bool residualAtPoints = false;
    int fitFrom = 0;
    bool firstOnCurve = false, lastOnCurve = false;
};

// Fills, per point of either window in the sample's order, its energy and windows, and
// per point of each window the fit's target and the sample's dnpb.
[[gnu::noinline]] Selection selectPoints(const XafsSpectrum& s, bool isMLCF, double lo, double hi,
                                         double loC, double hiC, double* __restrict pointE,
                                         char* __restrict inWindow, double* __restrict fitT,
                                         double* __restrict curveT)
{
    const int N = int(s.points.size());
    const double shift = s.appliedShift();
    const double dE = s.dE;
    const SpectrumPoint* sp = s.points.data();
    const SpectrumPoint* dnpb = s.dnpb.points.data();
    const int nDnpb = int(s.dnpb.points.size());
    const bool dnpbPerPoint = nDnpb == N;
    Selection sel;
    // A run's request usually has its energies rising, every point in both windows and
    // its dnpb at them. One light pass finds that out: with rising energies every point
    // is in both windows when the first and the last are. The lists are then filled
    // with what the general pass below would give; any other request takes that pass.
    auto inBoth = [&](double E) { return lo <= E && E <= hi && loC <= E && E <= hiC; };
    if (dnpbPerPoint && N > 0) {
        // The targets are written as they would be if the pass succeeds; the general
        // pass writes its own over them otherwise.
        const SpectrumPoint* fitFrom = isMLCF ? sp : dnpb;
        std::uint64_t apart = 0, falls = 0;
        double before = -std::numeric_limits<double>::infinity();
        int i = 0;
#if defined(KV_HAVE_SSE2_LANES)
        // Two points at a time; the vector operations round as the scalar ones do.
        if (N >= 2) {
            const __m128d shifts = _mm_set1_pd(shift);
            const __m128d dEs = _mm_set1_pd(dE);
            __m128d apartV = _mm_setzero_pd();
            __m128d fallsV = _mm_setzero_pd();
            __m128d last = _mm_set1_pd(before);
            for (; i + 2 <= N; i += 2) {
                const __m128d s0 = _mm_loadu_pd(&sp[i].x);
                const __m128d s1 = _mm_loadu_pd(&sp[i + 1].x);
                const __m128d d0 = _mm_loadu_pd(&dnpb[i].x);
                const __m128d d1 = _mm_loadu_pd(&dnpb[i + 1].x);
                const __m128d E = _mm_sub_pd(_mm_sub_pd(_mm_unpacklo_pd(s0, s1), shifts), dEs);
                _mm_storeu_pd(pointE + i, E);
                apartV = _mm_or_pd(apartV, _mm_xor_pd(_mm_sub_pd(_mm_unpacklo_pd(d0, d1), dEs), E));
                // The energies before these two: the last of the pair before, the first here.
                fallsV = _mm_or_pd(fallsV, _mm_cmpnlt_pd(_mm_shuffle_pd(last, E, 1), E));
                last = E;
                _mm_storeu_pd(curveT + i, _mm_unpackhi_pd(d0, d1));
                _mm_storeu_pd(fitT + i, _mm_unpackhi_pd(_mm_loadu_pd(&fitFrom[i].x),
                                                        _mm_loadu_pd(&fitFrom[i + 1].x)));
            }
            std::uint64_t lanes[2];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), _mm_castpd_si128(apartV));
            apart = lanes[0] | lanes[1];
            falls = std::uint64_t(_mm_movemask_pd(fallsV) != 0);
            before = pointE[i - 1];
        }
#endif
        for (; i < N; ++i) {
            const double E = sp[i].x - shift - dE;
            pointE[i] = E;
            apart |= bitsOf(dnpb[i].x - dE) ^ bitsOf(E);
            falls |= std::uint64_t(!(before < E));
            before = E;
            curveT[i] = dnpb[i].y;
            fitT[i] = fitFrom[i].y;
        }
        if (falls == 0 && inBoth(pointE[0]) && inBoth(pointE[N - 1])) {
            std::fill(inWindow, inWindow + N, char(kFit | kCurve));
            sel.points = sel.fit = sel.curve = N;
            sel.curveRises = true;
            sel.residualAtPoints = apart == 0;
            sel.firstOnCurve = sel.lastOnCurve = true;
            return sel;
        }
    }
    int nPoints = 0, nFit = 0, nCurve = 0, fitFrom = 0;
    // Flags and differences are folded without a branch of their own per point.
    std::uint64_t apart = dnpbPerPoint ? 0 : 1;
    bool rising = true, fitOnCurve = true;
    double lastCurveE = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < N; ++i) {
        const double E = sp[i].x - shift - dE;
        const double dnpbY = i < nDnpb ? dnpb[i].y : 0.0;
        if (dnpbPerPoint)
            apart |= bitsOf(dnpb[i].x - dE) ^ bitsOf(E);
        const bool inFit = lo <= E && E <= hi;
        const bool inCurve = loC <= E && E <= hiC;
        if (!inFit && !inCurve)
            continue;
        pointE[nPoints] = E;
        inWindow[nPoints++] = char((inFit ? kFit : 0) | (inCurve ? kCurve : 0));
        if (inFit) {
            if (nFit == 0)
                fitFrom = nCurve;
            fitOnCurve &= inCurve;
            // LCF fits the sample's dnpb, MLCF its measured absorption.
            fitT[nFit++] = isMLCF ? sp[i].y : dnpbY;
        }
        if (inCurve) {
            // A first energy of -inf or a NaN anywhere only costs the search.
            rising &= lastCurveE < E;
            lastCurveE = E;
            curveT[nCurve++] = dnpbY;
        }
    }
    auto onCurve = [&](int i) {
        const double E = sp[i].x - shift - dE;
        return loC <= E && E <= hiC;
    };
    sel.points = nPoints;
    sel.fit = nFit;
    sel.curve = nCurve;
    sel.curveRises = rising;
    sel.residualAtPoints = apart == 0 && rising && fitOnCurve;
    sel.fitFrom = fitFrom;
    sel.firstOnCurve = N > 0 && onCurve(0);
    sel.lastOnCurve = N > 0 && onCurve(N - 1);
    return sel;
}
} // namespace

namespace {

bool sameBits(const void* a, const void* b, std::size_t bytes)
{
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}

// The values into the storage an earlier answer left, when nobody else reads it any
// more and it has the room; else into fresh storage. Both hold what `from` holds.
template <class T>
const QVector<T>& keepInto(QVector<T>& kept, const T* from, int count)
{
    if (kept.isDetached() && kept.capacity() >= count) {
        kept.resize(count);
        std::copy(from, from + count, kept.data());
    } else {
        kept = QVector<T>(from, from + count);
    }
    return kept;
}

template <class T>
bool sameBits(const std::vector<T>& a, const T* b, std::size_t count)
{
    return a.size() == count && sameBits(a.data(), b, count * sizeof(T));
}

// What a read of a reference curve depends on: its points and its own shift.
bool sameCurve(const AnalyzeProc::CurveKey& k, const Spectrum& c)
{
    return k.shiftOn == c.shiftOn && sameBits(&k.shift, &c.shift, sizeof(double)) &&
           k.points.size() == c.points.size() &&
           (k.points.sharesWith(c.points) ||
            sameBits(k.points.data(), c.points.data(), c.points.size() * sizeof(SpectrumPoint)));
}

void keep(AnalyzeProc::CurveKey& k, const Spectrum& c)
{
    k.shiftOn = c.shiftOn;
    k.shift = c.shift;
    k.points = c.points;
}

} // namespace

bool AnalyzeProc::RefCache::matches(const std::vector<const XafsSpectrum*>& R,
                                    const std::vector<double>& sigma, bool mlcf,
                                    const std::vector<double>& pointE,
                                    const std::vector<char>& inWindow, int nPoints) const
{
    if (!valid || mlcf != isMLCF || R.size() != refs.size())
        return false;
    if (!sameBits(sigmas, sigma.data(), sigma.size()))
        return false;
    if (!sameBits(energies, pointE.data(), std::size_t(nPoints)) ||
        !sameBits(windows, inWindow.data(), std::size_t(nPoints)))
        return false;
    for (std::size_t j = 0; j < R.size(); ++j) {
        if (!sameCurve(refs[j].dnpb, R[j]->dnpb))
            return false;
        if (mlcf && !sameCurve(refs[j].dnPostBase, R[j]->dnPostBase))
            return false;
    }
    return true;
}

void AnalyzeProc::RefCache::store(const std::vector<const XafsSpectrum*>& R,
                                  const std::vector<double>& sigma, bool mlcf,
                                  const std::vector<double>& pointE,
                                  const std::vector<char>& inWindow, int nPoints)
{
    valid = true;
    isMLCF = mlcf;
    sigmas = sigma;
    energies.assign(pointE.begin(), pointE.begin() + nPoints);
    windows.assign(inWindow.begin(), inWindow.begin() + nPoints);
    refs.resize(R.size());
    for (std::size_t j = 0; j < R.size(); ++j) {
        keep(refs[j].dnpb, R[j]->dnpb);
        if (mlcf)
            keep(refs[j].dnPostBase, R[j]->dnPostBase);
        else
            refs[j].dnPostBase = CurveKey();
    }
}

void LCFFitResult::normaliseFitted()
{
    if (!fittedPending)
        return;
    fitted = XafsSpectrum(static_cast<const Spectrum&>(fitted), fitted.name, false, 0.0);
    fittedPending = false;
}

void registerAnalysisTypes()
{
    registerXafsSpectrumTypes();
    qRegisterMetaType<LCFRefInput>("LCFRefInput");
    qRegisterMetaType<QVector<LCFRefInput>>("QVector<LCFRefInput>");
    qRegisterMetaType<LCFFitResult>("LCFFitResult");
    qRegisterMetaType<ElemCtrlCond>("ElemCtrlCond");
    qRegisterMetaType<QVector<ElemCtrlCond>>("QVector<ElemCtrlCond>");
    qRegisterMetaType<ElemsBGValues>("ElemsBGValues");
    qRegisterMetaType<ElemsResult>("ElemsResult");
}

AnalyzeProc::AnalyzeProc(QObject* parent) : QObject(parent) {}

void AnalyzeProc::setContAccess(bool f)
{
    contAccess = f;
}

void AnalyzeProc::analyzeSpectrum0(const XafsSpectrum& s, const QVector<LCFRefInput>& refs,
                                   bool isMLCF, double sE0, double eE0, quint64 requestId)
{
    if (isMLCF)
        analyzeSpectrumByMLCF(s, refs, sE0, eE0, requestId);
    else
        analyzeSpectrumByLCF(s, refs, sE0, eE0, requestId);
}

void AnalyzeProc::analyzeSpectrumByLCF(const XafsSpectrum& s, const QVector<LCFRefInput>& refs,
                                       double sE0, double eE0, quint64 requestId)
{
    fit(s, refs, false, sE0, eE0, requestId);
}

void AnalyzeProc::analyzeSpectrumByMLCF(const XafsSpectrum& s, const QVector<LCFRefInput>& refs,
                                        double sE0, double eE0, quint64 requestId)
{
    fit(s, refs, true, sE0, eE0, requestId);
}

void AnalyzeProc::answer(LCFFitResult& r)
{
    z = r.z;
    coefs = r.coefs;
    coefsXJump = r.coefsXJump;
    // A 2-D run shows the residual of its last block when it ends (the Analyzer keeps
    // it from the record), not that of every block: each signal is one more wake-up of
    // the GUI thread per block.
    const bool continuous = contAccess;
    if (!continuous)
        emit newZ(r.z);
    r.continuous = continuous;
    emit finished(r);
}

void AnalyzeProc::fit(const XafsSpectrum& s, const QVector<LCFRefInput>& refs, bool isMLCF,
                      double sE0, double eE0, quint64 requestId)
{
    LCFFitResult r;
    r.isMLCF = isMLCF;
    r.requestId = requestId;
    const QString fittedName = isMLCF ? QStringLiteral("anal-MLCF") : QStringLiteral("anal-LCF");

    // A 2-D run waits for the answer of each block, so even a request with nothing
    // to fit is answered: empty lists, residual 0.
    const int N = int(s.points.size());
    if (N == 0 || refs.size() < 2) {
        r.fitted.name = fittedName;
        answer(r);
        return;
    }
    Scratch& w = scratch_;
    Kept& kept = kept_[keptTurn_];
    keptTurn_ ^= 1;

    // A row without a usable spectrum (no file, or one that failed to load) would fit
    // as a curve of zeros; it does not take part.
    std::vector<const XafsSpectrum*>& R = w.refs;
    std::vector<double>& sigma = w.sigma;
    R.clear();
    sigma.clear();
    w.refRows.clear();
    for (int j = 0; j < refs.size(); ++j) {
        const XafsSpectrum& ref = refs[j].spectrum;
        if (refs[j].used && ref.points.size() >= 2) {
            w.refRows.push_back(j);
            R.push_back(&ref);
            sigma.push_back(ref.appliedShift());
        }
    }
    const int n = int(R.size());
    r.refIndex = keepInto(kept.refIndex, w.refRows.data(), n);

    // The fit and the fitted curve stay where every reference in use has points.
    double lo = sE0, hi = eE0, loC = 0.0, hiC = 1e300;
    if (n > 0) {
        double largestLo = R[0]->min.x - sigma[0];
        double smallestHi = R[0]->max.x - sigma[0];
        for (int j = 1; j < n; ++j) {
            largestLo = std::max(largestLo, R[j]->min.x - sigma[j]);
            smallestHi = std::min(smallestHi, R[j]->max.x - sigma[j]);
        }
        lo = std::max(sE0, largestLo);
        hi = std::min(eE0, smallestHi);
        loC = std::max(0.0, largestLo);
        hiC = std::min(1e300, smallestHi);
    }

    // The points of either window, in the sample's order, with the windows they are in,
    // the fit's targets and the sample's dnpb at the points of the curve.
    w.pointE.resize(std::size_t(N));
    w.inWindow.resize(std::size_t(N));
    w.fitT.resize(std::size_t(N));
    w.curveT.resize(std::size_t(N));
    const double sampleDE = s.dE;
    const SpectrumPoint* sDnpb = s.dnpb.points.data();
    const int nDnpb = int(s.dnpb.points.size());
    double* pointE = w.pointE.data();
    char* inWindow = w.inWindow.data();
    double* fitT = w.fitT.data();
    double* curveT = w.curveT.data();
    const Selection sel = selectPoints(s, isMLCF, lo, hi, loC, hiC, pointE, inWindow, fitT, curveT);
    const int nPoints = sel.points, nFit = sel.fit, nCurve = sel.curve;
    // Copies the entries of the points in a window out of per-point columns.
    auto gather = [&](const double* from, int columns, char window, int count, double* to) {
        if (count == nPoints)
            return std::copy(from, from + std::size_t(columns) * std::size_t(nPoints), to);
        for (int j = 0; j < columns; ++j) {
            const double* column = from + std::size_t(j) * std::size_t(nPoints);
            for (int i = 0; i < nPoints; ++i)
                if (inWindow[i] & window)
                    *to++ = column[i];
        }
        return to;
    };
    // The energies of the fitted curve: those of every point when all are on it.
    const double* curveE = pointE;
    if (nCurve < nPoints) {
        w.curveE.resize(std::size_t(nCurve));
        gather(pointE, 1, kCurve, nCurve, w.curveE.data());
        curveE = w.curveE.data();
    }

    // Reference values, read at E + the reference's shift: the dnpb curves for LCF
    // and for the fitted curve of both fits, the dnPostBase curves for MLCF.
    auto readRefs = [&](const double* energies, int count, bool postBase, double* out) {
        w.query.resize(std::size_t(count));
        for (int j = 0; j < n; ++j) {
            double* column = out + std::size_t(j) * std::size_t(count);
            if (!postBase && sigma[j] != sigma[j]) {
                // A NaN energy goes through the reference's own reader for its debug line.
                for (int i = 0; i < count; ++i)
                    column[i] = R[j]->doubleNormalizedPreBase(energies[i]);
                continue;
            }
            for (int i = 0; i < count; ++i)
                w.query[std::size_t(i)] = energies[i] + sigma[j];
            readAlong(postBase ? R[j]->dnPostBase : R[j]->dnpb, w.query.data(), count, column);
        }
    };

    // Basis columns of the fit (LCF: the references; MLCF: 1, E, then the references)
    // and the references' dnpb values along the fitted curve. They and the fit's matrix
    // depend only on the references and the points' energies and windows, so a run over
    // a map, whose blocks share both, reads them once.
    const int m = isMLCF ? n + 2 : n;
    RefCache& cache = cache_;
    const bool reuse = cache.matches(R, sigma, isMLCF, w.pointE, w.inWindow, nPoints);
    NormalEquations eq(m, w.cells, w.rows, w.perm);
    if (!reuse) {
        cache.store(R, sigma, isMLCF, w.pointE, w.inWindow, nPoints);
        cache.basis.resize(std::size_t(m) * std::size_t(nFit));
        cache.curveV.resize(std::size_t(n) * std::size_t(nCurve));
        if (!isMLCF) {
            // Both windows read the same values: one read for the points of either.
            w.values.resize(std::size_t(n) * std::size_t(nPoints));
            readRefs(pointE, nPoints, false, w.values.data());
            gather(w.values.data(), n, kFit, nFit, cache.basis.data());
            gather(w.values.data(), n, kCurve, nCurve, cache.curveV.data());
        } else {
            double* column = cache.basis.data();
            std::fill(column, column + nFit, 1.0);
            column = gather(pointE, 1, kFit, nFit, column + nFit);
            readRefs(column - nFit, nFit, true, column);
            readRefs(curveE, nCurve, false, cache.curveV.data());
        }
        if (m > 0)
            eq.accumulate(cache.basis.data(), fitT, nFit);
        eq.saveMatrix(cache.matrix);
    } else if (m > 0) {
        eq.accumulateRhs(cache.matrix, cache.basis.data(), fitT, nFit);
    }
    if (m > 0)
        eq.solve();
    const double* curveV = cache.curveV.data();

    w.coefs.resize(std::size_t(n));
    w.coefsXJump.resize(std::size_t(n));
    double* c = w.coefs.data();
    double* cXJump = w.coefsXJump.data();
    if (!isMLCF) {
        const double jump = std::max(0.0, s.dMut);
        for (int k = 0; k < n; ++k) {
            c[k] = eq.component(k);
            cXJump[k] = c[k] * jump;
        }
    } else {
        double total = 0.0;
        for (int k = 0; k < n; ++k) {
            const double raw = eq.component(k + 2);
            total += raw;
            cXJump[k] = raw < 0.0 ? 0.0 : raw;
        }
        // The shares of a total that is not positive have no meaning: 0, never an
        // infinity or NaN in the maps.
        for (int k = 0; k < n; ++k)
            c[k] = total > 0.0 ? cXJump[k] / total : 0.0;
    }
    r.coefs = keepInto(kept.coefs, c, n);
    r.coefsXJump = keepInto(kept.coefsXJump, cXJump, n);

    // The fitted curve, the dnpb-based combination for MLCF too; its points are those
    // the normalisation would start from, also while it is left pending. Each value is
    // 0 plus the terms in the order of the references, summed a reference at a time
    // along the points, which keeps every point's additions in that order.
    w.fittedY.resize(std::size_t(nCurve));
    double* fittedY = w.fittedY.data();
    if (n == 0)
        std::fill(fittedY, fittedY + nCurve, 0.0);
    for (int j = 0; j < n; ++j) {
        const double cj = c[j];
        const double* v = curveV + std::size_t(j) * std::size_t(nCurve);
        if (j == 0) {
            // 0 + the first term, not the term itself: a term of -0 sums to +0.
            for (int i = 0; i < nCurve; ++i)
                fittedY[i] = 0.0 + cj * v[i];
        } else {
            for (int i = 0; i < nCurve; ++i)
                fittedY[i] += cj * v[i];
        }
    }
    // The window may switch the run flag meanwhile: one reading decides both steps.
    const bool pending = contAccess;
    Spectrum curve;
    Spectrum& fittedCurve = pending ? static_cast<Spectrum&>(r.fitted) : curve;
    fittedCurve.points = std::move(kept.fitted);
    placeFitted(fittedCurve, curveE, fittedY, nCurve, sel.curveRises);
    if (pending) {
        r.fitted.name = fittedName;
        r.fitted.useVictoreen = false;
        r.fittedPending = true;
    } else {
        r.fitted = XafsSpectrum(curve, fittedName, false, 0.0);
    }
    kept.fitted = r.fitted.points;

    // Relative deviation of the fitted curve from the sample's dnpb inside the fit
    // window, without the end points of that curve, per measured point.
    double mean = 0.0;
    if (nDnpb >= 3 && sel.residualAtPoints && !r.fitted.shiftOn) {
        // The residual's energies are those of the curve's points from sel.fitFrom on,
        // so the pair that brackets each is the point itself and the next one, which is
        // what a walk along the curve finds.
        int from = sel.fitFrom, to = sel.fitFrom + nFit;
        if (from == 0 && sel.firstOnCurve)
            ++from;
        if (to == nCurve && sel.lastOnCurve)
            --to;
        const int count = to - from;
        if (count > 0)
            mean = residualAtPoints(r.fitted, curveT, from, to, w.terms) / count;
    } else if (nDnpb >= 3) {
        w.query.resize(std::size_t(nDnpb));
        w.fitT.resize(std::size_t(nDnpb));
        int count = 0;
        for (int i = 1; i <= nDnpb - 2; ++i) {
            const double E = sDnpb[i].x - sampleDE;
            if (lo <= E && E <= hi) {
                w.query[std::size_t(count)] = E;
                w.fitT[std::size_t(count++)] = sDnpb[i].y;
            }
        }
        w.curveV.resize(std::size_t(count));
        readAlong(r.fitted, w.query.data(), count, w.curveV.data());
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += deviation(w.curveV[std::size_t(i)], w.fitT[std::size_t(i)]);
        mean = count > 0 ? sum / count : 0.0;
    }
    r.z = mean / N;
    answer(r);
}

void AnalyzeProc::analyzeSpectrumElems0(const XafsSpectrum& s, const QVector<ElemCtrlCond>& conds,
                                        int mainT, const ElemsBGValues& bg, quint64 requestId)
{
    QVector<double>* vectors[] = {&dmut0, &dmutN, &mutPlus, &mutMinus, &dE, &roi, &nroi};
    for (QVector<double>* v : vectors) {
        v->clear();
        v->reserve(conds.size());
    }

    // Energies are calibrated as in the fits: x - shift - dE. The targets below are
    // raw energies, the calibrated energy plus both corrections.
    const double shift = s.appliedShift();
    const double calib = s.dE;
    const SpectrumPoint* p = s.points.data();
    const int n = int(s.points.size());
    auto nearest = [&](double t) {
        int i = 0;
        while (i < n - 1 && (p[i].x + p[i + 1].x) / 2 <= t)
            ++i;
        return i;
    };

    for (const ElemCtrlCond& c : conds) {
        const double E0 = c.eng;
        const double d = c.prePostDE;
        const double muPlus = s.valueAt(E0 + d + calib);
        const double muMinus = s.valueAt(E0 - d + calib);
        const double dmut = muPlus - muMinus;
        if (!(dmut > c.thDMut)) {
            dmut0.append(bg.dmut);
            mutPlus.append(bg.dmut);
            mutMinus.append(bg.dmut);
            dE.append(bg.dE);
            roi.append(bg.roi);
            nroi.append(bg.nroi);
            continue;
        }

        // Edge position: the mean of the upward crossings of the half height.
        const int i0 = nearest(E0 - d + shift + calib);
        const int i1 = nearest(E0 + d + shift + calib);
        const double h = (muPlus + muMinus) / 2;
        double crossings = 0.0;
        int nCross = 0;
        for (int j = i0; j < i1 && j + 1 < n; ++j) {
            if (p[j].y < h && h <= p[j + 1].y) {
                crossings += ((p[j].x - shift - calib) + (p[j + 1].x - shift - calib)) / 2;
                ++nCross;
            }
        }
        const double DE = nCross > 0 ? crossings / nCross - E0 : 0.0;

        const int r0 = nearest(c.roiStart + shift + calib);
        const int r1 = nearest(c.roiEnd + shift + calib);
        double ROI = 0.0;
        if (r0 < r1) {
            double sum = 0.0;
            for (int j = r0; j < r1; ++j)
                sum += p[j].y - muMinus;
            ROI = sum / (r1 - r0);
        }
        double NROI;
        if (c.noNeg && ROI < 0.0) {
            ROI = bg.roi;
            NROI = bg.nroi;
        } else {
            // A jump of 0 passes only a negative threshold; its ratio is no number.
            NROI = dmut != 0.0 ? ROI / dmut : 0.0;
        }
        dmut0.append(dmut);
        mutPlus.append(muPlus);
        mutMinus.append(muMinus);
        dE.append(DE);
        roi.append(ROI);
        nroi.append(NROI);
    }

    // Jumps relative to the main target's; with no main jump to divide by they are 0.
    const int count = conds.size();
    const double mainJump = mainT >= 0 && mainT < count ? dmut0[mainT] : 0.0;
    for (int i = 0; i < count; ++i)
        dmutN.append(mainJump != 0.0 ? dmut0[i] / mainJump : 0.0);

    ElemsResult res;
    res.dmut0 = dmut0;
    res.dmutN = dmutN;
    res.mutPlus = mutPlus;
    res.mutMinus = mutMinus;
    res.dE = dE;
    res.roi = roi;
    res.nroi = nroi;
    res.requestId = requestId;
    emit finishedAElems(res);
}
