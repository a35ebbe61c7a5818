#pragma once
// One row of the element analysis: a target element at one absorption edge, the
// settings with which its edge jump is measured, the latest results for the spectrum
// under analysis, its standard ratio for the correlation, and the seven maps that a
// point-by-point element run fills.

#include "analysis/ElemCtrlCond.h"
#include "core/Analyzed2DRes.h"
#include "ui_ElemCtrl.h"

#include <QFrame>
#include <QString>

class ElemCtrl : public QFrame, public Ui_ElemCtrl {
    Q_OBJECT
public:
    explicit ElemCtrl(QWidget* parent = nullptr);
    ~ElemCtrl() override;

    int z = 0;            // atomic number
    int edge = 0;         // 0 K, 1 LI, 2 LII, 3 LIII
    double dmut = 0.0;    // latest thresholded edge jump
    double ratio = 1.0;   // latest jump relative to the main target's
    double stdRatio = 1.0; // the standard's ratio, mirrored in StdRatio
    double muPlus = 0.0;  // latest absorption at E0 + dE
    double muMinus = 0.0; // latest absorption at E0 - dE
    // The maps, by kind: 0 edge jump, 1 relative jump, 2 absorption at E0 + dE,
    // 3 at E0 - dE, 4 edge-position shift, 5 ROI value, 6 ROI value / edge jump.
    Analyzed2DRes map0;
    Analyzed2DRes mapN;
    Analyzed2DRes mapMP;
    Analyzed2DRes mapMM;
    Analyzed2DRes mapDE;
    Analyzed2DRes mapROI;
    Analyzed2DRes mapNROI;

    static constexpr int nMapKinds = 7;

    // The settings of the row as they travel with an analysis request.
    ElemCtrlCond cond() const;
    // The map of one kind (0 to 6, the index of the result vector that fills it);
    // null for any other kind.
    Analyzed2DRes* mapOfKind(int kind);
    // Names the seven maps after the row's element name, "<name> Elem Ctrl 0" and so on.
    void nameMaps(const QString& elemName);
    // Makes the row the element of atomic number Z at the edge named edgeText (K, L1,
    // LIII, ...): z, edge, Name "<symbol>-<edgeText>" as typed, No, the edge energy of
    // the edge table in Eng (0 when the table has no record), and the map names.
    void setElement(int Z, const QString& symbol, const QString& edgeText);

public slots:
    // Takes the standard ratio from StdRatio and shows it as read.
    void newStdRatio();
};
