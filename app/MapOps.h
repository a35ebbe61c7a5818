#pragma once
// The main window's four small area operations, each one synchronous loop over an
// area: the residual absorption (the edge jump of each block's spectrum at one energy,
// the rest of its absorption and their ratio), the sum-up of I1 image ranges, the
// deglitching of a result map, and the Fourier test, which tells for every Fourier
// component of the raw I1 spectra how well its magnitude over the area follows the
// first image. Values in, maps out: no widget is read here.

#include "analysis/SumUpCtrl.h"
#include "core/AnalyzeCond.h"

#include <QVector>

class Analyzed2DRes;
class BlockSpectra;
class FFT;

class MapOps {
public:
    explicit MapOps(const BlockSpectra& blocks) : blocks(blocks) {}

    // For every block of cond: A = post-edge minus pre-edge background at energy,
    // B = pre-edge background minus factor * A, written into dmut and rest over the
    // block. The maps must have been reset for cond. A value that is no number (a fit
    // that failed on empty data) is written as 0.
    void residualAbsorption(const AnalyzeCond& cond, double factor, double energy,
                            Analyzed2DRes& dmut, Analyzed2DRes& rest) const;
    // ratio := (B - Bmin) / (A + B - Bmin) at every pixel, Bmin being the smallest value
    // of the whole rest map (the pixels outside the area hold 0). Where A + B - Bmin is 0
    // the ratio has no value and the pixel holds 0.
    static void ratioMap(const Analyzed2DRes& dmut, const Analyzed2DRes& rest,
                         Analyzed2DRes& ratio);

    // For every block of cond, the I1 box sums of every image index of every range
    // added together (overlapping ranges count twice), written into map, which must
    // have been reset for cond. Indexes outside the stack are skipped.
    void sumUp(const AnalyzeCond& cond, const QVector<SumUpRange>& ranges,
               Analyzed2DRes& map) const;

    // Runs the map's first deglitch filter with this factor and band and shows its
    // processed values from now on.
    static void deglitch(Analyzed2DRes& map, double factor, double band);

    // One line of the Fourier test: component j, the sums of x * x, y * y and x * y over
    // the blocks (x the first image's box sum, y the magnitude of component j of the
    // block's raw I1 spectrum) and Sxy / sqrt|Sxx * Syy| (0 when that is 0).
    struct FourierLine {
        int j = 0;
        double sxx = 0, syy = 0, sxy = 0, correlation = 0;
    };
    // One line per component 0 ... n - 1 (n the number of I1 images); none without
    // images. Each block's spectrum is transformed once for all components.
    QVector<FourierLine> fourierTest(const AnalyzeCond& cond, FFT& fft) const;

private:
    const BlockSpectra& blocks;
};
