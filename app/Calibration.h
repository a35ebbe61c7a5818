#pragma once
// The energy-shift calibration over an area: for every block its absorption spectrum,
// built as the pixel spectra are, normalised with the Victoreen model, and the
// difference of its edge position to the standard's, written into every pixel of the
// block, with the smallest, largest and mean shift and its standard deviation. Values
// in, a result out: the main window fills in its stacks, its view's area and its bin
// half widths, and shows what comes back.
//
// The blocks are independent: their spectra and normalisations are computed on several
// threads, and the map, the statistics and the log are written afterwards in block
// order, so that any number of threads gives the same map, figures and log lines.

#include "core/AnalyzeCond.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class Analyzed2DRes;
class EnergyIndex;
class TiffData;
class XafsSpectrum;

struct CalibrationResult {
    enum Status {
        Done,           // the map holds the new shifts
        NoImages,       // nothing was done: there is no I1 image
        NoStandard,     // refused: without a standard the map would hold absolute energies
        NoBlockInImage, // refused: no block centre of the area lies inside the image
    };
    Status status = NoImages;
    AnalyzeCond cond; // the area walked, placed on its first block (after a run)
    int blocks = 0;   // blocks whose centre lies inside the image: those counted
    double min = 0, max = 0, mean = 0, sigma = 0; // eV; sigma divides by the block count
    QString message;  // why a run was refused, for the calibration window; empty after a run
};

class Calibration {
    Q_DECLARE_TR_FUNCTIONS(Calibration)
public:
    // The stacks and dark image, read as the pixel spectra read them (I0 taken at the
    // energy of each I1 image); the image size is the map's size.
    const QVector<TiffData*>* i1 = nullptr;
    const QVector<TiffData*>* i0 = nullptr;
    // The energy indexes kept with the stacks; without them (or when one does not fit
    // its stack) the run orders the stack itself.
    const EnergyIndex* i1Order = nullptr;
    const EnergyIndex* i0Order = nullptr;
    const TiffData* dark = nullptr;
    int imgW = -1, imgH = -1;
    bool fluorescence = false;
    // The reference edge: null when no standard is loaded, and the run is refused.
    const XafsSpectrum* standard = nullptr;
    // The area and bin half widths, blocks side by side, as the main window's
    // getAnalyzeCond gives them for every area operation.
    AnalyzeCond area;
    // Threads computing the blocks; 0 takes every core.
    int threads = 0;

    // Resets map for the area and fills it; the map is left as it was when nothing is
    // done or the run is refused.
    CalibrationResult run(Analyzed2DRes& map) const;

private:
    int threadCount(int blocks) const;
};
