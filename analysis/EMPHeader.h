#pragma once
// The header of an energy-shift map file (".emp"): what the reader found before the
// per-pixel values. The Analyzer hands a fresh one with each of its map loads and reads
// back whether the file was taken.

struct EMPHeader {
    bool valid = false;   // the header was complete (after a load: the map was taken over)
    int width = 0;        // image size in pixels
    int height = 0;
    int binHalfWidth = 0; // bin half sizes in pixels
    int binHalfHeight = 0;
    int areaX0 = 0;       // calibration area: first and end column, first and end row
    int areaX1 = 0;
    int areaY0 = 0;
    int areaY1 = 0;
    double stdEdgeEnergy = 0.0; // E0 of the calibration standard, eV
    double spacing = 0.0;       // monochromator crystal spacing d, Angstrom
};
