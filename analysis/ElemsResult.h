#pragma once
// The outcome of one element analysis: seven vectors with one entry per element row,
// in the order of the request. The index of a vector is the map kind it fills.

#include <QMetaType>
#include <QVector>

struct ElemsResult {
    QVector<double> dmut0;    // 0: edge jump after the threshold rule
    QVector<double> dmutN;    // 1: edge jump relative to the main target's
    QVector<double> mutPlus;  // 2: absorption at E0 + dE
    QVector<double> mutMinus; // 3: absorption at E0 - dE
    QVector<double> dE;       // 4: edge-position shift, eV
    QVector<double> roi;      // 5: ROI value
    QVector<double> nroi;     // 6: ROI value / edge jump
    // The identifier of the request this answers, so that a run can tell its own
    // answers from those of a request sent before it.
    quint64 requestId = 0;
};

Q_DECLARE_METATYPE(ElemsResult)
