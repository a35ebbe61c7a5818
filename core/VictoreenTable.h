#pragma once
// Absorption-edge energies and Victoreen coefficients per element, read once at
// start-up from the built-in table ":Victoreen1.txt".

#include <QString>

struct VictoreenRecord {
    int Z = 0;
    double edge[5] = {}; // keV: K, LI, LII, LIII and the fifth group's first value
    double C[5] = {};
    double D[5] = {};
};

// Record i comes from the i-th non-comment line; the header line gives the all-zero
// record 0, so with the built-in data record Z is the element Z (1 ... 92).
constexpr int kVictoreenSize = 100;
extern VictoreenRecord victoreenTable[kVictoreenSize];
extern int victoreenCount;

// Fills victoreenTable from ":Victoreen1.txt"; a missing or non-numeric field reads
// as 0, and lines past the table's size are not stored.
void readVictoreen();
// Reads the table from another file of the same layout (for tests and tools).
void readVictoreen(const QString& fileName);

// Edge energy in keV of element Z at the named edge (see edgeIndexOf); 0 for an
// atomic number without a record.
double edgeEnergyOf(int Z, const QString& edge);
