#pragma once
// The spectra and profiles of a pixel box, built from the I1 and I0 stacks and the dark
// image: the absorption spectrum under the mouse, the raw I1 sums and the two line
// profiles through the pointed pixel. The main window reads its widgets and calls these;
// the calibration and the analyses over an area build their block spectra the same way.

#include "core/Spectrum.h"

#include <QVector>
#include <vector>

class EnergyIndex;
class TiffData;

// Number of pixels of the box x - |hw| .. x + |hw|, y - |hh| .. y + |hh|; a negative half
// width counts as its size, so -1 gives the same 3-pixel side as 1.
double boxPixelCount(int hw, int hh);

// One point (energy of the I1 image, value) per I1 image, in ascending energy whatever
// the order the stack was loaded in (images of equal energy in load order):
// ln(I0/I1), or I1/I0 in fluorescence mode, of the dark-subtracted box sums, divided by
// the box's pixel count; 1.0 (divided the same way) where the logarithm or the ratio
// has no value. I0 is taken at the energy of each I1 image. Empty outside the image
// (0 <= x < imgW, 0 <= y < imgH) or without I1 images. The energy indexes are those
// kept with the stacks; one that does not fit its stack is built here for the call.
Spectrum muTBoxSpectrum(const QVector<TiffData*>& i1, const EnergyIndex& i1Order,
                        const QVector<TiffData*>& i0, const EnergyIndex& i0Order,
                        const TiffData* dark, int imgW, int imgH, int x, int y, int hw,
                        int hh, bool fluorescence);
Spectrum muTBoxSpectrum(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0,
                        const TiffData* dark, int imgW, int imgH, int x, int y, int hw,
                        int hh, bool fluorescence);

// What the spectra of 1-pixel boxes read of an image, copied out of its record: the
// records and their row lists lie far apart in memory, one per image, and a row of
// blocks would wait for the cache lines of each one in turn.
struct PixelRows {
    explicit PixelRows(const TiffData* img = nullptr);
    const TiffData* img;
    const void* const* rows = nullptr;
    qint64 rowCount = 0; // the rows there are pixels of (height, or fewer read)
    qint64 width = 0;
    qint64 xShift = 0, yShift = 0;
    int pixelType = 0; // TiffData's (read only with an image)
};

// The absorption spectra of many boxes over the same stacks, point for point those of
// muTBoxSpectrum (which is built on it): the energy order of the I1 images and the two
// I0 images around each I1 energy are found once, and each box reads each I0 image it
// needs once, however many I1 images share it. The stacks must outlive it and stay as
// they are; threads may share one.
class BoxSpectra {
public:
    BoxSpectra(const QVector<TiffData*>& i1, const EnergyIndex& i1Order,
               const QVector<TiffData*>& i0, const EnergyIndex& i0Order, const TiffData* dark,
               int imgW, int imgH, bool fluorescence);
    Spectrum muT(int x, int y, int hw, int hh) const;
    // The spectra of n boxes at once, out[j] that of the box at (xs[j], ys[j]), each the
    // same as muT gives it. Built image by image, so that neighbouring boxes share the
    // image rows read: a row of blocks costs far less this way than box by box.
    void muT(int n, const int* xs, const int* ys, int hw, int hh, Spectrum* out) const;

private:
    struct Point {
        PixelRows img;
        double energy;   // that of img
        int lo, hi;      // slots in i0Used of the I0 images around its energy
        double eLo, eHi; // their energies (0 with fewer than two I0 images)
    };
    std::vector<Point> points;     // in ascending energy
    std::vector<PixelRows> i0Used; // the I0 images some point reads
    int i0Count;
    PixelRows dark;
    int imgW, imgH;
    bool fluorescence;
};

// (energy, box sum of I1) per I1 image, in ascending energy as above, without dark, I0
// or any division; empty outside the image.
Spectrum rawI1BoxSpectrum(const QVector<TiffData*>& i1, const EnergyIndex& i1Order, int imgW,
                          int imgH, int x, int y, int hw, int hh);
Spectrum rawI1BoxSpectrum(const QVector<TiffData*>& i1, int imgW, int imgH, int x, int y,
                          int hw, int hh);

// The profile of one image along the row y (horizontal) or the column x (vertical):
// for each position p = 0 .. length - 1 the point (p, v) with s the image's box sum
// (rx, ry) at that pixel, and v = ln(I0/s) with I0 from the I0 stack at the image's
// energy when transmission is set (1.0 when s * I0 <= 0), else v = s. No dark and no
// division by the pixel count. Empty without an image or when the fixed coordinate
// lies outside 0 .. across - 1.
Spectrum lineProfile(const TiffData* img, const QVector<TiffData*>& i0,
                     const EnergyIndex& i0Order, bool horizontal, int at, int length,
                     int across, int rx, int ry, bool transmission);
Spectrum lineProfile(const TiffData* img, const QVector<TiffData*>& i0, bool horizontal, int at,
                     int length, int across, int rx, int ry, bool transmission);
