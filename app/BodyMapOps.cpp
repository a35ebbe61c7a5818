// The main window's side of the residual absorption, the sum-up, the deglitching of the
// selected map, the Fourier test and the per-bin spectrum files: each takes the area
// from the view, hands the stacks to MapOps or BinSpectraFiles and shows what comes back.

#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/CalibCtrl.h"
#include "app/BinSpectraFiles.h"
#include "app/BlockSpectra.h"
#include "app/MapOps.h"
#include "core/Globals.h"

#include <QDebug>
#include <QFileDialog>
#include <QImageWriter>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStatusBar>

namespace {

// A map a run has just reset shows its new values: its processed copy is all zeros until
// it is deglitched again.
void showValues(Analyzed2DRes& m)
{
    m.showProc = false;
}

void saveSumUpImage(const QImage* img)
{
    // An empty run renders nothing and leaves nothing to save.
    if (!img || img->isNull())
        return;
    const QString name = "sumUpImg.png";
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || !QImageWriter(&f, "png").write(*img) || !f.commit())
        qDebug() << "Can't write" << name;
}

} // namespace

void Body::setupSaveEachSpectrum()
{
    saveEachDialog.setFactory([this, dir = dataRoot] {
        QFileDialog* d = newFileDialog(dir, QFileDialog::AnyFile, QFileDialog::AcceptSave,
                                       {"XAFS Spectra (*.dat)", "Any Files (* *.*)"});
        connect(d, &QFileDialog::fileSelected, this, &Body::saveEachSpectrum);
        return d;
    });
    connect(SaveEachSpectrum, &QPushButton::clicked, this, [this] { saveEachDialog->show(); });
}

void Body::setupDeglitch()
{
    connect(DeGlitch, &QPushButton::clicked, this, &Body::deglitch);
    connect(ShowProcImg, &QCheckBox::toggled, this, &Body::showProcImg);
    connect(NormalizeEShift, &QPushButton::clicked, this, &Body::normalizeEShift);
}

void Body::setupFourier()
{
    connect(ExecFourierA, &QPushButton::clicked, this, &Body::execFourierA);
}

void Body::setupSumUp()
{
    connect(analyzer, &Analyzer::askSumUp, this, &Body::doSumUp);
}

BlockSpectra Body::blockSpectra() const
{
    BlockSpectra b(i1Data, i0Data, darkData, imgW, imgH);
    b.fluorescence = FluoType->isChecked();
    b.victoreen = calibCtrl && calibCtrl->TargetBGVictreen->isChecked();
    b.eShiftMap = &eShiftMap;
    return b;
}

void Body::syncShowProcImg()
{
    // The box shows what the selected map shows, without re-rendering it.
    if (const Analyzed2DRes* m = analyzer->selectedRes()) {
        const QSignalBlocker quiet(ShowProcImg);
        ShowProcImg->setChecked(m->showProc);
    }
}

void Body::startRA2DAnalysis()
{
    if (i1Data.isEmpty() || !getAnalyzeCond(raCond))
        return;
    raFactor = analyzer->RAFactor->text().toDouble();
    raEnergy = analyzer->RAAtEV->text().toDouble();
    raDMut = &analyzer->raDMutMap;
    raRest = &analyzer->raRestMap;
    raRatio = &analyzer->raRatioMap;
    for (Analyzed2DRes* m : {raDMut, raRest, raRatio}) {
        m->reset(raCond);
        m->setNo(-1);
        showValues(*m);
    }
    execRA2DAnalysis();
}

void Body::execRA2DAnalysis()
{
    // The maps are those the start reset; without a start there is nothing to fill.
    if (!raDMut || !raRest || !raRatio)
        return;
    const BlockSpectra b = blockSpectra();
    MapOps(b).residualAbsorption(raCond, raFactor, raEnergy, *raDMut, *raRest);
    generateRAResImage();
}

void Body::generateRAResImage()
{
    if (!raDMut || !raRest || !raRatio)
        return;
    MapOps::ratioMap(*raDMut, *raRest, *raRatio);
    for (Analyzed2DRes* m : {raDMut, raRest, raRatio})
        m->genImg();
    dispA->overlayer = analyzer->selectedRes();
    syncShowProcImg();
}

void Body::doSumUp()
{
    AnalyzeCond ac;
    getAnalyzeCond(ac); // without I1 images the area stays empty, and so does the map
    Analyzed2DRes& m = analyzer->sumUpMap;
    m.reset(ac);
    showValues(m);
    const BlockSpectra b = blockSpectra();
    MapOps(b).sumUp(ac, analyzer->SumUpC->ranges, m);
    m.genImg();
    saveSumUpImage(m.img());
    syncShowProcImg();
    dispA->update();
}

void Body::deglitch()
{
    Analyzed2DRes* m = analyzer->selectedRes();
    if (!m)
        return;
    MapOps::deglitch(*m, DeGlitchFactor->text().toDouble(), DeGlitchRatio->text().toDouble());
    syncShowProcImg();
    update();
    dispA->update();
}

void Body::execFourierA()
{
    if (i1Data.isEmpty())
        return;
    debugLogWithTime("2da FA 1:");
    AnalyzeCond ac;
    getAnalyzeCond(ac);
    const BlockSpectra b = blockSpectra();
    for (const MapOps::FourierLine& l : MapOps(b).fourierTest(ac, fft))
        qDebug() << "Res" << l.j << l.sxx << l.syy << l.sxy << l.correlation;
}

void Body::saveEachSpectrum(QString fname)
{
    if (SaveAsNormalizedXAFS->isChecked())
        saveEachNormalizedXafsSpectrum(fname);
    if (SaveAsRawXAFS->isChecked())
        saveEachRawXafsSpectrum(fname);
    if (SaveAsRaw->isChecked())
        saveEachRawSpectrum(fname);
}

void Body::saveEachNormalizedXafsSpectrum(QString fname)
{
    saveEachOfKind(BinSpectraFiles::Normalized, fname);
}

void Body::saveEachRawXafsSpectrum(QString fname)
{
    saveEachOfKind(BinSpectraFiles::RawXafs, fname);
}

void Body::saveEachRawSpectrum(QString fname)
{
    saveEachOfKind(BinSpectraFiles::RawIntensity, fname);
}

void Body::saveEachOfKind(int kind, const QString& fname)
{
    AnalyzeCond ac;
    if (!getAnalyzeCond(ac))
        return;
    const BlockSpectra b = blockSpectra();
    BinSpectraFiles files(b);
    if (!files.write(BinSpectraFiles::Kind(kind), fname, ac))
        statusBar()->showMessage(files.error());
}
