#pragma once
// The analysis window. It fits each spectrum it is given on its worker thread (LCF or
// MLCF against its reference rows, or the edge jumps of its element rows), shows the
// fit in its own spectrum window, holds the result maps of every analysis, chooses the
// selected one that the main window shows, saves and deglitches, and combines two maps
// into a third. Analyses over the image run in the main window, which it asks by
// signal. Its members are public: the main window and the batch executor use them.

#include "analysis/AnalyzeProc.h"
#include "analysis/EMPHeader.h"
#include "analysis/EShiftMapDialog.h"
#include "core/AnalyzeCond.h"
#include "core/Analyzed2DRes.h"
#include "core/XafsSpectrum.h"
#include "widgets/LazyDialog.h"
#include "ui_Analyzer.h"

#include <QFrame>
#include <QString>
#include <QVector>

class ElemCtrl;
class LCFReference;
class QButtonGroup;
class QCloseEvent;
class QThread;
class XafsView;

class Analyzer : public QFrame, public Ui_Analyzer {
    Q_OBJECT
public:
    explicit Analyzer(QWidget* parent = nullptr);
    ~Analyzer() override;

    // Ids of the four fixed result-image radios in imgSelGroup. The reference rows'
    // Show radios take their row index (0, 1, ...), so these stay below 0 and never
    // meet a row however many rows are added (-1 is the group's "none checked").
    static constexpr int kShowDMuTId = -2;
    static constexpr int kShowRestId = -3;
    static constexpr int kShowRatioId = -4;
    static constexpr int kShowZId = -5;

    XafsView* view;             // "Analyzing Spectrum"
    QButtonGroup* imgSelGroup;  // the rows' Show radios and ShowDMuT ... ShowZ
    QVector<LCFReference*> lcfRefs; // reference rows in the order added
    XafsSpectrum aSpectrum;     // the spectrum last shown and analysed
    XafsSpectrum lcfResult;     // fitted curve of the last LCF/MLCF fit, drawn in view
    LCFFitResult lcfFit;        // the last LCF/MLCF result taken (its curve pending during a run)
    Analyzed2DRes zansaMap{"a2d Zansa"};
    bool contAccess = false;    // the main window runs a point-by-point analysis
    QThread* procThread;
    AnalyzeProc* proc;          // the worker, living on procThread
    Analyzed2DRes raDMutMap{"a2d DMut"};
    Analyzed2DRes raRestMap{"a2d Rest"};
    Analyzed2DRes raRatioMap{"a2d Rati"};
    int nResKinds = 2;          // maps per reference row
    QVector<ElemCtrl*> elems;   // element rows in display order
    QButtonGroup* elemsImgTypeGroup; // the nine "Show Map of" radios
    QButtonGroup* mainTargetGroup = nullptr; // the rows' MainTarget radios
    QButtonGroup* elemsShowGroup = nullptr;  // the rows' Show radios
    double correlation = 0.0;   // last correlation given to setCorrelation
    double corTh = 0.999;       // correlation threshold
    bool corAbove = false;      // the last correlation shown was above corTh
    Analyzed2DRes elemsCorMap{"a2d ElemsCor"};
    Analyzed2DRes elemsCorThMap{"a2d ElemsCorTh"};
    ElemsResult elemsResult;    // the last element result taken
    bool settingCorrelation = false; // re-entry guard of setCorrelation
    QButtonGroup* modeGroup;    // the five mode radios
    Analyzed2DRes sumUpMap{"Sum Up Img"};
    Analyzed2DRes processedMap{"Processed Map"};
    Analyzed2DRes eShiftMap1{"E-Shift Map 1"};
    Analyzed2DRes eShiftMap2{"E-Shift Map 2"};
    LazyDialog<EShiftMapDialog> map1Dialog; // no title; built when first opened or touched
    LazyDialog<EShiftMapDialog> map2Dialog;

    // Every request to the worker carries an identifier, which its answer echoes. Only
    // the answer to the latest request of each kind is taken; an older one (a mouse
    // request still queued when a run started, the block of a stopped run) is dropped.
    quint64 lastRequestId = 0;  // identifier of the latest request sent, of either kind
    quint64 awaitedLCF = 0;     // the LCF/MLCF request whose answer is taken
    quint64 awaitedElems = 0;   // the element request whose answer is taken
    // The element list the rows were built from; shown again when a rebuild is refused.
    QString elemsListInForce;

    // Checks the mode radio of that number: 0 LCF/MLCF, 1 residual absorption,
    // 2 elements, 3 sum-up, 4 map processing; other numbers do nothing.
    void selectAnalysisMode(int mode);
    // Kind index into a reference row's maps: 0 (jump-scaled coefficient) while
    // SelDMut is checked, 1 (coefficient) while SelRatio is.
    int selectedMapType();
    // 0 checks SelRatio, 1 checks SelDMut (the order on screen), others nothing.
    void setSelectedMapType(int n);
    // The map the radios choose, or null.
    Analyzed2DRes* selectedRes();

    // Element setters of the batch commands. A row is found by its Name, else by the
    // argument read as its position (text that is no number addresses row 0).
    void setMainTarget(const QString& nameOrIndex);
    void showElem(const QString& nameOrIndex);
    void setAllPrePostDE(double dE);
    void selectElemsImgType(int type);
    void setElemUse(const QString& nameOrIndex, bool on);
    void setSortByANo(bool on);
    void setElemROI(const QString& name, double start, double end);
    void setElemThDMut(const QString& name, double th);
    void setElemNoNeg(const QString& name, bool on);

    // One item of the element list, as the rebuild reads it.
    struct ElemItem {
        QString symbol;
        QString edge; // as typed; an edge that names none counts as K
        int z = 0;    // < 1 for a symbol the element table does not know
    };
    // The element list text split into items: commas and blanks separate, runs of
    // white space count once; an empty text gives one empty item.
    static QVector<ElemItem> parseElemNames(const QString& text);

signals:
    void askAnalyze();
    void analyzeSpectrum0(const XafsSpectrum& s, const QVector<LCFRefInput>& refs, bool isMLCF,
                          double sE0, double eE0, quint64 requestId);
    void finished();
    void askAnalyzeElems();
    void analyzeSpectrumElems0(const XafsSpectrum& s, const QVector<ElemCtrlCond>& conds,
                               int mainT, const ElemsBGValues& bg, quint64 requestId);
    void analyzeElemsFinished();
    void askRAAnalyze();
    void changedSelection();
    void setNewCorrelation(double cor);
    void askSumUp();
    // Connected directly: the main window has read the file into map and filled empH
    // when the emit returns.
    void loadMap(QString fname, Analyzed2DRes& map, EMPHeader& empH);
    // Connected directly: the main window fills ac with the current analysis area.
    void askAnalyzeCond(AnalyzeCond& ac);

public slots:
    // Adds a reference row; refused while a point-by-point run is in progress, whose
    // maps are indexed by row.
    void addNewRef();
    void analyzeSpectrumFinished(const LCFFitResult& r);
    void analyzeSpectrumElemsFinished(const ElemsResult& res);
    void selectedNewRef(int i);
    void scalePolicyChanged(bool f);
    void scaleChanged();
    void selectedImgChanged(bool);
    // Rebuilds the element rows from AElemNames; refused while a point-by-point run
    // is in progress, whose maps live in the rows.
    void newElems();
    void setElemsStd();
    void calcCorrelation();
    void recalcCorMap();
    void newCorTh();
    void setCorrelation(double cor);
    void processMaps();
    void captureAsMap1();
    void captureAsMap2();
    void noticedNewZ(double z);

    void show();
    void setContAccess(bool f);
    void setLCFMode(int f);
    void analyzeAndShowSpectrum(XafsSpectrum s);
    // Sends s to the worker as the mode asks; returns the request's identifier, or 0
    // when nothing is sent (residual absorption, sum-up, map processing, or an LCF
    // request for a spectrum without points, which the worker would not answer).
    quint64 analyzeSpectrum(XafsSpectrum& s);
    // Fits aSpectrum again (a row's shift was edited); not during a point-by-point run.
    void reAnalyzeSpectrum();
    void setProgress(double perCent);
    void setElemsProgress(double perCent);
    void setLCFStd(int no, bool use, double dE, QString fname, QString isVic);
    // Checks the result-image radio of that number: the reference rows 0 ... n - 1,
    // then ShowDMuT, ShowRest, ShowRatio, ShowZ as n ... n + 3; emits
    // changedSelection() in every case.
    void selectImage(int id);
    void setRaEnergy(double eng);
    void setRaFactor(double factor);
    void setFixedScale(bool f);
    void setDMutScaleMax(double v);
    void setDMutScaleMin(double v);
    void setRatioScaleMax(double v);
    void setRatioScaleMin(double v);
    void setNormalize(bool f);
    void setEnergyCorrection(bool f);
    void setTargetElements(QString elements);
    void loadMap1FromFile(const QString& fname);
    void loadMap2FromFile(const QString& fname);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void setupElemsAnalysis();
    void setupMapsProcessing();
    QVector<LCFRefInput> lcfInputs() const;
    // What an LCF request sends besides the spectrum, kept while a point-by-point run
    // goes: rebuilt for every block it would copy each reference spectrum and parse the
    // range fields, though they change only on an edit, which drops the kept inputs.
    struct LCFInputs {
        bool valid = false;
        QVector<LCFRefInput> refs;
        double sE0 = 0.0, eE0 = 0.0;
    };
    LCFInputs runInputs;
    const LCFInputs& lcfRequestInputs();
    void dropRunInputs() { runInputs = LCFInputs(); }
    // The end of a run: lcfFit's pending curve normalised and shown in lcfResult.
    void takeRunFit();
    // Shows the residual of the last 2-D answer, when one came since it was last shown.
    void showRunZ();
    double runZ = 0.0;
    bool runZPending = false;
    // The maps the scale controls act on, each with its pair of scale edits.
    struct ScaledMap {
        Analyzed2DRes* map;
        bool dmutScale; // DMut edits, else Ratio edits
        bool elemRow;   // a map of an element row
    };
    QVector<ScaledMap> scaledMaps();
    void capture(Analyzed2DRes& dst, QLineEdit* nameField);
    void loadMapFromFile(const QString& fname, Analyzed2DRes& map, QLineEdit* nameField);
    ElemCtrl* findElem(const QString& nameOrIndex) const;
    // The nine "Show Map of" radios in the order of their index.
    QVector<QRadioButton*> elemsImgTypeRadios() const;
};
