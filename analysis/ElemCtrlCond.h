#pragma once
// The settings of one element row as they travel with an element-analysis request:
// the row's edits are read on the GUI thread and only this copy reaches the worker.

#include <QMetaType>
#include <QVector>

struct ElemCtrlCond {
    double eng = 0.0;        // expected edge energy E0, eV
    double prePostDE = 20.0; // half width dE of the edge step, eV
    double thDMut = 0.1;     // the edge jump must exceed this to count
    double roiStart = 7000.0; // region of interest, eV
    double roiEnd = 7005.0;
    bool noNeg = true;       // a negative ROI value is replaced by the background value
};

Q_DECLARE_METATYPE(ElemCtrlCond)
