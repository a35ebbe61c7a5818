/*
 * Passes the stacks, their energy indexes and the current choices to the box-spectrum functions on
 * each call; nothing is cached, so asking for a block again computes it again.
 */
#include "app/BlockSpectra.h"

#include "app/PixelSpectrum.h"
#include "core/Analyzed2DRes.h"
#include "core/XafsSpectrum.h"

// The stacks are held by reference but indexed here, so an object must not outlive them or be kept
// while they change.
BlockSpectra::BlockSpectra(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0,
                           const TiffData* dark, int imgW, int imgH)
    : i1(i1), i0(i0), dark(dark), imgW(imgW), imgH(imgH), i1Order(i1), i0Order(i0)
{
}

Spectrum BlockSpectra::muT(int x, int y, int hw, int hh) const
{
    return muTBoxSpectrum(i1, i1Order, i0, i0Order, dark, imgW, imgH, x, y, hw, hh,
                          fluorescence);
}

Spectrum BlockSpectra::rawI1(int x, int y, int hw, int hh) const
{
    return rawI1BoxSpectrum(i1, i1Order, imgW, imgH, x, y, hw, hh);
}

double BlockSpectra::shiftAt(int x, int y) const
{
    return eShiftMap ? eShiftMap->valueAt(x, y) : 0.0;
}

XafsSpectrum BlockSpectra::normalised(const QString& name, int x, int y, int hw, int hh) const
{
    return XafsSpectrum(muT(x, y, hw, hh), name, victoreen, shiftAt(x, y));
}
