#pragma once
// The constant table of the elements, by atomic number, and the names of the
// absorption edges the element analysis works with.

#include <QString>

struct ElementInfo {
    int Z;
    QString symbol;
    double atomicWeight;
};

// Row r has Z = r: row 0 is a placeholder (" "), rows 1-109 hydrogen to meitnerium,
// row 110 deuterium "D".
constexpr int kElementCount = 111;
extern const ElementInfo elementTable[kElementCount];

// The Z of the first row whose symbol equals symbol exactly (case counts), else -1.
int atomicNumberOf(const QString& symbol);
// 0 for K, 1 for L1/LI, 2 for L2/LII, 3 for L3/LIII, in any case; anything else is K.
int edgeIndexOf(const QString& edge);
