#include "analysis/Analyzer.h"

#include "analysis/LCFReference.h"
#include "core/PostedEventsDispatcher.h"
#include "widgets/XafsView.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLineEdit>
#include <QThread>

Analyzer::Analyzer(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    settingCorrelation = false;

    modeGroup = new QButtonGroup();
    modeGroup->setExclusive(true);
    for (QRadioButton* b : {SelMLCFA, SelRAA, SelElemA, SelSumUp, SelProcMaps})
        modeGroup->addButton(b);
    SelMLCFA->setChecked(true);

    imgSelGroup = new QButtonGroup();
    imgSelGroup->setExclusive(true);

    view = new XafsView();
    view->setWindowTitle(tr("Analyzing Spectrum"));
    // The fitted curve is always the first further spectrum, drawn with its own pen;
    // the reference rows that follow take the palette colours.
    view->others << &lcfResult;
    view->allSpectra << &lcfResult;
    view->otherPens << QPen(QColor(255, 128, 192), 2);

    registerAnalysisTypes();
    for (int i = 0; i < 4; ++i)
        addNewRef();
    lcfRefs[0]->Show->setChecked(true);

    procThread = new QThread();
    // The worker only receives queued requests; a point-by-point run sends one per
    // block and waits for each answer, so the thread's wake-up is part of every block.
    procThread->setEventDispatcher(new PostedEventsDispatcher);
    proc = new AnalyzeProc();
    proc->moveToThread(procThread);
    procThread->start(QThread::InheritPriority);

    contAccess = false;

    imgSelGroup->addButton(ShowDMuT, kShowDMuTId);
    imgSelGroup->addButton(ShowRest, kShowRestId);
    imgSelGroup->addButton(ShowRatio, kShowRatioId);
    imgSelGroup->addButton(ShowZ, kShowZId);
    ShowDMuT->setChecked(true);

    connect(AddRef, SIGNAL(clicked()), this, SLOT(addNewRef()));
    connect(ShowView, &QPushButton::clicked, view, &XafsView::show);
    connect(AskAnalyze, &QPushButton::clicked, this, &Analyzer::askAnalyze);
    connect(AskRAAnalyze, &QPushButton::clicked, this, &Analyzer::askRAAnalyze);
    connect(AskSumUp, &QPushButton::clicked, this, &Analyzer::askSumUp);
    connect(this, &Analyzer::analyzeSpectrum0, proc, &AnalyzeProc::analyzeSpectrum0);
    connect(proc, &AnalyzeProc::finished, this, &Analyzer::analyzeSpectrumFinished);
    connect(proc, &AnalyzeProc::newZ, this, &Analyzer::noticedNewZ);
    connect(imgSelGroup, SIGNAL(buttonClicked(int)), this, SLOT(selectedNewRef(int)));
    connect(SelRatio, &QRadioButton::toggled, this, &Analyzer::selectedImgChanged);
    connect(FixedScale, &QCheckBox::toggled, this, &Analyzer::scalePolicyChanged);
    connect(LCFRange1, &QLineEdit::textChanged, this, &Analyzer::dropRunInputs);
    connect(LCFRange2, &QLineEdit::textChanged, this, &Analyzer::dropRunInputs);
    for (QLineEdit* e : {DMutScaleMax, DMutScaleMin, RatioScaleMax, RatioScaleMin})
        connect(e, &QLineEdit::editingFinished, this, &Analyzer::scaleChanged);

    setupElemsAnalysis();
    setupMapsProcessing();
}

// The worker thread is stopped before the members it could still be answering go.
// The spectrum window outlives the Analyzer, so it is left pointing at nothing of it:
// neither the fitted curve, nor the rows' spectra, nor the element rows.
Analyzer::~Analyzer()
{
    procThread->quit();
    procThread->wait();
    delete proc;
    delete procThread;

    view->others.clear();
    view->otherPens.clear();
    QVector<XafsSpectrum*> own;
    own << &lcfResult;
    for (LCFReference* r : lcfRefs)
        own << r;
    for (XafsSpectrum* s : own)
        view->allSpectra.removeAll(s);
    view->elemMarkers = nullptr;
    view->Xafs->update();

    delete modeGroup;
    delete imgSelGroup;
    delete elemsImgTypeGroup;
    delete mainTargetGroup;
    delete elemsShowGroup;
}

void Analyzer::closeEvent(QCloseEvent*) {}

void Analyzer::show()
{
    QFrame::show();
    view->show();
}

void Analyzer::selectAnalysisMode(int mode)
{
    const QList<QRadioButton*> radios{SelMLCFA, SelRAA, SelElemA, SelSumUp, SelProcMaps};
    if (mode >= 0 && mode < radios.size())
        radios[mode]->setChecked(true);
}

void Analyzer::setContAccess(bool f)
{
    contAccess = f;
    proc->contAccess = f;
    dropRunInputs();
    // The end of a run: its last fit and residual are shown as a single request's are.
    if (!f) {
        takeRunFit();
        showRunZ();
    }
}

void Analyzer::setProgress(double perCent)
{
    Progress->setText(QString::asprintf("%5.2f", perCent));
    // The residual follows a run at the pace of its progress.
    showRunZ();
}

void Analyzer::setElemsProgress(double perCent)
{
    ElemsProgress->setText(QString::asprintf("%5.2f", perCent));
}

void Analyzer::setRaEnergy(double eng)
{
    RAAtEV->setText(QString::number(eng, 'g', 6));
}

void Analyzer::setRaFactor(double factor)
{
    RAFactor->setText(QString::number(factor, 'g', 6));
}

void Analyzer::setNormalize(bool f)
{
    if (view)
        view->Normalized->setChecked(f);
}

void Analyzer::setEnergyCorrection(bool f)
{
    if (view)
        view->ECorrect->setChecked(f);
}
