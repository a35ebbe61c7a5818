#include "core/VictoreenFit.h"

#include "core/LinAlg.h"

#include <algorithm>
#include <cmath>

void EnergyGrid::build(const Spectrum& s, bool withWavelengths)
{
    const int n = s.count();
    const double shift = s.appliedShift();
    E.resize(n);
    ascending = true;
    for (int i = 0; i < n; ++i) {
        E[i] = s.points[i].x - shift;
        // "not below the previous" is false for a NaN as well
        if (i > 0 && !(E[i] >= E[i - 1]))
            ascending = false;
    }
    hasWavelengths = withWavelengths;
    if (!withWavelengths)
        return;
    lambda.resize(n);
    lambda3.resize(n);
    for (int i = 0; i < n; ++i) {
        const double l = kHcAngstromEV / E[i];
        lambda[i] = l;
        lambda3[i] = l * l * l;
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

namespace {

// Solves the normal equations A.x = rhs of size n (2 or 3) and returns the
// coefficients in solution order.
bool solveSmall(int n, double a[3][3], const double rhs[3], double coef[3])
{
    double lStore[3][3], uStore[3][3], y[3], x[3];
    int perm[3];
    double* A[3] = {a[0], a[1], a[2]};
    double* L[3] = {lStore[0], lStore[1], lStore[2]};
    double* U[3] = {uStore[0], uStore[1], uStore[2]};
    const bool lu = LinAlg::luDecompose(n, A, L, U, perm);
    const bool fwd = LinAlg::forwardSubstitute(n, L, rhs, y, perm);
    const bool back = LinAlg::backSubstitute(n, U, y, x, perm);
    for (int j = 0; j < n; ++j)
        coef[j] = x[perm[j]];
    return lu && fwd && back;
}

} // namespace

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

bool VictoreenFit::fit(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                       bool victoreenModel, bool keepCurve)
{
    victoreen = victoreenModel;
    const int n = s.count();
    if (n < (victoreen ? 4 : 3)) {
        reset();
        return false;
    }
    // The other model's coefficients would only be an earlier fit's leftovers in a
    // saved file.
    if (victoreen)
        b = 0;
    else
        c3 = c4 = 0;

    // The sums take the points from the first at or above lo up to the first at or above
    // hi. On ascending energies that is one index range, found by bisection; otherwise
    // the points are walked.
    const bool sorted = grid.ascending && !std::isnan(lo) && !std::isnan(hi);
    const int first = sorted ? grid.firstAtLeast(lo) : 0;
    const int stop = sorted ? std::max(first, grid.firstAtLeast(hi)) : n;
    const SpectrumPoint* p = s.points.data();
    const double* E = grid.E.data();
    bool result;
    nPoints = 0;
    if (!victoreen) {
        double N = 0, sE = 0, sy = 0, sEE = 0, sEy = 0;
        for (int i = first; i < stop; ++i) {
            const double e = E[i];
            if (e >= hi)
                break;
            if (e >= lo) {
                const double y = p[i].y;
                ++nPoints;
                N += 1;
                sE += e;
                sy += y;
                sEE += e * e;
                sEy += e * y;
            }
        }
        if (N < 2) {
            b = 0;
            a = sy;
            result = false;
        } else {
            double m[3][3] = {{sEE, sE, 0}, {sE, N, 0}, {0, 0, 0}};
            const double rhs[3] = {sEy, sy, 0};
            double coef[3];
            result = solveSmall(2, m, rhs, coef);
            b = coef[0];
            a = coef[1];
        }
    } else {
        const double* lam = grid.lambda.data();
        const double* lam3 = grid.lambda3.data();
        double N = 0, s3 = 0, s4 = 0, s33 = 0, s34 = 0, s44 = 0, sy = 0, s3y = 0, s4y = 0;
        for (int i = first; i < stop; ++i) {
            const double e = E[i];
            if (e >= hi)
                break;
            if (e >= lo) {
                const double y = p[i].y;
                const double L3 = lam3[i];
                const double L4 = lam[i] * L3;
                ++nPoints;
                N += 1;
                s3 += L3;
                s4 += L4;
                s33 += L3 * L3;
                s34 += L3 * L4;
                s44 += L4 * L4;
                sy += y;
                s3y += L3 * y;
                s4y += L4 * y;
            }
        }
        // Solved whatever N is: an empty window meets a zero pivot and reports false.
        double m[3][3] = {{N, s3, s4}, {s3, s33, s34}, {s4, s34, s44}};
        const double rhs[3] = {sy, s3y, s4y};
        double coef[3];
        result = solveSmall(3, m, rhs, coef);
        a = coef[0];
        c3 = coef[1];
        c4 = coef[2];
    }
    // Only the Victoreen rms window includes its upper end.
    finish(s, grid, lo, hi, victoreen, keepCurve);
    ok = result;
    return result;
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
    const int n = s.count();
    const SpectrumPoint* data = s.points.data();
    const double* E = grid.E.data();
    const Model m{victoreen, a, b, c3, c4, E, grid.lambda.data(), grid.lambda3.data()};

    resetRange();
    points.resize(keepCurve ? size_t(n) : 0);
    if (keepCurve) {
        SpectrumPoint* curve = points.data();
        SpectrumPoint mn = min, mx = max;
        for (int i = 0; i < n; ++i) {
            const double e = E[i];
            const double f = m.at(i);
            curve[i] = {e, f};
            mn.x = std::min(mn.x, e);
            mn.y = std::min(mn.y, f);
            mx.x = std::max(mx.x, e);
            mx.y = std::max(mx.y, f);
        }
        min = mn;
        max = mx;
    }

    // The rms over the window, in index order; the model values are the curve's.
    auto inWindow = [&](double e) { return lo <= e && (upperInclusive ? e <= hi : e < hi); };
    const bool sorted = grid.ascending && !std::isnan(lo) && !std::isnan(hi);
    const int first = sorted ? grid.firstAtLeast(lo) : 0;
    const int stop =
        sorted ? std::max(first, upperInclusive ? grid.firstAbove(hi) : grid.firstAtLeast(hi))
               : n;
    const SpectrumPoint* curve = points.data();
    int count = 0;
    double sum = 0;
    for (int i = first; i < stop; ++i) {
        if (!sorted && !inWindow(E[i]))
            continue;
        const double f = keepCurve ? curve[i].y : m.at(i);
        ++count;
        const double d = data[i].y - f;
        sum += d * d;
    }
    nPoints = count;
    rms = count > 0 ? std::sqrt(sum / count) : 1.0;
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
