#pragma once
// The spectrum window: plots one absorption spectrum (the target) with the calibration
// standard and further spectra (LCF results, references), reads out the data position
// under the mouse, zooms and pans in x, switches between the absorption, normalised,
// energy-corrected, raw and Fourier views, and saves the shown spectra as files.
// The main window shows the spectrum under the mouse in one; the Analyzer the spectrum
// it fits in another.

#include "core/FFT.h"
#include "core/Spectrum.h"
#include "core/XafsSpectrum.h"
#include "widgets/ChCoord.h"
#include "widgets/DrawText.h"
#include "widgets/LazyDialog.h"
#include "ui_XafsView.h"

#include <QFrame>
#include <QPainter>
#include <QPen>
#include <QVector>

class ElemCtrl;
class MouseC;
class QFileDialog;

class XafsView : public QFrame, public Ui_XafsView {
    Q_OBJECT
public:
    explicit XafsView(QWidget* parent = nullptr);
    ~XafsView() override;

    ChCoord coord;       // the plot mapping, set at each paint and each mouse or wheel event
    DrawText drawText;   // axis labels and element names
    MouseC* xafsMouse;   // the mouse recorder of the plot area
    Spectrum rawSpectrum; // raw I1 box sums, one point per image (x = its energy)
    XafsSpectrum target; // the spectrum shown, drawn thick
    double dispXMin = 0; // displayed x range (eV)
    double fullXMin = 0; // full x range, restored by resetXScale()
    double dispXMax = 1;
    double fullXMax = 1;
    bool autoXRange = true; // a new target resets both x ranges
    XafsSpectrum stdSpectrum; // the calibration standard
    QVector<XafsSpectrum*> others; // further spectra (not owned), drawn while their use flag is set
    QVector<XafsSpectrum*> allSpectra; // target, standard, then whatever the owner appends
    double markerEnergy = -1.0; // energy of the image shown; a marker line when > 0
    FFT fft;
    QVector<QPen> otherPens; // pen of entry i of others; later entries use the palette
    LazyDialog<QFileDialog> fileDialog; // the save dialog, built when first opened or touched
    // The Analyzer's element panels (not owned); when set, each edge is marked.
    QVector<ElemCtrl*>* elemMarkers = nullptr;

    // Shows a copy of s; returns its edge position less the standard's (0 while there
    // is no standard).
    double setXafsSpectrum(const XafsSpectrum& s);
    void setRawSpectrum(const Spectrum& s);

signals:
    void updated();

public slots:
    void draw(QPainter* p);
    void onMouseMoved();
    void onWheelMoved();
    void resetXScale();
    // Repaints the plot and emits updated().
    void update();
    // Writes the target (energy-corrected) to fname with the tag "T", the standard
    // with "std" and each further spectrum i with "other<i>", as spectrum files.
    void saveData(QString fname);
    void setNormalize(bool f);
    void setEnergyCorrection(bool f);

private:
    // The mapping of the plot area for the displayed x range and the y range that the
    // current view gives the target.
    void mapTargetArea();
    // The y extent of a curve over its finite values, widened when flat; false (with the
    // empty extent) when it has none.
    static bool plotYRange(const Spectrum& s, double& lo, double& hi);
};
