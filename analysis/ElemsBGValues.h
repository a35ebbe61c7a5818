#pragma once
// The background values of the element analysis: what an element reports in place of
// its computed values when its edge jump does not exceed the threshold, or when its
// ROI value is negative under the no-negative rule.

#include <QMetaType>

struct ElemsBGValues {
    double dmut = 0.0;      // edge jump and the absorptions at E0 + dE and E0 - dE
    double dmutRatio = 0.0; // travels with the request; the analysis does not use it
    double dE = 0.0;        // edge-position shift
    double roi = -1.0;
    double nroi = -1.0;
};

Q_DECLARE_METATYPE(ElemsBGValues)
