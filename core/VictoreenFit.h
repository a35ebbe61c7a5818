#pragma once
// A pre-edge or post-edge background of an absorption spectrum: a least-squares fit
// of the Victoreen form a + c3*l^3 + c4*l^4 in the X-ray wavelength l, or of a
// straight line a + b*E in the energy, over an energy window of the spectrum.

#include "core/Lanes.h"
#include "core/Monochromator.h"
#include "core/Spectrum.h"

#include <vector>


// The energies of a spectrum's points (its shift applied) and their wavelength powers.
// One normalisation runs several fits and edge searches on the same points, and the
// spectra of one image stack all share its energies; with a grid each wavelength is
// computed once and every fit reads it from here.
struct EnergyGrid {
    std::vector<double> E;       // x_i minus the shift in force
    std::vector<double> lambda;  // kHcEVAngstrom / E_i (only when built with wavelengths)
    std::vector<double> lambda3; // lambda_i cubed
    bool hasWavelengths = false;
    bool ascending = true; // every energy at or above the one before (no NaN)

    // Widens [lo, hi] by every energy, as addPoint does with x.
    void xRange(double& lo, double& hi) const;
    // On ascending energies: the first index whose energy is >= v, or > v.
    int firstAtLeast(double v) const;
    int firstAbove(double v) const;

    // A grid last built from the same energies and shift (to the bit) is kept as it
    // is; only the wavelengths are added when they are asked for the first time.
    void build(const Spectrum& s, bool withWavelengths);

    // The sums over the window [first, stop) of bisected ascending energies that take
    // the energies alone (for a line sum E, sum E^2; for the Victoreen form sum L3,
    // L4, L3^2, L3*L4, L4^2), kept for the windows fitted last on this grid: the fits of
    // one normalisation, and of a run over one stack, meet the same windows again and
    // again. A grid serves one thread at a time, as the fits that read it.
    bool findWindowSums(int first, int stop, bool victoreen, double sums[5]) const;
    void keepWindowSums(int first, int stop, bool victoreen, const double sums[5]) const;

private:
    struct WindowSums {
        int first = -1;
        int stop = -1;
        bool victoreen = false;
        double sums[5] = {};
    };
    static constexpr int kWindows = 8;

    std::vector<double> builtFrom; // the raw x the energies were computed from
    double builtShift = 0;
    bool built = false;
    mutable WindowSums windows[kWindows];
    mutable int nextWindow = 0;
};

// The y range that addPoint() of points given in index order gives a spectrum whose
// range was reset. The extremes are folded two points at a time, in any order: extremes
// that compare equal are the same number, except that a zero may carry either sign, so a
// zero extreme takes the sign of its first occurrence, which is the one the fold in
// index order keeps.
class YRange {
public:
    void fold(const SpectrumPoint* p, int n);
    // p[0, n) are all the points folded.
    void result(const SpectrumPoint* p, int n, double& lo, double& hi) const;
    // Extremes lo, hi of the y of p[0, n) folded in any order become those of the fold
    // in index order.
    static void inIndexOrder(const SpectrumPoint* p, int n, double& lo, double& hi);

private:
    Extremes<Lanes2> extremes;
};

void yRangeOf(const SpectrumPoint* p, int n, double& lo, double& hi);

class VictoreenFit : public Spectrum {
public:
    // The inherited points are the fitted curve: one point (E_i, model(E_i)) for every
    // point of the fitted spectrum, in its order.
    bool ok = false;        // the last fit succeeded
    bool victoreen = true;  // Victoreen form (true) or straight line (false)
    double a = 0;           // constant term of either model
    double c3 = 0;          // coefficient of l^3
    double c4 = 0;          // coefficient of l^4
    double b = 0;           // slope in 1/eV
    double rms = 1.0;       // rms deviation of the data from the model inside the window
    int nPoints = 0;        // data points inside the window

    // Fits s over the window [lo, hi) (the Victoreen rms window includes hi) and stores
    // the result in ok. Too few points for the model (3 for a line, 4 for Victoreen):
    // false with an empty curve and zero coefficients, so no background of an earlier
    // spectrum survives.
    bool fit(const Spectrum& s, double lo, double hi, bool victoreenModel);
    // The same on a grid built from s (with wavelengths when victoreenModel is set).
    // Without keepCurve the curve is left empty: for the intermediate fits of the edge
    // search, which need only the coefficients and the rms.
    bool fit(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
             bool victoreenModel, bool keepCurve = true);
    // f.fit(s, grid, fLo, fHi, ...) and g.fit(s, grid, gLo, gHi, ...) together, to the
    // same results; true only if both succeeded.
    static bool fitBoth(VictoreenFit& f, double fLo, double fHi, VictoreenFit& g, double gLo,
                        double gHi, const Spectrum& s, const EnergyGrid& grid,
                        bool victoreenModel, bool keepCurve);

    // The fewest points of a spectrum a fit of the model is made on (its solution may
    // still fail); with fewer the fit is reset and draws no curve.
    static int fewestPoints(bool victoreenModel) { return victoreenModel ? 4 : 3; }
    // Whether two straight-line fits cross inside [lo, hi]; never for a Victoreen fit.
    bool crossesIn(const VictoreenFit& other, double lo, double hi) const;

    // The model at energy E, with the stored model flag and coefficients.
    double model(double E) const
    {
        if (!victoreen)
            return a + b * E;
        const double l = kHcEVAngstrom / E;
        return a + (c4 * l + c3) * (l * l * l);
    }
    // model(grid.E[i]) to the last bit, without recomputing the wavelength.
    double model(const EnergyGrid& grid, int i) const
    {
        if (!victoreen)
            return a + b * grid.E[i];
        return a + (c4 * grid.lambda[i] + c3) * grid.lambda3[i];
    }

private:
    void reset();
    // The coefficients and the fit's result; false, with everything reset, when s has
    // too few points for the model.
    bool solve(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
               bool victoreenModel, bool& result);
    // The index range of a fit's window and the sums of its energies alone, when they
    // are known from an earlier fit on the grid.
    struct Window {
        bool sorted = false;
        int first = 0;
        int stop = 0;
        bool haveKnown = false;
        double known[5] = {};
    };
    // solve() in two steps: the model and the window (false, with everything reset,
    // when s has too few points), then the coefficients; data, when given, holds the
    // window's sums with the data (sum y and sum E*y, or sum y, L3*y and L4*y).
    bool prepare(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                 bool victoreenModel, Window& w);
    void solveIn(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                 const Window& w, const double* data, bool& result);
    // The sums with the data of two windows whose energy sums are known.
    static void dataSumsBoth(const Spectrum& s, const EnergyGrid& grid, bool victoreenModel,
                             const Window& fw, const Window& gw, double fData[3],
                             double gData[3]);
    void setRms(double sum, int count);
    static void measureBoth(VictoreenFit& f, double fLo, double fHi, VictoreenFit& g,
                            double gLo, double gHi, const Spectrum& s, const EnergyGrid& grid,
                            bool upperInclusive);
    // The curve (when kept) and the rms and point count inside the window.
    void finish(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                bool upperInclusive, bool keepCurve);
    // The fitted curve drawn at every point of s, or left empty when it is not kept.
    void placeCurve(const Spectrum& s, const EnergyGrid& grid, bool keepCurve);
    void drawCurve(const Spectrum& s, const EnergyGrid& grid);
    // (E_i, model(grid, i)) for i in [first, first + n) into out[0, n).
    void modelCurve(const EnergyGrid& grid, int first, int n, SpectrumPoint* out) const;
    void measure(const Spectrum& s, const EnergyGrid& grid, double lo, double hi,
                 bool upperInclusive);
};
