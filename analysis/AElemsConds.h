#pragma once
// The background values of the element analysis: what an element reports in place of
// its computed values when its edge jump does not exceed its threshold, or when its
// ROI value comes out negative under the no-negative rule.

#include "analysis/ElemsBGValues.h"
#include "ui_AElemsConds.h"

#include <QFrame>

class AElemsConds : public QFrame, public Ui_AElemsConds {
    Q_OBJECT
public:
    explicit AElemsConds(QWidget* parent = nullptr);
    ~AElemsConds() override;

    // The five values as typed; a field that holds no number gives 0.
    ElemsBGValues values() const;
};
