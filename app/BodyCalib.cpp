// The main window's side of the energy-shift calibration: it takes the calibration
// window's standard, hands its stacks, the view's area and the bin half widths to the
// calibration, shows the map over the image and the figures in the calibration window,
// smooths and clears the map, and writes and reads it as an ".emp" file.

#include "app/Body.h"

#include "analysis/CalibCtrl.h"
#include "app/Calibration.h"
#include "app/EmpFile.h"
#include "app/ImageStack.h"
#include "core/Globals.h"

#include <QTextStream>

// The calibration window exists from here on: the pixel spectra read its choice of
// background model.
void Body::setupCalibCtrl()
{
    imgFormat = defaultImageFormat;
    eShiftMap.setNo(0);
    calibCtrl = new CalibCtrl();
    connect(OpenCalibCtrl, SIGNAL(clicked()), calibCtrl, SLOT(show()));
    connect(calibCtrl, SIGNAL(newStdFileLoaded()), this, SLOT(newStdFile()));
    connect(calibCtrl, SIGNAL(execCalibration()), this, SLOT(execCalibration()));
    connect(calibCtrl, SIGNAL(saveEMap(const QString&)), this, SLOT(saveEMap(QString)));
    connect(calibCtrl, SIGNAL(loadEMap(const QString&)), this, SLOT(loadEMap(QString)));
    connect(calibCtrl, &CalibCtrl::clearMap, this, &Body::clearShiftMap);
    connect(ShowShiftMap, &QRadioButton::toggled, this, &Body::showShiftMap);
    dispA->showOverlayer = ShowShiftMap->isChecked();
}

void Body::newStdFile()
{
    if (!calibCtrl->std)
        return;
    stdXafs = *calibCtrl->std;
    xafsView->stdSpectrum = *calibCtrl->std;
}

void Body::execCalibration()
{
    Calibration c;
    c.i1 = &i1Data;
    c.i0 = &i0Data;
    c.i1Order = i1Stack ? &i1Stack->energyIndex : nullptr;
    c.i0Order = i0Stack ? &i0Stack->energyIndex : nullptr;
    c.dark = darkData;
    c.imgW = imgW;
    c.imgH = imgH;
    c.fluorescence = FluoType->isChecked();
    // Only a standard the calibration window holds counts: after a load that failed or a
    // cleared picker, the copy kept here is an older one.
    c.standard = calibCtrl->std ? &stdXafs : nullptr;
    getAnalyzeCond(c.area); // without I1 images the calibration does nothing
    const CalibrationResult r = c.run(eShiftMap);
    if (r.status == CalibrationResult::NoImages)
        return;
    calibCtrl->CalibMessage->setText(r.message);
    if (r.status != CalibrationResult::Done)
        return;
    calibCond = r.cond;
    calibCtrl->DEMin->setText(QString::number(r.min, 'g', 6));
    calibCtrl->DEMax->setText(QString::number(r.max, 'g', 6));
    calibCtrl->DEAvr->setText(QString::number(r.mean, 'g', 6));
    calibCtrl->DESigma->setText(QString::number(r.sigma, 'g', 6));
    dispA->update();
}

void Body::clearShiftMap()
{
    eShiftMap.reset(AnalyzeCond());
}

void Body::normalizeEShift()
{
    debugLogWithTime("Start Normalize E Shift");
    eShiftMap.deglitch2(40.0);
    eShiftMap.copyProc2Data();
    eShiftMap.genImg();
    dispA->update();
    debugLogWithTime("End Normalize E Shift  ");
}

void Body::showShiftMap(bool)
{
    if (!eShiftMap.valid)
        return;
    dispA->overlayer = &eShiftMap;
    dispA->showOverlayer = ShowShiftMap->isChecked() || ShowResAnalysis->isChecked();
    dispA->update();
}

bool Body::saveEMap(QString fname)
{
    return saveEMap(fname, eShiftMap);
}

bool Body::saveEMap(QString fname, const Analyzed2DRes& map)
{
    return EmpFile::write(fname, map, stdXafs.E0, calibCtrl->crystalSpacing(),
                   calibCtrl->SelectStd->Selected->text());
}

void Body::loadEMap(QString fname)
{
    EMPHeader h;
    loadMap(fname, eShiftMap, h);
}

void Body::loadMap(QString fname, Analyzed2DRes& map, EMPHeader& empH)
{
    if (EmpFile::read(fname, calibCtrl->edgeEnergy(), imgW, imgH, map, calibCond, empH))
        dispA->update();
}

EMPHeader Body::loadMapHeader(QTextStream& in)
{
    return EmpFile::readHeader(in);
}
