#pragma once
// Shared by the tests of the runs over an area: two reference spectra of one Fe K edge
// told apart only by their features near the edge (so that a mixture normalises to the
// same mixture of their normalised curves), mixed pixel by pixel with a known fraction;
// and spectra with two planted element edges. Energies from 7052 eV in steps of 1 eV
// (120 images unless said) for the references, 7000 .. 7800 eV in steps of 4 eV for the
// element edges. The benchmark of the runs uses them too.

#include "core/Spectrum.h"

#include <QFile>
#include <QString>
#include <QTextStream>

#include <cmath>

namespace areatest {

constexpr double kEdge = 7112.0;
constexpr int kImages = 120;
constexpr double kFirstE = 7052.0;
constexpr double kI0 = 50000.0;

inline double energy(int k)
{
    return kFirstE + k;
}

inline double gauss(double d, double sigma)
{
    return std::exp(-d * d / (2 * sigma * sigma));
}

inline double step(double e, double edge)
{
    return 0.5 * (1 + std::tanh((e - edge) / 1.5));
}

// Flat backgrounds 0.1 below and 1.1 above the edge for both; A has a white line above
// the edge, B a peak below it.
inline double refA(double e)
{
    return 0.1 + step(e, kEdge) + 0.4 * gauss(e - kEdge - 2, 1.0);
}

inline double refB(double e)
{
    return 0.1 + step(e, kEdge) + 0.3 * gauss(e - kEdge + 2, 1.0);
}

// The share of A at pixel (x, y) of a W x H image: 0.1 .. 0.9 in reading order.
inline double fraction(int x, int y, int W, int H)
{
    return 0.1 + 0.8 * double(x + W * y) / double(W * H - 1);
}

inline double mixed(double e, double f)
{
    return f * refA(e) + (1 - f) * refB(e);
}

inline Spectrum mixedSpectrum(double f, int images = kImages)
{
    Spectrum s;
    for (int k = 0; k < images; ++k)
        s.addPoint(energy(k), mixed(energy(k), f));
    return s;
}

// A two-column text file of curve(e) at the energies of the first `images` images.
template <class Curve>
inline bool writeReference(const QString& path, Curve curve, int images = kImages)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "# energy mu\n";
    for (int k = 0; k < images; ++k)
        out << QString::number(energy(k), 'f', 1) << ' ' << QString::number(curve(energy(k)), 'g', 12)
            << '\n';
    return true;
}

// Element edges: absorption 0.2 with a jump jumpA at edgeA and jumpB at edgeB.
constexpr int kElemImages = 201;
inline double elemEnergy(int k)
{
    return 7000.0 + 4.0 * k;
}

inline double twoEdges(double e, double edgeA, double jumpA, double edgeB, double jumpB)
{
    return 0.2 + jumpA * step(e, edgeA) + jumpB * step(e, edgeB);
}

// Pixels of the W x H map m that hold a value other than 0.
template <class Map>
inline int nonZeroPixels(const Map* m, int W, int H)
{
    int n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            n += m->valueAt(x, y) != 0.0;
    return n;
}

} // namespace areatest
