#pragma once
// The list of I1 image ranges that the sum-up adds together. The panel only edits the
// list; the main window's sum-up reads ranges.

#include "ui_SumUpCtrl.h"

#include <QFrame>
#include <QVector>

// One range of I1 image indexes: from <= i < to.
struct SumUpRange {
    int from = 0;
    int to = 0;
};
Q_DECLARE_TYPEINFO(SumUpRange, Q_PRIMITIVE_TYPE);

class SumUpCtrl : public QFrame, public Ui_SumUpCtrl {
    Q_OBJECT
public:
    explicit SumUpCtrl(QWidget* parent = nullptr);

    // In the order they were added; range i is item i of SumUps.
    QVector<SumUpRange> ranges;

private slots:
    // Lists the range SumUpFrom..SumUpTo.
    void add();
    // Removes the range SumUps shows.
    void del();
};
