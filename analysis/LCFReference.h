#pragma once
// One row of the Analyzer's reference list: a reference spectrum for the linear-
// combination fits together with the widgets that load it, show its edge jump and
// edge position, take its energy shift, say whether it takes part, show the last
// coefficients and select its maps. The row is itself the reference spectrum, so the
// fits and the spectrum window use its points, curves and shift directly.

#include "core/XafsSpectrum.h"
#include "ui_LCFReference.h"

#include <QFrame>
#include <QString>
#include <QVector>

class Analyzed2DRes;

class LCFReference : public QFrame, public Ui_LCFReference, public XafsSpectrum {
    Q_OBJECT
public:
    explicit LCFReference(QWidget* parent = nullptr);
    ~LCFReference() override;

    double ratio = 0.0; // the coefficient last given to setR
    // The row's two maps, owned: 0 "LCF Ref 1", the coefficient times the analysed
    // spectrum's edge jump; 1 "LCF Ref 2", the coefficient.
    QVector<Analyzed2DRes*> results;

    // The last coefficient, shown in percent.
    void setR(double ratio);
    // The last jump-scaled coefficient.
    void setT(double v);

signals:
    // A file was loaded and normalised (also when it could not be read).
    void newFileSelected();
    // The energy shift was edited in DeltaE.
    void newDeltaE();

private slots:
    void newFile(QString fname);
    void changedUse(bool f);
    void editedDeltaE();
    void toggledIsVictreen(bool f);

public slots:
    // Sets the row up as one call: background model, file, use state and shift.
    void setStd(bool use, double dE, QString fname, QString isVic);

private:
    // Normalises the measured points with the model IsVictreen shows.
    void normalize();
    // Forgets the spectrum (a file that did not read, a cleared picker); the use flag
    // and the shift stay with the row.
    void dropSpectrum();
};
