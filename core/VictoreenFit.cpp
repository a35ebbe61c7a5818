#include "core/VictoreenFit.h"

#include "core/LinAlg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

std::uint64_t bitsOf(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

} // namespace

void EnergyGrid::build(const Spectrum& s, bool withWavelengths)
{
    const int n = s.count();
    const double shift = s.appliedShift();
    const SpectrumPoint* p = s.points.constData();
    // The same energies to the bit give the same grid to the bit; the test runs over
    // every point without an early exit, so that it is vectorised.
    bool same = built && int(builtFrom.size()) == n && bitsOf(shift) == bitsOf(builtShift);
    if (same) {
        const double* from = builtFrom.data();
        std::uint64_t differ = 0;
        for (int i = 0; i < n; ++i)
            differ |= bitsOf(p[i].x) ^ bitsOf(from[i]);
        same = differ == 0;
    }
    if (!same) {
        built = false; // until the energies below are complete
        builtFrom.resize(n);
        E.resize(n);
        double* from = builtFrom.data();
        double* e = E.data();
        for (int i = 0; i < n; ++i) {
            from[i] = p[i].x;
            e[i] = p[i].x - shift;
        }
        // "not below the previous" is false for a NaN as well
        bool up = true;
        for (int i = 1; i < n; ++i)
            up &= e[i] >= e[i - 1];
        ascending = up;
        builtShift = shift;
        hasWavelengths = false;
        for (WindowSums& w : windows)
            w = WindowSums();
        built = true;
    }
    if (!withWavelengths || hasWavelengths)
        return;
    lambda.resize(n);
    lambda3.resize(n);
    const double* e = E.data();
    double* lam = lambda.data();
    double* lam3 = lambda3.data();
    for (int i = 0; i < n; ++i) {
        const double l = kHcEVAngstrom / e[i];
        lam[i] = l;
        lam3[i] = l * l * l;
    }
    hasWavelengths = true;
}

void YRange::fold(const SpectrumPoint* p, int n)
{
    // Two pairs of lanes in locals, which no load from p can alias, so that the
    // comparisons of one pair need not wait for the other's.
    Extremes<Lanes2> self = extremes, other;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        self.add(Lanes2::yOf(p + i));
        other.add(Lanes2::yOf(p + i + 2));
    }
    if (i + 2 <= n) {
        self.add(Lanes2::yOf(p + i));
        i += 2;
    }
    if (i < n)
        self.add(Lanes2::all(p[i].y));
    self.add(other);
    extremes = self;
}

void YRange::result(const SpectrumPoint* p, int n, double& lo, double& hi) const
{
    lo = extremes.lowest();
    hi = extremes.highest();
    inIndexOrder(p, n, lo, hi);
}

void YRange::inIndexOrder(const SpectrumPoint* p, int n, double& lo, double& hi)
{
    if (lo == 0 || hi == 0) {
        int z = 0;
        while (z < n && p[z].y != 0)
            ++z;
        if (lo == 0)
            lo = p[z].y;
        if (hi == 0)
            hi = p[z].y;
    }
}

void yRangeOf(const SpectrumPoint* p, int n, double& lo, double& hi)
{
    YRange r;
    r.fold(p, n);
    r.result(p, n, lo, hi);
}

bool EnergyGrid::findWindowSums(int first, int stop, bool victoreen, double sums[5]) const
{
    for (const WindowSums& w : windows) {
        if (w.first == first && w.stop == stop && w.victoreen == victoreen) {
            std::copy(w.sums, w.sums + 5, sums);
            return true;
        }
    }
    return false;
}

void EnergyGrid::keepWindowSums(int first, int stop, bool victoreen, const double sums[5]) const
{
    WindowSums& w = windows[nextWindow];
    nextWindow = (nextWindow + 1) % kWindows;
    w.first = first;
    w.stop = stop;
    w.victoreen = victoreen;
    std::copy(sums, sums + 5, w.sums);
}

void EnergyGrid::xRange(double& lo, double& hi) const
{
    const int n = int(E.size());
    if (ascending) {
        // The fold of min and max over ascending energies ends at the two ends.
        if (n > 0) {
            lo = std::min(lo, E[0]);
            hi = std::max(hi, E[n - 1]);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, E[i]);
        hi = std::max(hi, E[i]);
    }
}

int EnergyGrid::firstAtLeast(double v) const
{
    return int(std::lower_bound(E.begin(), E.end(), v) - E.begin());
}

int EnergyGrid::firstAbove(double v) const
{
    return int(std::upper_bound(E.begin(), E.end(), v) - E.begin());
}

void VictoreenFit::reset()
{
    clear();
    a = b = c3 = c4 = 0;
    nPoints = 0;
    rms = 1.0;
    ok = false;
}

bool VictoreenFit::fit(const Spectrum& s, double lo, double hi, bool victoreenModel)
{
    thread_local EnergyGrid grid;
    grid.build(s, victoreenModel);
    return fit(s, grid, lo, hi, victoreenModel);
}

namespace {

// The normal-equation sums of one window. With Walk the points are walked from the
// first, counting those at or above lo, up to the first at or above hi; without, the
// caller has found that index range on ascending energies and every point in it counts.
struct LineSums {
    double N = 0, sE = 0, sy = 0, sEE = 0, sEy = 0;
};
struct VictoreenSums {
    double N = 0, s3 = 0, s4 = 0, s33 = 0, s34 = 0, s44 = 0, sy = 0, s3y = 0, s4y = 0;
};

template <bool Walk>
int lineSums(const SpectrumPoint* p, const double* E, int first, int stop, double lo,
             double hi, LineSums& s)
{
    int counted = 0;
    LineSums t;
    for (int i = first; i < stop; ++i) {
        const double e = E[i];
        if (Walk) {
            if (e >= hi)
                break;
            if (!(e >= lo))
                continue;
        }
        const double y = p[i].y;
        ++counted;
        t.N += 1;
        t.sE += e;
        t.sy += y;
        t.sEE += e * e;
        t.sEy += e * y;
    }
    s = t;
    return counted;
}

// The sums of a window [first, stop) that take the data, for a window whose sums of
// the energies alone are known; the same chains in the same order as above.
// The terms point i adds to a window's sums with the data, into d: sum y and sum E*y
// for a line; sum y, sum L3*y and sum L4*y for the Victoreen form.
struct LineDataTerms {
    const SpectrumPoint* p;
    const double* E;
    void add(int i, double* d) const
    {
        const double y = p[i].y;
        d[0] += y;
        d[1] += E[i] * y;
    }
};

struct VictoreenDataTerms {
    const SpectrumPoint* p;
    const double* lam;
    const double* lam3;
    void add(int i, double* d) const
    {
        const double y = p[i].y;
        const double L3 = lam3[i];
        const double L4 = lam[i] * L3;
        d[0] += y;
        d[1] += L3 * y;
        d[2] += L4 * y;
    }
};

void lineDataSums(const SpectrumPoint* p, const double* E, int first, int stop, LineSums& s)
{
    const LineDataTerms terms{p, E};
    double d[2] = {0, 0};
    for (int i = first; i < stop; ++i)
        terms.add(i, d);
    s.sy = d[0];
    s.sEy = d[1];
}

void victoreenDataSums(const SpectrumPoint* p, const EnergyGrid& g, int first, int stop,
                       VictoreenSums& s)
{
    const VictoreenDataTerms terms{p, g.lambda.data(), g.lambda3.data()};
    double d[3] = {0, 0, 0};
    for (int i = first; i < stop; ++i)
        terms.add(i, d);
    s.sy = d[0];
    s.s3y = d[1];
    s.s4y = d[2];
}

template <bool Walk>
int victoreenSums(const SpectrumPoint* p, const EnergyGrid& g, int first, int stop, double lo,
                  double hi, VictoreenSums& s)
{
    const double* E = g.E.data();
    const double* lam = g.lambda.data();
    const double* lam3 = g.lambda3.data();
    int counted = 0;
    VictoreenSums t;
    for (int i = first; i < stop; ++i) {
        if (Walk) {
            const double e = E[i];
            if (e >= hi)
                break;
            if (!(e >= lo))
                continue;
        }
        const double y = p[i].y;
        const double L3 = lam3[i];
        const double L4 = lam[i] * L3;
        ++counted;
        t.N += 1;
        t.s3 += L3;
        t.s4 += L4;
        t.s33 += L3 * L3;
        t.s34 += L3 * L4;
        t.s44 += L4 * L4;
        t.sy += y;
        t.s3y += L3 * y;
        t.s4y += L4 * y;
    }
    s = t;
    return counted;
}

// Ascending energies and a window that is no NaN: the window is an index range.
bool bisectable(const EnergyGrid& g, double lo, double hi)
{
    return g.ascending && !std::isnan(lo) && !std::isnan(hi);
}

} // namespace

bool VictoreenFit::fit(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                       bool victoreenModel, bool keepCurve)
{
    bool result = false;
    if (!solve(s, grid, lo, hi, victoreenModel, result))
        return false;
    // Only the Victoreen rms window includes its upper end.
    finish(s, grid, lo, hi, victoreen, keepCurve);
    ok = result;
    return result;
}

bool VictoreenFit::fitBoth(VictoreenFit& f, double fLo, double fHi, VictoreenFit& g,
                           double gLo, double gHi, const Spectrum& s, const EnergyGrid& grid,
                           bool victoreenModel, bool keepCurve)
{
    bool fResult = false, gResult = false;
    Window fw, gw;
    const bool fSolvable = f.prepare(s, grid, fLo, fHi, victoreenModel, fw);
    const bool gSolvable = g.prepare(s, grid, gLo, gHi, victoreenModel, gw);
    // One spectrum and one model: both fits have enough points, or neither has.
    if (!fSolvable || !gSolvable)
        return false;
    if (fw.haveKnown && gw.haveKnown) {
        // Each sum with the data is a chain of additions that waits for the one before;
        // the two windows are summed side by side, each in its own index order.
        double fData[3], gData[3];
        dataSumsBoth(s, grid, victoreenModel, fw, gw, fData, gData);
        f.solveIn(s, grid, fLo, fHi, fw, fData, fResult);
        g.solveIn(s, grid, gLo, gHi, gw, gData, gResult);
    } else {
        f.solveIn(s, grid, fLo, fHi, fw, nullptr, fResult);
        // The sums f has just kept may be those of g's window.
        if (gw.sorted && !gw.haveKnown)
            gw.haveKnown = grid.findWindowSums(gw.first, gw.stop, victoreenModel, gw.known);
        g.solveIn(s, grid, gLo, gHi, gw, nullptr, gResult);
    }
    f.placeCurve(s, grid, keepCurve);
    g.placeCurve(s, grid, keepCurve);
    measureBoth(f, fLo, fHi, g, gLo, gHi, s, grid, victoreenModel);
    f.ok = fResult;
    g.ok = gResult;
    return fResult && gResult;
}

bool VictoreenFit::solve(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                         bool victoreenModel, bool& result)
{
    Window w;
    if (!prepare(s, grid, lo, hi, victoreenModel, w))
        return false;
    solveIn(s, grid, lo, hi, w, nullptr, result);
    return true;
}

bool VictoreenFit::prepare(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                           bool victoreenModel, Window& w)
{
    victoreen = victoreenModel;
    const int n = s.count();
    if (n < fewestPoints(victoreen)) {
        reset();
        return false;
    }
    // The other model's coefficients would only be an earlier fit's leftovers in a
    // saved file.
    if (victoreen)
        b = 0;
    else
        c3 = c4 = 0;
    w.sorted = bisectable(grid, lo, hi);
    w.first = w.sorted ? grid.firstAtLeast(lo) : 0;
    w.stop = w.sorted ? std::max(w.first, grid.firstAtLeast(hi)) : n;
    w.haveKnown = w.sorted && grid.findWindowSums(w.first, w.stop, victoreen, w.known);
    return true;
}

void VictoreenFit::dataSumsBoth(const Spectrum& s, const EnergyGrid& grid, bool victoreenModel,
                                const Window& fw, const Window& gw, double fData[3],
                                double gData[3])
{
    const SpectrumPoint* p = s.points.constData();
    const int fCount = fw.stop - fw.first;
    const int gCount = gw.stop - gw.first;
    const int common = std::min(fCount, gCount);
    double fd[3] = {0, 0, 0}, gd[3] = {0, 0, 0};
    auto run = [&](const auto& terms) {
        for (int k = 0; k < common; ++k) {
            terms.add(fw.first + k, fd);
            terms.add(gw.first + k, gd);
        }
        for (int k = common; k < fCount; ++k)
            terms.add(fw.first + k, fd);
        for (int k = common; k < gCount; ++k)
            terms.add(gw.first + k, gd);
    };
    if (victoreenModel)
        run(VictoreenDataTerms{p, grid.lambda.data(), grid.lambda3.data()});
    else
        run(LineDataTerms{p, grid.E.data()});
    std::copy(fd, fd + 3, fData);
    std::copy(gd, gd + 3, gData);
}

void VictoreenFit::solveIn(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                           const Window& w, const double* data, bool& result)
{
    const int first = w.first, stop = w.stop;
    const bool sorted = w.sorted;
    const double* known = w.known;
    const bool haveKnown = w.haveKnown;
    const SpectrumPoint* p = s.points.constData();
    // The point count of the window is set with the rms afterwards.
    // On a window whose sums of the energies alone are known from an earlier fit on
    // this grid only the sums with the data are formed (or come in data, formed with
    // another window's); N counted 1 at a time is the point count exactly.
    if (!victoreen) {
        LineSums t;
        if (haveKnown) {
            t.N = stop - first;
            t.sE = known[0];
            t.sEE = known[1];
            if (data) {
                t.sy = data[0];
                t.sEy = data[1];
            } else {
                lineDataSums(p, grid.E.data(), first, stop, t);
            }
        } else if (sorted) {
            lineSums<false>(p, grid.E.data(), first, stop, lo, hi, t);
            const double energyOnly[5] = {t.sE, t.sEE, 0, 0, 0};
            grid.keepWindowSums(first, stop, victoreen, energyOnly);
        } else {
            lineSums<true>(p, grid.E.data(), first, stop, lo, hi, t);
        }
        if (t.N < 2) {
            b = 0;
            a = t.sy;
            result = false;
        } else {
            const double m[2][2] = {{t.sEE, t.sE}, {t.sE, t.N}};
            const double rhs[2] = {t.sEy, t.sy};
            double coef[2];
            result = LinAlg::solveSmall(m, rhs, coef);
            b = coef[0];
            a = coef[1];
        }
    } else {
        VictoreenSums t;
        if (haveKnown) {
            t.N = stop - first;
            t.s3 = known[0];
            t.s4 = known[1];
            t.s33 = known[2];
            t.s34 = known[3];
            t.s44 = known[4];
            if (data) {
                t.sy = data[0];
                t.s3y = data[1];
                t.s4y = data[2];
            } else {
                victoreenDataSums(p, grid, first, stop, t);
            }
        } else if (sorted) {
            victoreenSums<false>(p, grid, first, stop, lo, hi, t);
            const double energyOnly[5] = {t.s3, t.s4, t.s33, t.s34, t.s44};
            grid.keepWindowSums(first, stop, victoreen, energyOnly);
        } else {
            victoreenSums<true>(p, grid, first, stop, lo, hi, t);
        }
        // Solved whatever N is: an empty window meets a zero pivot and reports false.
        const double m[3][3] = {{t.N, t.s3, t.s4}, {t.s3, t.s33, t.s34}, {t.s4, t.s34, t.s44}};
        const double rhs[3] = {t.sy, t.s3y, t.s4y};
        double coef[3];
        result = LinAlg::solveSmall(m, rhs, coef);
        a = coef[0];
        c3 = coef[1];
        c4 = coef[2];
    }
}

namespace {

// The model at point i of the grid: the expressions of VictoreenFit::model, to the
// last bit, on coefficients held in locals that no store can alias.
struct Model {
    bool victoreen;
    double a, b, c3, c4;
    const double* E;
    const double* lam;
    const double* lam3;
    double at(int i) const
    {
        return victoreen ? a + (c4 * lam[i] + c3) * lam3[i] : a + b * E[i];
    }
};

} // namespace

void VictoreenFit::finish(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                          bool upperInclusive, bool keepCurve)
{
    placeCurve(s, grid, keepCurve);
    measure(s, grid, lo, hi, upperInclusive);
}

void VictoreenFit::placeCurve(const Spectrum& s, const EnergyGrid& grid, bool keepCurve)
{
    if (keepCurve) {
        drawCurve(s, grid);
    } else {
        resetRange();
        points.clear();
    }
}

void VictoreenFit::drawCurve(const Spectrum& s, const EnergyGrid& grid)
{
    const int n = s.count();
    // Storage of n points of its own, not copied out of a copy's: every one is written.
    SpectrumPoint* out = points.rewrite(size_t(n));
    modelCurve(grid, 0, n, out);
    resetRange();
    grid.xRange(min.x, max.x);
    yRangeOf(out, n, min.y, max.y);
}

void VictoreenFit::modelCurve(const EnergyGrid& grid, int first, int n, SpectrumPoint* out) const
{
    // Each point on its own, in one loop per model, so that both are vectorised.
    const double* E = grid.E.data() + first;
    const double a = this->a;
    if (victoreen) {
        const double c3 = this->c3, c4 = this->c4;
        const double* lam = grid.lambda.data() + first;
        const double* lam3 = grid.lambda3.data() + first;
        for (int i = 0; i < n; ++i)
            out[i] = {E[i], a + (c4 * lam[i] + c3) * lam3[i]};
    } else {
        const double b = this->b;
        for (int i = 0; i < n; ++i)
            out[i] = {E[i], a + b * E[i]};
    }
}

namespace {

// The index range [first, stop) of the rms window on bisectable energies.
void rmsWindow(const EnergyGrid& grid, double lo, double hi, bool upperInclusive, int& first,
               int& stop)
{
    first = grid.firstAtLeast(lo);
    stop = std::max(first, upperInclusive ? grid.firstAbove(hi) : grid.firstAtLeast(hi));
}

} // namespace

void VictoreenFit::setRms(double sum, int count)
{
    nPoints = count;
    rms = count > 0 ? std::sqrt(sum / count) : 1.0;
}

void VictoreenFit::measure(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                           bool upperInclusive)
{
    // The rms over the window, in index order, on the curve's model values.
    const int n = s.count();
    const SpectrumPoint* data = s.points.constData();
    const double* E = grid.E.data();
    const Model m{victoreen, a, b, c3, c4, E, grid.lambda.data(), grid.lambda3.data()};
    auto inWindow = [&](double e) { return lo <= e && (upperInclusive ? e <= hi : e < hi); };
    const bool sorted = bisectable(grid, lo, hi);
    int first = 0, stop = n;
    if (sorted)
        rmsWindow(grid, lo, hi, upperInclusive, first, stop);
    int count = 0;
    double sum = 0;
    for (int i = first; i < stop; ++i) {
        if (!sorted && !inWindow(E[i]))
            continue;
        const double f = m.at(i);
        ++count;
        const double d = data[i].y - f;
        sum += d * d;
    }
    setRms(sum, count);
}

void VictoreenFit::measureBoth(VictoreenFit& f, double fLo, double fHi, VictoreenFit& g,
                               double gLo, double gHi, const Spectrum& s,
                               const EnergyGrid& grid, bool upperInclusive)
{
    if (!bisectable(grid, fLo, fHi) || !bisectable(grid, gLo, gHi)) {
        f.measure(s, grid, fLo, fHi, upperInclusive);
        g.measure(s, grid, gLo, gHi, upperInclusive);
        return;
    }
    // Each sum is a chain of additions that waits for the one before; the two windows
    // are summed side by side, each in its own index order, so that neither waits.
    int fFirst, fStop, gFirst, gStop;
    rmsWindow(grid, fLo, fHi, upperInclusive, fFirst, fStop);
    rmsWindow(grid, gLo, gHi, upperInclusive, gFirst, gStop);
    const SpectrumPoint* data = s.points.constData();
    const double* E = grid.E.data();
    const double* lam = grid.lambda.data();
    const double* lam3 = grid.lambda3.data();
    const Model mf{f.victoreen, f.a, f.b, f.c3, f.c4, E, lam, lam3};
    const Model mg{g.victoreen, g.a, g.b, g.c3, g.c4, E, lam, lam3};
    const int fCount = fStop - fFirst;
    const int gCount = gStop - gFirst;
    const int common = std::min(fCount, gCount);
    double fSum = 0, gSum = 0;
    for (int k = 0; k < common; ++k) {
        const double df = data[fFirst + k].y - mf.at(fFirst + k);
        const double dg = data[gFirst + k].y - mg.at(gFirst + k);
        fSum += df * df;
        gSum += dg * dg;
    }
    for (int k = common; k < fCount; ++k) {
        const double d = data[fFirst + k].y - mf.at(fFirst + k);
        fSum += d * d;
    }
    for (int k = common; k < gCount; ++k) {
        const double d = data[gFirst + k].y - mg.at(gFirst + k);
        gSum += d * d;
    }
    f.setRms(fSum, fCount);
    g.setRms(gSum, gCount);
}

bool VictoreenFit::crossesIn(const VictoreenFit& other, double lo, double hi) const
{
    if (victoreen || other.victoreen)
        return false;
    if (b == other.b)
        return a == other.a; // parallel: they cross only when they coincide
    const double e = (other.a - a) / (b - other.b);
    return lo <= e && e <= hi;
}
