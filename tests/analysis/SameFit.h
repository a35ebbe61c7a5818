#pragma once
// Comparisons to the bit of spectra and fit answers, for the tests that hold a run's
// results against those of single requests: every value the program keeps, never a
// tolerance.

#include "analysis/AnalyzeProc.h"

#include <cstring>

namespace samefit {

inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameList(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!sameBits(a[i], b[i]))
            return false;
    return true;
}

inline bool sameCurve(const Spectrum& a, const Spectrum& b)
{
    if (a.use != b.use || a.shiftOn != b.shiftOn || !sameBits(a.shift, b.shift) ||
        !sameBits(a.min.x, b.min.x) || !sameBits(a.min.y, b.min.y) ||
        !sameBits(a.max.x, b.max.x) || !sameBits(a.max.y, b.max.y) ||
        a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (!sameBits(a.points[i].x, b.points[i].x) || !sameBits(a.points[i].y, b.points[i].y))
            return false;
    return true;
}

inline bool sameBackground(const VictoreenFit& a, const VictoreenFit& b)
{
    return sameCurve(a, b) && a.ok == b.ok && a.victoreen == b.victoreen && sameBits(a.a, b.a) &&
           sameBits(a.c3, b.c3) && sameBits(a.c4, b.c4) && sameBits(a.b, b.b) &&
           sameBits(a.rms, b.rms) && a.nPoints == b.nPoints;
}

// Every field of the spectrum, its normalisation included.
inline bool sameSpectrum(const XafsSpectrum& a, const XafsSpectrum& b)
{
    return sameCurve(a, b) && a.fileType == b.fileType && a.name == b.name &&
           sameBackground(a.pre, b.pre) && sameBackground(a.post, b.post) &&
           a.useVictoreen == b.useVictoreen && sameBits(a.preStart, b.preStart) &&
           sameBits(a.preEnd, b.preEnd) && sameBits(a.postStart, b.postStart) &&
           sameBits(a.postEnd, b.postEnd) && sameCurve(a.norm, b.norm) &&
           sameCurve(a.dnPostBase, b.dnPostBase) && sameCurve(a.normPlus1, b.normPlus1) &&
           sameCurve(a.dnpb, b.dnpb) && sameBits(a.dE, b.dE) && sameBits(a.E0, b.E0) &&
           sameBits(a.dMut, b.dMut);
}

// The values of two answers: all but the identifier and the continuous-run flag, which
// tell only when and for whom the fit was made.
inline bool sameFit(const LCFFitResult& a, const LCFFitResult& b)
{
    return a.isMLCF == b.isMLCF && a.refIndex == b.refIndex && sameList(a.coefs, b.coefs) &&
           sameList(a.coefsXJump, b.coefsXJump) && sameSpectrum(a.fitted, b.fitted) &&
           a.fittedPending == b.fittedPending && sameBits(a.z, b.z);
}

} // namespace samefit
