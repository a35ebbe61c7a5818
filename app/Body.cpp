#include "app/Body.h"

#include "app/SaveDataCfg.h"
#include "app/Saving.h"

#include "analysis/AnalyzeProc.h"
#include "analysis/CalibCtrl.h"
#include "batch/CmdLine.h"
#include "core/Globals.h"
#include "core/VictoreenTable.h"

#include <QCloseEvent>

Body::Body() : QMainWindow(nullptr), eShiftMap("a2d esm")
{
    selectDarkDialog.setDirectory(dataRoot);

    readVictoreen();

    // The spectra and the analysis records travel in queued signals to and from the
    // analysis worker; the batch lines to this window.
    registerAnalysisTypes();
    qRegisterMetaType<CmdLine>("CmdLine");

    setupUi(this);
    globalCBar = CBar;
    CBarAll->textButton.setText(tr("Set All"));
    connect(CBar, SIGNAL(cBarUpdating()), this, SLOT(cBarUpdating()));
    connect(CBarAll, SIGNAL(clicked()), this, SLOT(cBarUpdated()));

    imgSelectGroup.addButton(ShowData, 0);
    imgSelectGroup.addButton(ShowI0, 1);
    imgSelectGroup.addButton(ShowShiftMap, 2);
    imgSelectGroup.addButton(ShowResAnalysis, 3);

    imgW = imgH = -1;
    HCross->orientation = 0;
    VCross->orientation = 1;

    setupBatch();
    setupDataLoading();
    setupViewConnections();
    setupCalibCtrl();
    setupXafsView();
    setupAnalyzer();
    setupAnalyzer2();
    setupSaveDialogs();
    setupSaveEachSpectrum();
    setupDeglitch();
    setupImgProc();
    setupFourier();
    setupSumUp();

    connect(CheckVals, SIGNAL(clicked()), this, SLOT(showAnalyzedVals()));
}

Body::~Body()
{
    // A loader must not go while its thread can still run loadTiffs on it: a load in
    // progress ends first, then the thread's event loop stops.
    for (QThread* t : {loadI1Thread, loadI0Thread}) {
        if (t) {
            t->quit();
            t->wait();
        }
    }
    delete loadI1;
    delete loadI0;
    delete loadI1Thread;
    delete loadI0Thread;
    loadI1 = loadI0 = nullptr;
    loadI1Thread = loadI0Thread = nullptr;
    // Records still queued in loaded() signals never reach the stacks; the loader
    // threads are gone, so nothing more arrives while the stacks are freed.
    forgetShownImage();
    deleteTiffDataList(i1Data);
    deleteTiffDataList(i0Data);
    delete darkData;
    darkData = nullptr;
    for (XafsView* v : xafsViews)
        delete v;
    xafsViews.clear();
    xafsView = nullptr;
    delete calibCtrl;
    calibCtrl = nullptr;
    delete saveImgDialog;
    delete saveDataDialog;
    delete saveDataCfg;
    saveImgDialog = saveDataDialog = nullptr;
    saveDataCfg = nullptr;
    lcfMaps.clear();
}

void Body::closeEvent(QCloseEvent* e)
{
    emit finishing();
    e->accept();
}

// Setup steps whose windows come with their own features; each fills its step.

// The calibration window exists from here on: the pixel spectra read its choice of
// background model.
void Body::setupCalibCtrl()
{
    calibCtrl = new CalibCtrl();
    connect(OpenCalibCtrl, SIGNAL(clicked()), calibCtrl, SLOT(show()));
}

void Body::setupAnalyzer()
{
    analyzing2D = false;
}

void Body::setupAnalyzer2() {}

void Body::setupSaveEachSpectrum() {}

void Body::setupDeglitch() {}

void Body::setupImgProc() {}

void Body::setupFourier() {}

void Body::setupSumUp() {}
