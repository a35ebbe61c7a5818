#pragma once
// Energy-shift map files (".emp"): a text header with the standard's edge energy, the
// crystal spacing, the image size, the bin half widths and the calibration area, then
// per pixel the shift as a difference of monochromator angles in degrees,
// theta(E0 - dE) - theta(E0). Angles rather than energies, so that a map taken with one
// standard can be read back against another edge energy.

#include "analysis/EMPHeader.h"

#include <QString>

class AnalyzeCond;
class Analyzed2DRes;
class QIODevice;
class QTextStream;

class EmpFile {
public:
    // Monochromator angle in degrees of energy e (eV) for crystal spacing d (Angstrom);
    // -1 when the crystal cannot reach it.
    static double angleOf(double e, double d);
    // Energy in eV of angle theta (degrees).
    static double energyOf(double theta, double d);

    // Writes map from its own area and size. fname gets the extension "emp" when it has
    // none. The file is replaced only when it was written whole; false, with the reason
    // in the debug output, when it was not written.
    static bool write(const QString& fname, const Analyzed2DRes& map, double stdEdgeEnergy,
                      double spacing, const QString& stdFileName);

    // The header from the current position of in; not valid unless the magic line, the
    // Width, Height, Std Edge Energy and Spacing lines and the end line were all read.
    static EMPHeader readHeader(QTextStream& in);

    // Reads fname into map: header fills `header`; the shifts are turned back from angles
    // against edgeEnergy when it is above 0, else against the file's standard edge
    // energy. cond becomes the file's area. With no image yet (imgW and imgH -1) the
    // file's size becomes the image size; otherwise it must match it. On any failure
    // map, cond, imgW and imgH stay as they were, header.valid is false and the reason
    // goes to the debug output.
    static bool read(const QString& fname, double edgeEnergy, int& imgW, int& imgH,
                     Analyzed2DRes& map, AnalyzeCond& cond, EMPHeader& header);

private:
    static EMPHeader readHeader(QIODevice& in);
};
