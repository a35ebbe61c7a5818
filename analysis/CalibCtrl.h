#pragma once
// The calibration window: the standard spectrum whose edge position is the reference of
// the energy-shift map, the background model of the standard and of the pixel spectra,
// the monochromator crystal, the edge energy used when a map file is read, the buttons
// that ask the main window to compute, clear, save or load the map, and the statistics
// of the last computed map (written by the main window).

#include "widgets/LazyDialog.h"
#include "ui_CalibCtrl.h"

#include <QFrame>
#include <QString>

class EShiftMapDialog;
class XafsSpectrum;

class CalibCtrl : public QFrame, public Ui_CalibCtrl {
    Q_OBJECT
public:
    explicit CalibCtrl(QWidget* parent = nullptr);
    ~CalibCtrl() override;

    XafsSpectrum* std = nullptr; // the standard, owned; null while none is loaded, and
                                 // a calibration is then refused
    LazyDialog<EShiftMapDialog> saveMapDialog; // built when first opened or touched
    LazyDialog<EShiftMapDialog> loadMapDialog;

    // Lattice spacing in Angstrom of the crystal chosen.
    double crystalSpacing() const;
    // The edge energy field as eV; 0 when it holds no number.
    double edgeEnergy() const;

signals:
    // A standard was loaded and normalised: the main window takes a copy of std.
    void newStdFileLoaded();
    void execCalibration();
    void saveEMap(const QString& fname);
    void loadEMap(const QString& fname);
    void clearMap();

public slots:
    // Reads the standard; a file that does not read leaves the window without one.
    void newFile(const QString& fname);
    // Re-normalises the standard held with the model now chosen (the window only).
    void stdBGToggled(bool);
    // Loads a standard by name, as if it had been chosen in the picker.
    void loadStd(const QString& fname);
    void setEdgeEV(const QString& eV);

private slots:
    void dropStd();
};
