#pragma once
// What the map operations and the per-bin spectrum files read at each block: the
// absorption spectrum and the raw I1 sums of the block, built from the stacks exactly
// as the pixel spectra are, and the energy shift of the block centre. Values in: the
// main window fills in its stacks, its dark image, its shift map and its choices.

#include "core/EnergyIndex.h"
#include "core/Spectrum.h"

#include <QVector>

class Analyzed2DRes;
class TiffData;
class XafsSpectrum;

class BlockSpectra {
public:
    BlockSpectra(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0,
                 const TiffData* dark, int imgW, int imgH);

    const QVector<TiffData*>& i1;
    const QVector<TiffData*>& i0;
    const TiffData* dark;
    int imgW, imgH;
    bool fluorescence = false;      // I1/I0 in place of ln(I0/I1)
    bool victoreen = true;          // background model of the normalisation
    const Analyzed2DRes* eShiftMap = nullptr; // none: every shift is 0

    int imageCount() const { return i1.size(); }
    // The absorption spectrum of the box (x, y, hw, hh), empty outside the image.
    Spectrum muT(int x, int y, int hw, int hh) const;
    // (energy, I1 box sum) per I1 image, empty outside the image.
    Spectrum rawI1(int x, int y, int hw, int hh) const;
    // The shift map's value at (x, y); 0 outside it or without one.
    double shiftAt(int x, int y) const;
    // muT normalised with the chosen model, the shift at (x, y) as its energy correction.
    XafsSpectrum normalised(const QString& name, int x, int y, int hw, int hh) const;

private:
    // Built once per operation, not once per block.
    EnergyIndex i1Order, i0Order;
};
