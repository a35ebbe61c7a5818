#pragma once
// The program's main window: owns the I1 and I0 image stacks and the dark image with
// their two loader threads, the spectrum window and the other windows, and wires them
// together in a fixed order of setup steps. Its form widgets are public: the batch
// executor and the other windows read and set them directly.

#include "analysis/EMPHeader.h"
#include "analysis/ImgProc.h"
#include "app/SelectImgDialog.h"
#include "widgets/LazyDialog.h"
#include "batch/CmdLine.h"
#include "core/AnalyzeCond.h"
#include "core/Analyzed2DRes.h"
#include "core/FFT.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"
#include "widgets/XafsView.h"
#include "ui_Body.h"

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <memory>

class Analyzer;
class AreaRuns;
class BatchExecutor;
class BlockSpectra;
class ImageStack;
class Analyzer2;
class BatchCtrl;
class BatchDispatcher;
class CalibCtrl;
class QCloseEvent;
class QFileDialog;
class QPainter;
class QTextStream;
class SaveDataCfg;
class Saving;

class Body : public QMainWindow, public Ui::Body {
    Q_OBJECT
public:
    Body();
    ~Body() override;

    QThread* loadI1Thread = nullptr;
    QThread* loadI0Thread = nullptr;
    LoadTiff* loadI1 = nullptr; // lives on loadI1Thread
    LoadTiff* loadI0 = nullptr; // lives on loadI0Thread
    QVector<TiffData*> i1Data;  // transmission images in load order, owned
    QVector<TiffData*> i0Data;  // incident-beam images in load order, owned
    TiffData* darkData = nullptr; // owned
    LazyDialog<SelectImgDialog> selectDarkDialog; // the file dialogs: built when first used
    XafsView* xafsView = nullptr;  // "Spectrum at the position"
    QVector<XafsView*> xafsViews;  // the main window's spectrum windows, owned
    QButtonGroup imgSelectGroup;   // ShowData 0, ShowI0 1, ShowShiftMap 2, ShowResAnalysis 3
    int imgFormat = 0;
    CalibCtrl* calibCtrl = nullptr;
    Analyzed2DRes eShiftMap;
    AnalyzeCond calibCond;
    XafsSpectrum stdXafs;
    int imgW = -1; // size of the first I1 image; -1 until one is processed in full
    int imgH = -1;
    int curX = 0;  // pixel whose spectrum is shown
    int curY = 0;
    Analyzer* analyzer = nullptr;
    bool analyzing2D = false;
    AnalyzeCond lcfCond;
    QVector<Analyzed2DRes*> lcfMaps;
    Analyzed2DRes* raDMut = nullptr;
    Analyzed2DRes* raRest = nullptr;
    Analyzed2DRes* raRatio = nullptr;
    double raFactor = 0;
    AnalyzeCond raCond;
    double raEnergy = 0;
    AnalyzeCond elemCond;
    QVector<Analyzed2DRes*> elemMaps;
    Analyzer2* analyzer2 = nullptr;
    LazyDialog<QFileDialog> saveImgDialog;
    LazyDialog<QFileDialog> saveDataDialog;
    SaveDataCfg* saveDataCfg = nullptr;
    LazyDialog<QFileDialog> saveEachDialog;
    QThread* batchThread = nullptr;
    BatchDispatcher* batchDispatcher = nullptr;
    BatchCtrl* batchCtrl = nullptr;
    ImgProc imgProc; // the image-processor window, parentless
    FFT fft;
    // False: the windows follow every arriving image as it is taken, the plain way; a
    // paced load must end looking exactly as that one does.
    bool paceFollows = true;

signals:
    void loadI1Files(QStringList files, int skip, int cutFirst, int cutLast);
    void loadI0Files(QStringList files, int skip, int cutFirst, int cutLast);
    void finishing();
    void finishBatchExec();

public slots:
    // Image stacks, loading and browsing.
    void clearI1Files();
    void clearI0Files();
    void readI1Files(QStringList files, bool newFile);
    void readI0Files(QStringList files, bool newFile);
    void finishedLoadI1Files();
    void selectedDataI0(bool f);
    void showData(int no);
    void selectedDark(QString fname);
    void clearDark();
    void prev();
    void next();
    void sliderMoved(int idx);
    void loadedI1(TiffData* data, int fNo);
    void loadedI0(TiffData* data, int fNo);
    void seekImage(int imgNo);

    // The image processor's requests (app/BodyImgProc.cpp).
    void giveProcData();
    void setImgShift(int dx, int dy);
    void clearAllShifts();

    // Colour bar and result maps over the image (app/BodyMaps.cpp).
    void cBarUpdating();
    void cBarUpdated();
    void showAnalyzedVals();
    void showResAnalysis(bool f);
    void selectedNewRef();
    void showProcImg(bool f);
    void setupResAnalysisImage();

    // The point-by-point LCF and element runs (app/BodyAreaRuns.cpp; the work is
    // app/AreaRuns'). A start returns whether a run started; a start during a run
    // stops it instead.
    bool startLCF2DAnalysis();
    void stop2DAnalysis();
    void analyzeASpectrumFinished();
    void recordResForAPoint();
    void generateResImages();
    bool startElems2DAnalysis();
    void stopElems2DAnalysis();
    void analyzeElemsFinished();
    void recordElemsResForAPoint();
    void generateElemsResImages();
    void askAnalyzeCond(AnalyzeCond& ac);

    // Per-pixel spectra, profiles and readouts.
    void draw(QPainter* p);
    void showXafsSpectrum(double x, double y);
    void showXafsSpectrum();
    void onMouseMovedInDispA();

    // The second analyzer's "Collect Q Info".
    void startCollectQInfo();

    // Saving images, maps and data (app/BodySaving.cpp; the work is app/Saving's).
    // Every save acts on the Analyzer's selected result map and the view as they are.
    void saveImage(QString fname);
    void saveImageWNum(QString fname, QString num);
    void saveAllImages(QString fname);
    void showSaveDataDialog();
    void saveData(QString fname);
    void saveDataAsTiff(QString fname, int ext);
    void saveDataAsText(QString fname, int ext);
    void saveFlatDark();

    // Energy-shift calibration and its map files (BodyCalib.cpp).
    void newStdFile();
    void execCalibration();
    void clearShiftMap();
    void normalizeEShift();
    void showShiftMap(bool f);
    // False when the file was not written (the reason is in the debug output).
    bool saveEMap(QString fname);
    bool saveEMap(QString fname, const Analyzed2DRes& map);
    void loadEMap(QString fname);
    // Reads an ".emp" file into map (the energy-shift map or one of the Analyzer's) and
    // returns its header; empH.valid tells whether the map was taken.
    void loadMap(QString fname, Analyzed2DRes& map, EMPHeader& empH);
    EMPHeader loadMapHeader(QTextStream& in);

    // Residual absorption, sum-up, deglitching of the selected map, the Fourier test and
    // the per-bin spectrum files (app/BodyMapOps.cpp; the work is app/MapOps' and
    // app/BinSpectraFiles'). Each runs to its end before it returns.
    void startRA2DAnalysis();
    void execRA2DAnalysis();
    void generateRAResImage();
    void deglitch();
    void execFourierA();
    void doSumUp();
    void saveEachSpectrum(QString fname);
    void saveEachNormalizedXafsSpectrum(QString fname);
    void saveEachRawXafsSpectrum(QString fname);
    void saveEachRawSpectrum(QString fname);

    // One script line from the interpreter, carried out and answered by the batch
    // executor (app/BatchExecutor).
    void execCmdSlot(CmdLine cmd, bool inRem);

public:
    // The absorption spectrum of the box (x, y, hw, hh) from the I1, I0 and dark images,
    // in fluorescence mode when FluoType is checked; empty outside the image.
    Spectrum muTSpectrumAt(int x, int y, int hw, int hh);
    // The plain I1 box sums, one point per I1 image; empty outside the image.
    Spectrum rawI1SpectrumAt(int x, int y, int hw, int hh);
    // Profiles of the active picker's current image of the I1 stack (transmission:
    // ln(I0/I1) of the box sums) or of the I0 stack (the box sums), along row y or
    // column x.
    Spectrum horizontalProfile(int y, int rx, int ry, bool transmission);
    Spectrum verticalProfile(int x, int rx, int ry, bool transmission);
    // The batch cursor: the view's mouse goes to data position (x, y), and the spectrum
    // shown is that of pixel (x, y) itself.
    void movePosition(int x, int y);
    // Where draw puts the box, the cross-hair and the selection over the image view as
    // things stand, in the view's pixels: what a move repaints there.
    QRegion overlayArea() const;
    // Index of the first LCF reference row whose Show radio is checked, else 0: the
    // number in the names of the data files.
    int shownRefIndex() const;
    // Writes the files of the save slots and reports what it could not write
    // (failed(), shown in the status bar); made by the save setup step.
    std::unique_ptr<Saving> saving;
    // The area every area operation works on: the view's selected area, else its view
    // window, in blocks of HWidth x VWidth half widths over the first I1 image; false
    // (ac unchanged) without I1 images.
    bool getAnalyzeCond(AnalyzeCond& ac);
    // The normalised spectrum of the block at the centre of ac, with the shift map's
    // value there as its energy correction, as the area runs send it.
    XafsSpectrum blockSpectrum(const AnalyzeCond& ac);
    // The same for n blocks of half widths (xw, yw) centred at (xs[j], ys[j]), into
    // out[j], built together on every core.
    void blockSpectra(int n, const int* xs, const int* ys, int xw, int yw, XafsSpectrum* out);
    // Runs the LCF and element maps block by block; made by the Analyzer setup step.
    // The batch starts a run with areaRuns->startLCF(AreaRuns::Origin::Batch) (or
    // startElems): true when a run started, which answers the line at its end.
    std::unique_ptr<AreaRuns> areaRuns;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void setupBatch();
    void setupDataLoading();
    void setupViewConnections();
    void setupCalibCtrl();
    void setupXafsView();
    void setupAnalyzer();
    void setupAreaRuns();
    void setupAnalyzer2();
    void setupSaveDialogs();
    void setupSaveEachSpectrum();
    void setupDeglitch();
    void setupImgProc();
    void setupFourier();
    void setupSumUp();

    // Value readout over the Analyzer's selected map at image pixel (ix, iy).
    void showMapValue(int ix, int iy);

    // The stack shown and browsed: I1 while ShowData is checked, else I0.
    QVector<TiffData*>& activeStack();
    SelectDataFiles* activePicker();
    // Image size and slider range after I1 images were taken, and the newest image
    // selected (and shown with Show Latest): at once at the end of a load; while images
    // arrive, with the spectrum, after the images already queued.
    void i1StackGrown(bool arriving);
    void afterQueuedImages(bool newestI1);
    void selectNewestI1();
    bool afterImagesPosted = false;
    bool spectrumPending = false;
    bool newestI1Pending = false;
    // When the windows last followed arriving images, and this thread's CPU time then
    // (ms): they follow at most once a frame, and so rarely that following takes a
    // small share of the load's time.
    QElapsedTimer lastFollowed;
    double cpuAtFollow = 0;
    void followWhenDue();
    void releaseTakenRepaints();
    // Drops the view's references to records about to be deleted.
    void forgetShownImage();
    // The image at the active picker's current index in stack, or null.
    TiffData* pickedImage(const QVector<TiffData*>& stack);

    // The loading of each stack (app/ImageStack), made by the data loading step.
    std::unique_ptr<ImageStack> i1Stack;
    std::unique_ptr<ImageStack> i0Stack;
    void startLoader(QThread*& thread, LoadTiff*& loader,
                     void (Body::*requests)(QStringList, int, int, int),
                     void (Body::*taken)(TiffData*, int), bool i1);
    // Receives the loaders' records, so that those still queued when the window closes
    // can be fetched and deleted (closing set) instead of being lost with the queue.
    QObject loadedReceiver;
    bool closing = false;
    static TiffData* firstOf(const QVector<TiffData*>& stack);
    // Records of other sizes than the I1 images: said once per load of stack.
    void reportSizeMismatch(ImageStack& stack, const QStringList& messages);
    void showSizeMismatch(const QString& message);

    // The stacks, shift map and choices that the map operations and per-bin files read.
    BlockSpectra blockSpectra() const;
    // ShowProcImg := whether the selected map shows its processed values.
    void syncShowProcImg();
    void saveEachOfKind(int kind, const QString& fname);

    // Carries out the batch lines; created by the batch setup step.
    std::unique_ptr<BatchExecutor> batchExecutor;
};
