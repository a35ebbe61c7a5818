#include "core/XafsSpectrum.h"

#include <QDebug>
#include <cmath>

namespace {

// Scratch of the normalisation, kept per thread so that a run of many spectra
// (a calibration normalises one per block) allocates nothing but the curves.
struct Scratch {
    EnergyGrid grid;
    std::vector<double> residuals;
};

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
    return fitPrePost(e0, victoreen, grid);
}

bool XafsSpectrum::fitPrePost(double e0, bool victoreen, const EnergyGrid& grid)
{
    const bool preOk = pre.fit(*this, grid, e0 + preStart, e0 + preEnd, victoreen);
    const bool postOk = post.fit(*this, grid, e0 + postStart, e0 + postEnd, victoreen);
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
    const SpectrumPoint* p = points.data();
    std::vector<double>& r = scratch().residuals;
    r.resize(n);
    for (int i = 0; i < n; ++i)
        r[i] = p[i].y - f.model(grid, i);

    // The threshold lies halfway between the extremes of the smooth stretches.
    double smallest = 1e300;
    double largest = -1e300;
    for (int i = 0; i + 1 < n; ++i) {
        if (f.rms > std::fabs(r[i] - r[i + 1])) {
            if (r[i] > largest)
                largest = r[i];
            if (r[i] < smallest)
                smallest = r[i];
        }
    }
    const double t = (smallest + largest) / 2;

    // Of the upward crossings the one with the largest rise over nine points either
    // side wins; the first stands unless a later one scores above 0 and above the best.
    int best = -1;
    double bestScore = 0;
    for (int c = 0; c + 1 < n; ++c) {
        if (!(r[c] < t && t < r[c + 1]))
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

    E0 = X[n / 2];
    fitPrePost(E0, victoreen, grid);
    E0 = findEdge(E0, grid);
    fitPrePost(E0, victoreen, grid);
    E0 = findEdge(E0, grid);
    if (!fitPrePost(E0, victoreen, grid)) {
        dMut = 0;
    } else if (pre.crossesIn(post, X[0], X[n - 1])) {
        dMut = 0;
    } else {
        E0 = findEdge(E0, grid);
        const double d = post.model(E0) - pre.model(E0);
        // A jump smaller than the scatter of either background is no jump; a NaN is none.
        dMut = (d >= post.rms && d >= pre.rms) ? d : 0;
    }

    norm.clear();
    dnPostBase.clear();
    normPlus1.clear();
    dnpb.clear();
    norm.points.reserve(n);
    dnPostBase.points.reserve(n);
    normPlus1.points.reserve(n);
    dnpb.points.reserve(n);
    const SpectrumPoint* p = points.data();
    const int nPre = pre.count();
    const int nPost = post.count();
    for (int i = 0; i < n; ++i) {
        const double y = p[i].y;
        const double preI = i < nPre ? pre.points[i].y : 0.0;
        const double postI = i < nPost ? post.points[i].y : 0.0;
        const double aboveFit = y - postI;
        const double span = postI - preI;
        normPlus1.addPoint(X[i], aboveFit / dMut + 1);
        dnpb.addPoint(X[i], (y - preI) / span);
        norm.addPoint(X[i], aboveFit / dMut);
        dnPostBase.addPoint(X[i], aboveFit / span);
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
