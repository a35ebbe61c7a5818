#include "app/Body.h"

#include "analysis/AnalyzeProc.h"
#include "analysis/Analyzer.h"
#include "analysis/Analyzer2.h"
#include "analysis/CalibCtrl.h"
#include "app/AreaRuns.h"
#include "app/BatchExecutor.h"
#include "app/ImageStack.h"
#include "app/SaveDataCfg.h"
#include "app/Saving.h"
#include "app/StartUp.h"
#include "batch/BatchCtrl.h"
#include "batch/BatchDispatcher.h"
#include "batch/CmdLine.h"
#include "core/Globals.h"
#include "core/VictoreenTable.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>

Body::Body() : QMainWindow(nullptr), eShiftMap("a2d esm")
{
    // Records render through the colour bar and scripts need the name tables from the
    // first window on, however the program or a test started.
    installLibraryLinks();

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
    // progress ends first, then the thread's event loop stops. The interpreter only
    // reacts to events, so its thread ends as soon as it is asked to, also in the
    // middle of a script (after "quit", whose answer never comes).
    for (QThread* t : {loadI1Thread, loadI0Thread, batchThread}) {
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
    // The batch window first: it holds the interpreter, which it no longer shows.
    delete batchCtrl;
    delete batchDispatcher;
    delete batchThread;
    batchCtrl = nullptr;
    batchDispatcher = nullptr;
    batchThread = nullptr;
    // The loader threads are gone, so nothing more arrives: the records still queued
    // for the stacks are fetched and deleted, then the stacks are freed.
    closing = true;
    QCoreApplication::sendPostedEvents(&loadedReceiver, QEvent::MetaCall);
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
    // The Analyzer stops its worker thread; its maps, which the runs point to, go with it.
    areaRuns.reset();
    delete analyzer;
    analyzer = nullptr;
    delete analyzer2;
    analyzer2 = nullptr;
    saveImgDialog.reset();
    saveDataDialog.reset();
    delete saveDataCfg;
    saveEachDialog.reset();
    saveDataCfg = nullptr;
    lcfMaps.clear();
}

void Body::closeEvent(QCloseEvent* e)
{
    emit finishing();
    e->accept();
}

// The batch window and the interpreter on its own thread; each line it sends is carried
// out by the executor, whose answer lets the interpreter take the next line.
void Body::setupBatch()
{
    batchExecutor = std::make_unique<BatchExecutor>(*this);
    batchThread = new QThread();
    batchDispatcher = new BatchDispatcher();
    batchDispatcher->moveToThread(batchThread);
    batchThread->start(QThread::InheritPriority);
    batchCtrl = new BatchCtrl(nullptr);
    batchCtrl->setBatchDispatcher(batchDispatcher);

    connect(BatchCtrlB, SIGNAL(clicked()), batchCtrl, SLOT(show()));
    connect(batchDispatcher, SIGNAL(execCmdSig(CmdLine, bool)), this, SLOT(execCmdSlot(CmdLine, bool)));
    connect(this, SIGNAL(finishBatchExec()), batchDispatcher, SLOT(finishBatchExec()));

    // Every load request is counted as it goes to its loader, so that the end of the
    // one a batch line sent can be told from the end of a load the user started.
    connect(this, &Body::loadI1Files, this, [this] { batchExecutor->loadRequested(true); });
    connect(this, &Body::loadI0Files, this, [this] { batchExecutor->loadRequested(false); });
}

void Body::execCmdSlot(CmdLine cmd, bool inRem)
{
    batchExecutor->exec(cmd, inRem);
}

// Setup steps whose windows come with their own features; each fills its step.

// The Analyzer window with its worker; its requests for runs over an area, its
// answers during them and its choice of map come to this window's slots (directly:
// the Analyzer lives on this thread). Its map loads are read by this window's map-file
// reader before the Analyzer's emit returns.
void Body::setupAnalyzer()
{
    analyzer = new Analyzer();
    connect(ShowAnalyzer, &QPushButton::clicked, analyzer, &Analyzer::show);
    connect(analyzer, &Analyzer::askAnalyzeCond, this, &Body::askAnalyzeCond);
    connect(analyzer, &Analyzer::askAnalyze, this, &Body::startLCF2DAnalysis);
    connect(analyzer, &Analyzer::finished, this, &Body::analyzeASpectrumFinished);
    connect(analyzer, &Analyzer::askAnalyzeElems, this, &Body::startElems2DAnalysis);
    connect(analyzer, &Analyzer::analyzeElemsFinished, this, &Body::analyzeElemsFinished);
    connect(analyzer, &Analyzer::askRAAnalyze, this, &Body::startRA2DAnalysis);
    connect(analyzer, &Analyzer::changedSelection, this, &Body::selectedNewRef);
    analyzing2D = false;
    connect(ShowResAnalysis, &QRadioButton::toggled, this, &Body::showResAnalysis);
    connect(analyzer, &Analyzer::loadMap, this, &Body::loadMap, Qt::DirectConnection);
    setupAreaRuns();
}

void Body::setupAnalyzer2()
{
    analyzer2 = new Analyzer2();
    ShowAnalyzer2->setVisible(showAnalyzer2Button);
    connect(ShowAnalyzer2, &QPushButton::clicked, analyzer2, &Analyzer2::show);
    connect(analyzer2, &Analyzer2::startCollectQInfo, this, &Body::startCollectQInfo);
}

// The second analyzer's request has no analysis behind it.
void Body::startCollectQInfo() {}
