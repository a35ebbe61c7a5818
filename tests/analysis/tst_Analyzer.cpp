/*
 * Tests the Analyzer window through its own widgets and members, mostly on a freshly built one,
 * with a measured FeO spectrum and a copy shifted by 8 eV as references. Requests leave through
 * signals that carry a rising id and are worked on in the Analyzer's own thread, so an answer
 * arrives only while the event loop runs, and tests that need one wait on a finished signal. Other
 * tests skip the worker: they hand a result straight to the receiving method, or fill maps pixel
 * by pixel and then trigger the arithmetic. The shared setup must run first, since it loads the
 * tables, sets the data folder and writes the reference files that the rest rely on.
 */
#include "analysis/Analyzer.h"

#include "analysis/AElemsConds.h"
#include "analysis/ElemCtrl.h"
#include "analysis/ElemMarkers.h"
#include "analysis/LCFReference.h"
#include "analysis/SumUpCtrl.h"
#include "core/Globals.h"
#include "core/VictoreenTable.h"
#include "widgets/ElemMarkers.h"
#include "widgets/XafsView.h"

#include <QButtonGroup>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>

static const QString feo = KV_SOURCE_DIR "/tests/fixtures/spectra/FeO-two-column.dat";

// The spectrum window outlives its Analyzer; the test lets it go afterwards.
struct Window {
    // Declared before view, because members are initialised in this order and view is read out of
    // the Analyzer.
    Analyzer* a = new Analyzer();
    XafsView* view = a->view;
    ~Window()
    {
        // The Analyzer goes first, while the view it refers to still exists. The view has no
        // parent, so nothing else deletes it, and the separate pointer is needed because a can no
        // longer be read by then.
        delete a;
        delete view;
    }
    Analyzer* operator->() { return a; }
};

// A map over a W x H image, every value v, valid as after a run.
static void fillMap(Analyzed2DRes& m, int W, int H, double v)
{
    // Zero half-widths make each block a single pixel, and the rectangle covers the whole image,
    // so W * H is also the number of values that are written.
    AnalyzeCond ac;
    ac.set(W, H, 0, 0, QRectF(0, 0, W, H), -1, -1);
    m.reset(ac);
    for (int i = 0; i < W * H; ++i)
        m.data[i] = v;
    // Set by hand, since no run fills this map; code that asks for a computed map would pass over
    // it otherwise.
    m.valid = true;
}

// Joins the names in list order, so that one string comparison checks the number, the order and
// the spelling of the rows. No rows give an empty string.
static QString names(const QVector<ElemCtrl*>& rows)
{
    QStringList l;
    for (const ElemCtrl* r : rows)
        l << r->Name->text();
    return l.join(' ');
}

class TestAnalyzer : public QObject {
    Q_OBJECT

    XafsSpectrum feoMu;    // the measured FeO spectrum
    QTemporaryDir dir;
    QString ref1, ref2;    // FeO, and FeO 8 eV higher: two distinct references
    Window* fresh = nullptr; // a window as constructed, only looked at

    // A sample on the energies both references cover whose normalised curve is f1 x
    // the first reference's plus f2 x the second's, as the fit reads them.
    XafsSpectrum mixture(Analyzer* a, double f1, double f2, const QString& name)
    {
        // Both references must have been loaded into rows 0 and 1 before this is called.
        const XafsSpectrum& r1 = *a->lcfRefs[0];
        const XafsSpectrum& r2 = *a->lcfRefs[1];
        Spectrum mu;
        for (const SpectrumPoint& p : feoMu.points) {
            // The second reference starts 8 eV later and the first ends 8 eV earlier, so the
            // common range runs from the second's minimum to the first's maximum. Outside it one
            // of the two curves would have no measured value to mix.
            if (p.x >= r2.min.x && p.x <= r1.max.x)
                mu.addPoint(p.x, p.y);
        }
        // The constructor derives the normalised curve from the measured points; only afterwards
        // can that curve be overwritten. The raw points stay those of FeO, so just the normalised
        // values carry the mixture.
        XafsSpectrum s(mu, name, true, 0);
        for (SpectrumPoint& q : s.dnpb.points)
            q.y = f1 * r1.doubleNormalizedPreBase(q.x) + f2 * r2.doubleNormalizedPreBase(q.x);
        return s;
    }

    void loadReferences(Analyzer* a)
    {
        // Uses the two rows that are ticked from the start. The spectra are readable as soon as
        // the calls return, which mixture() depends on.
        a->setLCFStd(0, true, 0, ref1, "");
        a->setLCFStd(1, true, 0, ref2, "");
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        readVictoreen();
        installElemMarkers();
        // The file dialogs open here: an empty folder keeps them cheap.
        dataRoot = dir.filePath("data");
        QVERIFY(QDir().mkpath(dataRoot));
        QVERIFY2(feoMu.load(feo), qPrintable(feo));
        // Copies in the temporary folder keep the fixture itself untouched and vanish with the
        // folder.
        ref1 = dir.filePath("ref1.dat");
        ref2 = dir.filePath("ref2.dat");
        QVERIFY(QFile::copy(feo, ref1));
        QFile f(ref2);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        // Twelve significant digits keep the shift exact enough for the fit: with six, an energy
        // of 7113.264 would be written as 7113.26. The stream's last buffer reaches the disk when
        // this function ends, so the file must not be read earlier.
        for (const SpectrumPoint& p : feoMu.points)
            out << QString::number(p.x + 8, 'g', 12) << " " << QString::number(p.y, 'g', 12)
                << "\n";
        // Built last, after the tables are read and the data folder is set, because the
        // constructor already opens its file dialogs there.
        fresh = new Window();
    }

    void cleanupTestCase()
    {
        // Still correct if the setup stopped before creating the window, as deleting a null
        // pointer does nothing.
        delete fresh;
    }

    void form_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        // Pairs of object name and initial text. The object name also serves as the row name, so a
        // failing row tells at once which widget differs.
        const char* rows[][2] = {
            {"SelMLCFA", "LCF / MLCF Analysis"}, {"AskAnalyze", "Analyze"},
            {"Progress", "0%"}, {"AddRef", "Add Ref"}, {"ShowView", "Show View"},
            {"LCFRange1", "0"}, {"LCFRange2", "30000"}, {"ShowZ", "Zansa"},
            {"DispZansa", "0.0"}, {"DispOnTime", "Disp. on Time"}, {"MLCF", "MLCF"},
            {"SelRatio", "Ratio"}, {"SelDMut", "DMut"}, {"RatioScaleMax", "1.0"},
            {"RatioScaleMin", "0.0"}, {"DMutScaleMax", "1.0"}, {"DMutScaleMin", "0.0"},
            {"FixedScale", "Fixed Scale"}, {"SelRAA", "Residual Absorption Analysis"},
            {"RAAtEV", "8200"}, {"RAFactor", "1.0"}, {"AskRAAnalyze", "Analyze"},
            {"ShowDMuT", "Show dmut"}, {"ShowRest", "Show the Rest"},
            {"ShowRatio", "Show Ratio"}, {"SelElemA", "Element Analysis"},
            {"ElemsDispOnTime", "Disp. on TIme"}, {"AskAnalyzeElems", "Analyze"},
            {"ElemsProgress", "100.00"}, {"AElemNames", ""}, {"SortByANo", "Sort by A. No."},
            {"CorTh", "0.999"}, {"ReCalcCor", "ReCalc Cor."}, {"ElemsCorrelation", "1.0"},
            {"SetSTD", "Set STD"}, {"ShowElemsDMut0", "dMut of The Elem."},
            {"ShowElemsDMutN", "N. dMut of The Elem."}, {"ShowElemsCorr", "Correlation"},
            {"ShowElemsCorrTh", "Cor. Th"}, {"ShowElemsMutPlus", "Mut+"},
            {"ShowElemsMutMinus", "Mut-"}, {"ShowElemsDE", "dE"}, {"ShowElemsROI", "ROI"},
            {"ShowElemsNROI", "N.ROI"}, {"SelSumUp", "Sum Up"}, {"AskSumUp", "Sum Up"},
            {"SelProcMaps", "Process Maps"}, {"SelMap1", "Select Map 1"},
            {"SelMap2", "Select Map 2"}, {"CaptureAsMap1", "Capture"},
            {"CaptureAsMap2", "Capture"}, {"Map1Name", ""}, {"Map2Name", ""},
            {"ShowMap1", "Map1"}, {"ShowMap2", "Map2"}, {"ShowProcessedMap", "Processed"},
            {"ProcTypeSub", "Sub."}, {"ProcTypeDiv", "Div."}, {"ProcTypeMask", "Mask"},
            {"AskProcessMaps", "Process"}};
        for (const auto& r : rows)
            QTest::newRow(r[0]) << r[0] << r[1];
    }

    void form()
    {
        QFETCH(QString, object);
        QFETCH(QString, text);
        // Found by object name, and read below through the property system, so that one check fits
        // edits, labels and buttons alike. A shared window is enough because nothing here changes
        // it.
        QWidget* widget = fresh->a->findChild<QWidget*>(object);
        QVERIFY(widget);
        QCOMPARE(widget->property("text").toString(), text);
    }

    void construction()
    {
        Window w;
        QCOMPARE(w->windowTitle(), QString("Analyzer"));
        QCOMPARE(w->size(), QSize(1468, 655));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->view->windowTitle(), QString("Analyzing Spectrum"));
        // Without a parent the spectrum window is a top-level window of its own, and deleting the
        // Analyzer does not delete it.
        QVERIFY(w->view->parent() == nullptr);

        QCOMPARE(w->lcfRefs.size(), 4);
        for (int i = 0; i < 4; ++i) {
            LCFReference* r = w->lcfRefs[i];
            QCOMPARE(r->XFS->Select->text(), QString("Select Ref%1").arg(i + 1));
            // The first two rows start ticked, and the tick and the row's own flag must agree.
            QCOMPARE(r->XFS->Use->isChecked(), i < 2);
            QCOMPARE(r->use, i < 2);
            QCOMPARE(r->parentWidget(), w->RefBase);
            QVERIFY(!r->Show->isChecked());
            // The button id equals the row index, so the checked id can be used directly to find
            // the row.
            QCOMPARE(w->imgSelGroup->id(r->Show), i);
            // Shifted by one because place 0 belongs to the fitted curve: row 0 is at 1 and row 3
            // at 4.
            QCOMPARE(w->view->others[i + 1], static_cast<XafsSpectrum*>(r));
        }
        // The fitted curve is the first further spectrum, with its own pen.
        QCOMPARE(w->view->others[0], &w->lcfResult);
        QVERIFY(w->view->allSpectra.contains(&w->lcfResult));
        QCOMPARE(w->view->otherPens[0].color(), QColor(255, 128, 192));
        QCOMPARE(w->view->otherPens[0].width(), 2);

        QCOMPARE(w->imgSelGroup->checkedButton(), w->ShowDMuT);
        QVERIFY(w->SelMLCFA->isChecked());
        QVERIFY(w->SelDMut->isChecked() && !w->SelRatio->isChecked());
        QVERIFY(w->ShowElemsDMut0->isChecked());
        QVERIFY(w->ShowProcessedMap->isChecked() && w->ProcTypeSub->isChecked());
        QVERIFY(w->SortByANo->isChecked());
        QVERIFY(!w->MLCF->isChecked() && !w->DispOnTime->isChecked() && !w->FixedScale->isChecked());
        QVERIFY(w->DispZansa->isReadOnly());
        QCOMPARE(w->DispZansa->styleSheet(), QString("background-color: rgb(255, 254, 210);"));
        // The start state has ShowDMuT checked, which stands for no map in the LCF mode, so
        // nothing is selected.
        QCOMPARE(w->selectedRes(), nullptr);

        QCOMPARE(w->zansaMap.name, QString("a2d Zansa"));
        QCOMPARE(w->raRatioMap.name, QString("a2d Rati"));
        QCOMPARE(w->elemsCorThMap.name, QString("a2d ElemsCorTh"));
        QCOMPARE(w->eShiftMap2.name, QString("E-Shift Map 2"));
        // Each row holds one map per kind: results[0] is shown for DMut and results[1] for Ratio.
        QCOMPARE(w->nResKinds, 2);
        QCOMPARE(w->corTh, 0.999);
        QVERIFY(!w->corAbove && !w->contAccess && !w->settingCorrelation);
        QVERIFY(!w->mainTargetGroup && !w->elemsShowGroup);
        QCOMPARE(w->view->elemMarkers, &w->elems);
        QCOMPARE(w->map1Dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(w->map2Dialog->acceptMode(), QFileDialog::AcceptOpen);

        // The worker object lives in a running thread of its own. Signals to it and back are
        // therefore queued, and a test sees no answer before it lets its event loop run.
        QVERIFY(w->procThread->isRunning());
        QCOMPARE(w->proc->thread(), w->procThread);
        QVERIFY(w->procThread != QThread::currentThread());
        QVERIFY(w->SumUpC->ranges.isEmpty());
    }

    void modeRadios()
    {
        // Switching the mode by click or by call must leave exactly one radio checked and must not
        // announce a changed selection, which the spy's zero at the end confirms.
        Window w;
        QSignalSpy sel(w.a, &Analyzer::changedSelection);
        w->SelRAA->click();
        QVERIFY(w->SelRAA->isChecked() && !w->SelMLCFA->isChecked());
        QRadioButton* radios[] = {w->SelMLCFA, w->SelRAA, w->SelElemA, w->SelSumUp,
                                  w->SelProcMaps};
        for (int m = 0; m < 5; ++m) {
            w->selectAnalysisMode(m);
            for (int k = 0; k < 5; ++k)
                QCOMPARE(radios[k]->isChecked(), k == m);
        }
        // Numbers outside 0 to 4 are ignored, so the last valid mode, 4, stays checked.
        w->selectAnalysisMode(5);
        w->selectAnalysisMode(-1);
        QVERIFY(w->SelProcMaps->isChecked());
        QCOMPARE(sel.count(), 0);

        // Mode 1 ticks the box; 2 clears it again.
        w->setLCFMode(1);
        QVERIFY(w->MLCF->isChecked());
        w->setLCFMode(2);
        QVERIFY(!w->MLCF->isChecked());
    }

    // The mode decides what goes to the worker; at most one request per spectrum.
    void requestsFollowTheMode()
    {
        Window w;
        QSignalSpy lcf(w.a, &Analyzer::analyzeSpectrum0);
        QSignalSpy el(w.a, &Analyzer::analyzeSpectrumElems0);
        XafsSpectrum s = feoMu;

        const quint64 id = w->analyzeSpectrum(s);
        QVERIFY(id > 0);
        QCOMPARE(lcf.count(), 1);
        QCOMPARE(el.count(), 0);
        // Rows travel with the request even when they take no part, so an index in the list is
        // also a row index. Rows 0 and 1 are ticked here, yet count as unused: a tick alone is not
        // enough without a spectrum.
        const auto refs = lcf[0][1].value<QVector<LCFRefInput>>();
        QCOMPARE(refs.size(), 4);
        for (const LCFRefInput& r : refs)
            QVERIFY(!r.used); // no file chosen yet
        QCOMPARE(lcf[0][2].toBool(), false);
        // The range comes from the two range edits, which start at 0 and 30000.
        QCOMPARE(lcf[0][3].toDouble(), 0.0);
        QCOMPARE(lcf[0][4].toDouble(), 30000.0);
        QCOMPARE(lcf[0][5].value<quint64>(), id);

        w->selectAnalysisMode(2);
        const quint64 id2 = w->analyzeSpectrum(s);
        // Both kinds of request draw on one rising series of ids, so a later request has the
        // larger id whatever its kind.
        QVERIFY(id2 > id);
        QCOMPARE(el.count(), 1);
        // Before any list was set the index is 0; once an empty list has been set it is -1, as
        // elementList() checks.
        QCOMPARE(el[0][2].toInt(), 0); // no main-target group yet
        QVERIFY(el[0][1].value<QVector<ElemCtrlCond>>().isEmpty());
        QCOMPARE(el[0][3].value<ElemsBGValues>().roi, -1.0);

        // These modes have nothing to ask of the worker for a single spectrum. The id 0 reports
        // that no request was sent, which is why real ids must be above 0.
        for (int m : {1, 3, 4}) {
            w->selectAnalysisMode(m);
            QCOMPARE(w->analyzeSpectrum(s), quint64(0));
        }
        QCOMPARE(lcf.count(), 1);
        QCOMPARE(el.count(), 1);
    }

    // Editing a row's shift fits the shown spectrum again, with the new shift; during a
    // run it sends nothing, so that the run's block stays the one request in flight.
    void editedShiftRefits()
    {
        Window w;
        loadReferences(w.a);
        QSignalSpy lcf(w.a, &Analyzer::analyzeSpectrum0);
        QSignalSpy done(w.a, &Analyzer::finished);
        XafsSpectrum none;
        QCOMPARE(w->analyzeSpectrum(none), quint64(0)); // no points: no request
        // This call, unlike analyzeSpectrum(), also keeps the spectrum as the shown one, and that
        // is what the later edit fits again.
        w->analyzeAndShowSpectrum(mixture(w.a, 0.3, 0.7, "mix"));
        QVERIFY(done.wait(30000));

        w->lcfRefs[0]->DeltaE->setText("3.5");
        // setText() does not emit editingFinished, so the end of the edit is signalled by hand.
        emit w->lcfRefs[0]->DeltaE->editingFinished();
        // One request from the shown spectrum and one from the edit; the spectrum without points
        // added none.
        QCOMPARE(lcf.count(), 2);
        const auto refs = lcf[1][1].value<QVector<LCFRefInput>>();
        QCOMPARE(refs[0].spectrum.shift, 3.5);
        QCOMPARE(lcf[1][0].value<XafsSpectrum>().name, QString("mix"));
        QVERIFY(done.wait(30000));
        // The kept fit carries the id of the second request, which shows that the answer to the
        // edit has replaced the first one.
        QCOMPARE(w->lcfFit.requestId, lcf[1][5].value<quint64>());

        w->setContAccess(true);
        emit w->lcfRefs[0]->DeltaE->editingFinished();
        QCOMPARE(lcf.count(), 2);
    }

    void closeHidesOnlyTheAnalyzer()
    {
        Window w;
        // Showing the Analyzer brings up the spectrum window too, but closing it hides only
        // itself; a second show() must cope with a spectrum window that is already open.
        w->show();
        QVERIFY(w->isVisible() && w->view->isVisible());
        w->close();
        QVERIFY(!w->isVisible());
        QVERIFY(w->view->isVisible());
        w->show();
        QVERIFY(w->isVisible() && w->view->isVisible());
    }

    void smallSetters()
    {
        Window w;
        w->setProgress(7.5);
        // The text has two decimals and is padded to five characters, so 7.5 gets a leading blank.
        // The width is a minimum: 100 still comes out whole as 100.00.
        QCOMPARE(w->Progress->text(), QString(" 7.50"));
        w->setElemsProgress(100);
        QCOMPARE(w->ElemsProgress->text(), QString("100.00"));
        w->setRaEnergy(8300.5);
        QCOMPARE(w->RAAtEV->text(), QString("8300.5"));
        // Six significant digits are shown, rounded: 0.000123456789 becomes 0.000123457, still in
        // decimal form because the exponent is not below -4.
        w->setRaFactor(0.000123456789);
        QCOMPARE(w->RAFactor->text(), QString("0.000123457"));
        // The opposite of the current state is set, so the check cannot pass merely because the
        // box already had the wanted value.
        const bool n = w->view->Normalized->isChecked();
        w->setNormalize(!n);
        QCOMPARE(w->view->Normalized->isChecked(), !n);
        const bool e = w->view->ECorrect->isChecked();
        w->setEnergyCorrection(!e);
        QCOMPARE(w->view->ECorrect->isChecked(), !e);
    }

    void selectedMapType()
    {
        Window w;
        QSignalSpy sel(w.a, &Analyzer::changedSelection);
        QCOMPARE(w->selectedMapType(), 0);
        // The setter and the getter number the kinds in opposite ways: setting 0 checks Ratio,
        // which the getter reports as 1, and setting 1 checks DMut, reported as 0. A value read
        // from one must not be passed to the other unchanged.
        w->setSelectedMapType(0);
        QVERIFY(w->SelRatio->isChecked());
        QCOMPARE(w->selectedMapType(), 1);
        QCOMPARE(sel.count(), 1);
        // An unknown type changes no radio and announces nothing, so the count ends at 2 after
        // three calls.
        w->setSelectedMapType(2);
        QVERIFY(w->SelRatio->isChecked());
        w->setSelectedMapType(1);
        QVERIFY(w->SelDMut->isChecked());
        QCOMPARE(w->selectedMapType(), 0);
        QCOMPARE(sel.count(), 2);
    }

    // A fifth row never shares an id with the fixed radios; the numbering of
    // selectImage runs on from the rows.
    void addedRowsKeepTheirOwnIds()
    {
        Window w;
        // With four rows the numbers 0 to 3 are the rows, 4 is ShowDMuT and 7 is ShowZ.
        w->selectImage(4);
        QVERIFY(w->ShowDMuT->isChecked());
        w->selectImage(7);
        QVERIFY(w->ShowZ->isChecked());

        w->AddRef->click();
        QCOMPARE(w->lcfRefs.size(), 5);
        LCFReference* r = w->lcfRefs[4];
        QCOMPARE(r->XFS->Select->text(), QString("Select Ref5"));
        QVERIFY(!r->XFS->Use->isChecked() && !r->use);
        // One more row makes the window 22 pixels taller.
        QCOMPARE(w->height(), 655 + 22);
        QCOMPARE(w->imgSelGroup->id(r->Show), 4);
        QCOMPARE(w->view->others.last(), static_cast<XafsSpectrum*>(r));
        // Row ids count up from 0, so negative ids for the fixed radios can never meet them,
        // however many rows are added.
        for (QRadioButton* b : {w->ShowDMuT, w->ShowRest, w->ShowRatio, w->ShowZ})
            QVERIFY(w->imgSelGroup->id(b) < 0);

        QSignalSpy sel(w.a, &Analyzer::changedSelection);
        // With five rows the number 4 now means the new row, and the fixed radios move up by one:
        // ShowDMuT from 4 to 5 and ShowZ from 7 to 8.
        w->selectImage(4);
        QVERIFY(r->Show->isChecked());
        QCOMPARE(w->selectedRes(), r->results[0]);
        w->selectImage(5);
        QVERIFY(w->ShowDMuT->isChecked());
        w->selectImage(8);
        QVERIFY(w->ShowZ->isChecked());
        // A number past the end leaves the radio as it is but is still announced, so four calls
        // give four signals.
        w->selectImage(99);
        QVERIFY(w->ShowZ->isChecked());
        QCOMPARE(sel.count(), 4);
    }

    void addRefRefusedDuringRun()
    {
        Window w;
        w->setContAccess(true);
        // The flag is already set in the worker when the call returns, without a turn of the event
        // loop.
        QVERIFY(w->proc->contAccess);
        // During a run the button must change neither the row list nor the window height; it works
        // again as soon as the run is over.
        w->AddRef->click();
        QCOMPARE(w->lcfRefs.size(), 4);
        QCOMPARE(w->height(), 655);
        w->setContAccess(false);
        w->AddRef->click();
        QCOMPARE(w->lcfRefs.size(), 5);
    }

    // A known mixture of two real references comes back as its proportions, shown in
    // the rows and kept as the last result; in a run only the record follows.
    void fitOfKnownMixture()
    {
        Window w;
        loadReferences(w.a);
        QVERIFY(w->lcfRefs[0]->XFS->selected && w->lcfRefs[1]->XFS->selected);
        QSignalSpy done(w.a, &Analyzer::finished);

        w->analyzeAndShowSpectrum(mixture(w.a, 0.3, 0.7, "mix"));
        QVERIFY(done.wait(30000));
        const LCFFitResult& r = w->lcfFit;
        // The coefficients are listed per fitted reference, not per row: coefs[k] belongs to row
        // refIndex[k]. Here the two happen to coincide.
        QCOMPARE(r.refIndex, QVector<int>({0, 1}));
        // The sample was built from the same curves that the fit reads, so the shares come back up
        // to rounding, and a narrow tolerance is enough.
        QVERIFY2(std::abs(r.coefs[0] - 0.3) < 1e-6, qPrintable(QString::number(r.coefs[0])));
        QVERIFY2(std::abs(r.coefs[1] - 0.7) < 1e-6, qPrintable(QString::number(r.coefs[1])));
        // Rows show percentages with two decimals, so a share of 0.3 reads 30.00, while the row's
        // ratio keeps the plain fraction.
        QCOMPARE(w->lcfRefs[0]->R->text(), QString("30.00"));
        QCOMPARE(w->lcfRefs[1]->R->text(), QString("70.00"));
        QVERIFY(!r.isMLCF && !r.continuous);
        QCOMPARE(w->lcfRefs[0]->R->text(), QString::asprintf("%5.2f", r.coefs[0] * 100));
        QCOMPARE(w->lcfRefs[1]->R->text(), QString::asprintf("%5.2f", r.coefs[1] * 100));
        QCOMPARE(w->lcfRefs[1]->T->text(), QString::number(r.coefsXJump[1], 'g', 6));
        QCOMPARE(w->lcfRefs[0]->ratio, r.coefs[0]);
        // A row that took no part in the fit stays blank instead of showing zero.
        QVERIFY(w->lcfRefs[2]->R->text().isEmpty());
        QCOMPARE(w->DispZansa->text(), QString::number(r.z, 'g', 6));
        QCOMPARE(w->lcfResult.name, QString("anal-LCF"));
        QVERIFY(!w->lcfResult.points.empty());
        QCOMPARE(w->aSpectrum.name, QString("mix"));
        QCOMPARE(w->view->target.name, QString("mix"));

        // A point-by-point run: the record follows every block, the rows do not.
        const QString shown = w->lcfRefs[0]->R->text();
        // From here the same answers count as blocks of a run.
        w->setContAccess(true);
        XafsSpectrum block = mixture(w.a, 0.6, 0.4, "block");
        w->analyzeSpectrum(block);
        QVERIFY(done.wait(30000));
        QVERIFY(w->lcfFit.continuous);
        QVERIFY(std::abs(w->lcfFit.coefs[0] - 0.6) < 1e-6);
        // The old text of 30.00 remains although the new fit found 0.6. The shown spectrum is left
        // alone too, as the block went through analyzeSpectrum().
        QCOMPARE(w->lcfRefs[0]->R->text(), shown);
        QCOMPARE(w->aSpectrum.name, QString("mix"));
        // The finished signal is emitted for blocks of a run as well, so a run can use it to send
        // the next block.
        QCOMPARE(done.count(), 2);
    }

    // Answers to requests sent before the latest are dropped: only the latest is
    // taken, and only it is announced.
    void staleResultDropped()
    {
        Window w;
        loadReferences(w.a);
        QSignalSpy done(w.a, &Analyzer::finished);
        XafsSpectrum first = mixture(w.a, 0.3, 0.7, "first");
        XafsSpectrum second = mixture(w.a, 0.8, 0.2, "second");
        // Both requests go out before the event loop runs, so the first is already outdated when
        // its answer is delivered.
        const quint64 id1 = w->analyzeSpectrum(first);
        const quint64 id2 = w->analyzeSpectrum(second);
        QVERIFY(id2 > id1);
        QVERIFY(done.wait(30000));
        // Gives a stray answer one more chance to be delivered before the signals are counted.
        QCoreApplication::processEvents();
        QCOMPARE(done.count(), 1);
        QCOMPARE(w->lcfFit.requestId, id2);
        QVERIFY(std::abs(w->lcfFit.coefs[0] - 0.8) < 1e-6);

        // An element answer that is not the awaited one changes nothing.
        QSignalSpy elDone(w.a, &Analyzer::analyzeElemsFinished);
        w->setTargetElements("Fe");
        w->selectAnalysisMode(2);
        // The worker's answer to this request stays queued until the wait further down, so the
        // outdated result handed over directly is sure to come first.
        const quint64 awaited = w->analyzeSpectrum(first);
        ElemsResult stale;
        // One value per list suits the single row, so the id alone can be the reason for refusing
        // this result.
        stale.dmut0 = stale.dmutN = stale.mutPlus = stale.mutMinus = stale.dE = stale.roi =
            stale.nroi = {5.0};
        stale.requestId = awaited - 1;
        w->analyzeSpectrumElemsFinished(stale);
        QCOMPARE(elDone.count(), 0);
        QVERIFY(w->elemsResult.dmut0.isEmpty());
        QVERIFY(elDone.wait(30000));
        QCOMPARE(w->elemsResult.requestId, awaited);
        QCOMPARE(w->elems[0]->DMuT->text(), QString::number(w->elemsResult.dmut0[0], 'g', 6));
    }

    void selectedRes_data()
    {
        // The setup column holds words separated by blanks, each of which triggers one step in the
        // test below; the expected column is a key into its table of maps.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LCF at start") << 0 << "" << "";
        QTest::newRow("LCF Zansa") << 0 << "ShowZ" << "zansa";
        QTest::newRow("LCF row 1 DMut") << 0 << "row1" << "row1 kind0";
        QTest::newRow("LCF row 1 Ratio") << 0 << "row1 ratio" << "row1 kind1";
        QTest::newRow("LCF ShowRest") << 0 << "ShowRest" << "";
        // In this mode a map is offered only once it is valid. The word valid marks the dmut and
        // ratio maps but not the rest map, so ShowRest still yields nothing in the row after next.
        QTest::newRow("RA dmut not computed") << 1 << "ShowDMuT" << "";
        QTest::newRow("RA dmut") << 1 << "ShowDMuT valid" << "raDMut";
        QTest::newRow("RA rest not computed") << 1 << "ShowRest valid" << "";
        QTest::newRow("RA ratio") << 1 << "ShowRatio valid" << "raRatio";
        QTest::newRow("Elems no rows") << 2 << "" << "";
        QTest::newRow("Elems correlation") << 2 << "Corr" << "cor";
        QTest::newRow("Elems correlation th") << 2 << "CorrTh" << "corTh";
        QTest::newRow("Elems first row dmut") << 2 << "rows" << "elem0 map0";
        QTest::newRow("Elems second row NROI") << 2 << "rows show1 NROI" << "elem1 mapNROI";
        QTest::newRow("Elems second row N") << 2 << "rows show1 N" << "elem1 mapN";
        QTest::newRow("Sum up") << 3 << "" << "sumUp";
        QTest::newRow("Maps processed") << 4 << "" << "processed";
        QTest::newRow("Maps map 1") << 4 << "ShowMap1" << "map1";
        QTest::newRow("Maps map 2") << 4 << "ShowMap2" << "map2";
    }

    void selectedRes()
    {
        QFETCH(int, mode);
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        Window w;
        Analyzer& a = *w.a;
        a.selectAnalysisMode(mode);
        // Whole words are compared, not parts of them: CorrTh does not trigger Corr, and NROI does
        // not trigger N.
        const QStringList s = setup.split(' ');
        if (s.contains("ShowZ"))
            a.ShowZ->setChecked(true);
        if (s.contains("row1"))
            a.lcfRefs[1]->Show->setChecked(true);
        if (s.contains("ratio"))
            a.SelRatio->setChecked(true);
        if (s.contains("ShowRest"))
            a.ShowRest->setChecked(true);
        if (s.contains("ShowDMuT"))
            a.ShowDMuT->setChecked(true);
        if (s.contains("ShowRatio"))
            a.ShowRatio->setChecked(true);
        if (s.contains("valid"))
            a.raDMutMap.valid = a.raRatioMap.valid = true;
        if (s.contains("Corr"))
            a.ShowElemsCorr->setChecked(true);
        if (s.contains("CorrTh"))
            a.ShowElemsCorrTh->setChecked(true);
        // The list is sorted by atomic number, so Cr becomes row 0 and Fe row 1, whatever the
        // order typed here.
        if (s.contains("rows"))
            a.setTargetElements("Fe Cr");
        if (s.contains("show1"))
            a.showElem("1");
        if (s.contains("NROI"))
            a.selectElemsImgType(8);
        if (s.contains("N"))
            a.selectElemsImgType(1);
        if (s.contains("ShowMap1"))
            a.ShowMap1->setChecked(true);
        if (s.contains("ShowMap2"))
            a.ShowMap2->setChecked(true);

        // Built after the setup, because the element rows exist only from then on. The size checks
        // keep the table from indexing an empty list in cases that set none.
        const QMap<QString, Analyzed2DRes*> maps{
            {"", nullptr},
            {"zansa", &a.zansaMap},
            {"raDMut", &a.raDMutMap},
            {"raRatio", &a.raRatioMap},
            {"cor", &a.elemsCorMap},
            {"corTh", &a.elemsCorThMap},
            {"sumUp", &a.sumUpMap},
            {"processed", &a.processedMap},
            {"map1", &a.eShiftMap1},
            {"map2", &a.eShiftMap2},
            {"row1 kind0", a.lcfRefs[1]->results[0]},
            {"row1 kind1", a.lcfRefs[1]->results[1]},
            {"elem0 map0", a.elems.size() > 0 ? &a.elems[0]->map0 : nullptr},
            {"elem1 mapNROI", a.elems.size() > 1 ? &a.elems[1]->mapNROI : nullptr},
            {"elem1 mapN", a.elems.size() > 1 ? &a.elems[1]->mapN : nullptr}};
        // Looking up an unknown key in a constant map gives a null pointer, so without this check
        // a mistyped key would pass as nothing selected.
        QVERIFY(maps.contains(expected));
        QCOMPARE(a.selectedRes(), maps[expected]);
        if (expected.startsWith("elem1"))
            QCOMPARE(a.elems[1]->Name->text(), QString("Fe-K"));
    }

    void changedSelectionSources()
    {
        Window w;
        QSignalSpy sel(w.a, &Analyzer::changedSelection);
        // One click is announced once, although an exclusive group changes two radios: the one
        // that goes on and the one that goes off.
        w->lcfRefs[1]->Show->click();
        QCOMPARE(sel.count(), 1);
        QCOMPARE(w->selectedRes(), w->lcfRefs[1]->results[0]);
        w->ShowMap1->click();
        QCOMPARE(sel.count(), 2);
        w->ShowElemsCorr->click();
        QCOMPARE(sel.count(), 3);
        w->selectElemsImgType(9); // no such radio: still announced
        QVERIFY(w->ShowElemsCorr->isChecked());
        QCOMPARE(sel.count(), 4);
        // Capturing, processing and changing the mode leave the announcement to the caller, so the
        // count stays at 4.
        w->captureAsMap1();
        w->processMaps();
        w->selectAnalysisMode(4);
        QCOMPARE(sel.count(), 4);
    }

    // Typing a maximum sets it on every edge-jump-kind map, the ratio kind takes the
    // Ratio edits, and the correlation, sum-up and operand maps are not touched.
    void scales()
    {
        Window w;
        w->setTargetElements("Fe");
        // One map with values and others without any: the scale must be set on both kinds.
        fillMap(*w->lcfRefs[0]->results[0], 2, 2, 0.5);
        QSignalSpy sel(w.a, &Analyzer::changedSelection);
        w->DMutScaleMax->setText("2");
        w->RatioScaleMax->setText("3");
        // Ending the edit of one field reads the other scale fields as well: the 3 typed for the
        // ratio is applied although only the DMut field reports an end. All of it is announced
        // once.
        QMetaObject::invokeMethod(w->DMutScaleMax, "editingFinished");
        QCOMPARE(sel.count(), 1);
        for (Analyzed2DRes* m : {w->lcfRefs[0]->results[0], w->lcfRefs[3]->results[0],
                                 &w->zansaMap, &w->raDMutMap, &w->raRestMap,
                                 &w->elems[0]->map0, &w->elems[0]->mapNROI}) {
            QCOMPARE(m->scaleMax, 2.0);
            QCOMPARE(m->scaleMin, 0.0);
            QVERIFY(!m->fixedScale);
        }
        for (Analyzed2DRes* m : {w->lcfRefs[0]->results[1], &w->raRatioMap})
            QCOMPARE(m->scaleMax, 3.0);
        // The value -1e300 is the maximum a map starts with, so these maps were never given a
        // scale.
        for (Analyzed2DRes* m : {&w->elemsCorMap, &w->sumUpMap, &w->processedMap, &w->eShiftMap1})
            QCOMPARE(m->scaleMax, -1e300);

        // The policy takes the edits anew for the LCF and residual maps only.
        w->DMutScaleMax->setText("5");
        w->setFixedScale(true);
        QCOMPARE(sel.count(), 2);
        QVERIFY(w->zansaMap.fixedScale && w->elems[0]->mapDE.fixedScale);
        QVERIFY(!w->elemsCorMap.fixedScale);
        QCOMPARE(w->zansaMap.scaleMax, 5.0);
        QCOMPARE(w->elems[0]->mapDE.scaleMax, 2.0);

        // The setter writes the number into the field and applies it to the ratio maps in the same
        // call.
        w->setRatioScaleMin(-0.5);
        QCOMPARE(w->RatioScaleMin->text(), QString("-0.5"));
        QCOMPARE(w->raRatioMap.scaleMin, -0.5);
    }

    void capture()
    {
        Window w;
        // Nothing selected: nothing copied, the operand keeps its name.
        w->captureAsMap1();
        QVERIFY(!w->eShiftMap1.valid);
        // Even when nothing is captured the field is refreshed: it was empty at the start and now
        // shows the operand's own name.
        QCOMPARE(w->Map1Name->text(), QString("E-Shift Map 1"));

        fillMap(w->zansaMap, 3, 2, 4.0);
        w->ShowZ->setChecked(true);
        w->CaptureAsMap2->click();
        QCOMPARE(w->Map2Name->text(), QString("a2d Zansa"));
        QVERIFY(w->eShiftMap2.valid);
        // The last pixel of the 3 x 2 map, so a copy that stopped short would be noticed.
        QCOMPARE(w->eShiftMap2.valueAt(2, 1), 4.0);

        // Map 2 selected: capturing it into itself copies nothing.
        w->selectAnalysisMode(4);
        w->ShowMap2->setChecked(true);
        // Source and target are the same object here; a copy that cleared its target first would
        // lose the values.
        w->captureAsMap2();
        QCOMPARE(w->eShiftMap2.valueAt(2, 1), 4.0);
        w->captureAsMap1();
        // The name is copied along with the values: map 2 took its name from the Zansa map and now
        // passes it on to map 1.
        QCOMPARE(w->Map1Name->text(), QString("a2d Zansa"));
        QCOMPARE(w->eShiftMap1.valueAt(0, 0), 4.0);
    }

    void loadMapAsksTheMainWindow()
    {
        Window w;
        int asked = 0;
        // The map and the header are passed by reference and the connection is direct, so the
        // listener has filled both when the emit returns. The Analyzer then reads the header's
        // valid flag to learn whether loading worked.
        connect(w.a, &Analyzer::loadMap, this,
                [&](QString fname, Analyzed2DRes& map, EMPHeader& h) {
                    ++asked;
                    QVERIFY(!h.valid && h.width == 0);
                    QCOMPARE(&map, &w->eShiftMap1);
                    h.valid = fname.endsWith("good.emp");
                });
        // The dialog's signal is emitted by hand, so no dialog opens and the path need not exist.
        emit w->map1Dialog->fileSelected("/data/bad.emp");
        QCOMPARE(asked, 1);
        // A failed load empties the field, and a good one puts the path there; the other operand's
        // field is not touched.
        QVERIFY(w->Map1Name->text().isEmpty());
        emit w->map1Dialog->fileSelected("/data/good.emp");
        QCOMPARE(w->Map1Name->text(), QString("/data/good.emp"));
        QVERIFY(w->Map2Name->text().isEmpty());
    }

    // Map 1 is 4 x 3 with every value 1, map 2 is 3 x 3; two 3 x 3 blocks side by side
    // over a 5 x 3 area: the first inside both maps, the second holding one column of
    // map 1 and none of map 2.
    void mapArithmetic_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("v2");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        // Sums per block are combined. In the first, map 1 gives 9 and map 2 gives 9 * 2/3 = 6, so
        // the difference is 3. In the second, map 1 gives 3 from its one column and map 2 gives 0,
        // so it is 3 again.
        QTest::newRow("sub") << "sub" << 2.0 / 3 << 3.0 << 3.0;
        // 9 / 6 is 1.5. In the second block the divisor is 0, and the result is set to 1 instead
        // of infinity.
        QTest::newRow("div") << "div" << 2.0 / 3 << 1.5 << 1.0;
        // The mask keeps map 1's sum where map 2's sum is above zero, hence 9; a sum of 0, as in
        // the second block, gives 0.
        QTest::newRow("mask positive") << "mask" << 2.0 / 3 << 9.0 << 0.0;
        // Map 2 sums to 9 * -1/9 = -1 in the first block, which is not positive, so the mask
        // clears it.
        QTest::newRow("mask negative") << "mask" << -1.0 / 9 << 0.0 << 0.0;
        // 9 minus infinity is not finite and is stored as 0. The second block never touches map 2
        // and stays at 3.
        QTest::newRow("sub infinity") << "sub" << std::numeric_limits<double>::infinity()
                                      << 0.0 << 3.0;
    }

    void mapArithmetic()
    {
        QFETCH(QString, op);
        QFETCH(double, v2);
        QFETCH(double, first);
        QFETCH(double, second);
        Window w;
        int asked = 0;
        connect(w.a, &Analyzer::askAnalyzeCond, this, [&](AnalyzeCond& ac) {
            ++asked;
            // Half-widths of 1 make blocks of 3 x 3. The first covers columns 0 to 2; the second
            // would cover 3 to 5 and is cut to 3 and 4 by the area.
            ac.set(5, 3, 1, 1, QRectF(0, 0, 5, 3), -1, -1);
        });
        fillMap(w->eShiftMap1, 4, 3, 1.0);
        // The operands are checked before the area is asked for, so neither a question nor an
        // array results.
        w->processMaps(); // map 2 never filled: nothing happens
        QCOMPARE(asked, 0);
        QVERIFY(!w->processedMap.hasArrays());

        fillMap(w->eShiftMap2, 3, 3, v2);
        if (op == "div")
            w->ProcTypeDiv->setChecked(true);
        if (op == "mask")
            w->ProcTypeMask->setChecked(true);
        w->AskProcessMaps->click();
        QCOMPARE(asked, 1);
        const Analyzed2DRes& p = w->processedMap;
        QCOMPARE(p.area.W, 5);
        QVERIFY(p.valid);
        for (int y = 0; y < 3; ++y) {
            // Every pixel of a block gets the block's value. Adding 1 to both sides is needed
            // because the comparison of doubles is relative: near 0 it would reject even the
            // smallest rounding error.
            for (int x = 0; x < 3; ++x)
                QCOMPARE(p.valueAt(x, y) + 1, first + 1);
            for (int x = 3; x < 5; ++x)
                QCOMPARE(p.valueAt(x, y) + 1, second + 1);
        }
    }

    void elementList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("numbers");
        // Sorting exchanges places and does not keep the order of equal numbers: Cr at the end
        // trades places with Fe-K at the front, which puts Fe-K behind Fe-L3.
        QTest::newRow("same Z swaps") << "Fe-K Fe-L3 Cr" << true << "Cr-K Fe-L3 Fe-K" << "24 26 26";
        QTest::newRow("unsorted") << "Fe-K Fe-L3 Cr" << false << "Fe-K Fe-L3 Cr-K" << "26 26 24";
        // Commas and blanks both separate entries, and an entry without an edge gets K.
        QTest::newRow("comma and blank") << "Fe,Cr Ni-L3" << true << "Cr-K Fe-K Ni-L3" << "24 26 28";
        QTest::newRow("comma unsorted") << "Fe,Cr Ni-L3" << false << "Fe-K Cr-K Ni-L3" << "26 24 28";
        // An entry whose symbol is not known is left out and does not stop the others.
        QTest::newRow("unknown symbol") << "Xx Fe" << true << "Fe-K" << "26";
        // Symbols must match in case, so fe is unknown while Cu is found.
        QTest::newRow("case counts") << "fe Cu" << true << "Cu-K" << "29";
        // The symbol is what stands before the dash, here nothing, so no row is made.
        QTest::newRow("no symbol") << "-Fe" << true << "" << "";
        QTest::newRow("empty") << "" << true << "" << "";
        QTest::newRow("empty entries") << " ,, Fe ,Cu,  " << false << "Fe-K Cu-K" << "26 29";
        // The unknown edge stays in the name, and the row is kept.
        QTest::newRow("unknown edge") << "Fe-X" << true << "Fe-X" << "26";
    }

    void elementList()
    {
        QFETCH(QString, text);
        QFETCH(bool, sorted);
        QFETCH(QString, rows);
        QFETCH(QString, numbers);
        Window w;
        // Set before the list, so that the rows are built in the wanted order at once.
        w->setSortByANo(sorted);
        w->setTargetElements(text);
        QCOMPARE(names(w->elems), rows);
        QStringList no;
        for (int i = 0; i < w->elems.size(); ++i) {
            ElemCtrl* r = w->elems[i];
            no << r->No->text();
            // The ids follow the final order after sorting, not the order typed, so a checked id
            // can index the row list directly.
            QCOMPARE(w->mainTargetGroup->id(r->MainTarget), i);
            QCOMPARE(w->elemsShowGroup->id(r->Show), i);
            // After each rebuild the first row is both the main target and the one shown.
            QCOMPARE(r->MainTarget->isChecked(), i == 0);
            QCOMPARE(r->Show->isChecked(), i == 0);
            QCOMPARE(r->parentWidget(), w->AElemBaseFrame);
            QCOMPARE(r->map0.name, r->Name->text() + " Elem Ctrl 0");
            QCOMPARE(r->mapNROI.name, r->Name->text() + " Elem Ctrl NROI");
        }
        QCOMPARE(no.join(' '), numbers);
        QSignalSpy el(w.a, &Analyzer::analyzeSpectrumElems0);
        w->selectAnalysisMode(2);
        XafsSpectrum s = feoMu;
        w->analyzeSpectrum(s);
        QCOMPARE(el[0][1].value<QVector<ElemCtrlCond>>().size(), w->elems.size());
        // With no rows the groups exist but hold no checked button, and that gives -1.
        QCOMPARE(el[0][2].toInt(), w->elems.isEmpty() ? -1 : 0);
    }

    void edgeEnergies()
    {
        Window w;
        w->setTargetElements("Fe Pu Fe-X Ni-L3");
        QCOMPARE(names(w->elems), QString("Fe-K Fe-X Ni-L3 Pu-K"));
        QCOMPARE(w->elems[0]->Eng->text(), QString("7113.26"));
        QCOMPARE(w->elems[1]->Eng->text(), QString("7113.26")); // an unknown edge is K
        // The L3 edge is stored as the number 3.
        QCOMPARE(w->elems[2]->edge, 3);
        QCOMPARE(w->elems[3]->Eng->text(), QString("0")); // no edge record for Z 94
    }

    // The spectrum window marks the edges of the rows the Analyzer holds now.
    void spectrumWindowMarksTheRows()
    {
        Window w;
        w->setTargetElements("Cu Fe");
        // The spectrum window points at the Analyzer's own row list, so a rebuild reaches it
        // without a call. The markers are a snapshot of that list and have to be fetched anew
        // after each change.
        QVector<ElemMarker> m = elemMarkersOf(*w->view->elemMarkers);
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].name, QString("Fe-K"));
        QCOMPARE(m[0].energy, 7113.26);
        QCOMPARE(m[1].name, QString("Cu-K"));
        w->setTargetElements("Ni");
        m = elemMarkersOf(*w->view->elemMarkers);
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0].name, QString("Ni-K"));
    }

    // Typing the list and leaving the field rebuilds; old rows go with the event loop.
    void typedListRebuilds()
    {
        Window w;
        w->show();
        QTest::keyClicks(w->AElemNames, "Fe Cr");
        // Return ends the edit, and that triggers the rebuild; typing the letters alone does not
        // suffice.
        QTest::keyClick(w->AElemNames, Qt::Key_Return);
        QCOMPARE(names(w->elems), QString("Cr-K Fe-K"));
        // This pointer turns null when the row is destroyed, which makes the deletion visible
        // without touching the dead object.
        QPointer<ElemCtrl> old = w->elems[0];
        w->setTargetElements("Cu");
        QCOMPARE(names(w->elems), QString("Cu-K"));
        // Replaced rows wait for deferred deletion. No event loop is running at this point, so
        // that kind of event is delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
    }

    void rebuildRefusedDuringRun()
    {
        Window w;
        w->setTargetElements("Fe Cr");
        const QVector<ElemCtrl*> rows = w->elems;
        w->setContAccess(true);
        w->setTargetElements("Ni");
        // Pointers are compared, so rows rebuilt under the same names would not pass. The text
        // field goes on showing the list that is in force.
        QCOMPARE(w->elems, rows);
        QCOMPARE(w->AElemNames->text(), QString("Fe Cr"));
        w->setContAccess(false);
        w->setTargetElements("Ni");
        QCOMPARE(names(w->elems), QString("Ni-K"));
    }

    void elementSetters()
    {
        Window w;
        // Sorted, this gives Cr-K as row 0, Fe-K as row 1 and Ni-L3 as row 2; the numbers used
        // below refer to that order.
        w->setTargetElements("Fe,Cr Ni-L3");
        QSignalSpy sel(w.a, &Analyzer::changedSelection);
        w->setMainTarget("Ni-L3");
        QVERIFY(w->elems[2]->MainTarget->isChecked());
        QCOMPARE(sel.count(), 1);
        // A name is looked up first, and text that matches none is read as a number. Text that is
        // no number reads as 0, so it selects the first row.
        w->setMainTarget("Zn-K"); // no row, "Zn-K" reads as row 0
        QVERIFY(w->elems[0]->MainTarget->isChecked());
        w->setMainTarget("7"); // outside the list: nothing
        QVERIFY(w->elems[0]->MainTarget->isChecked());
        QCOMPARE(sel.count(), 2);
        // There is no row 9, yet the call is announced, unlike the main target set to 7 above.
        w->showElem("9");
        QCOMPARE(sel.count(), 3);
        // This setter takes a row number as text; the one for NoNeg, further down, accepts names
        // only and ignores "1".
        w->setElemUse("1", false);
        QVERIFY(!w->elems[1]->Use->isChecked());
        w->setElemNoNeg("Fe-K", false);
        QVERIFY(!w->elems[1]->NoNeg->isChecked());
        w->setElemNoNeg("1", true); // names only
        QVERIFY(!w->elems[1]->NoNeg->isChecked());
        w->setElemThDMut("Cr-K", 0.25);
        QCOMPARE(w->elems[0]->ThDMut->text(), QString("0.25"));
        w->setElemROI("Ni-L3", 850.5, 900);
        QCOMPARE(w->elems[2]->ROIs->text(), QString("850.5"));
        QCOMPARE(w->elems[2]->ROIe->text(), QString("900"));
        w->setAllPrePostDE(15);
        for (ElemCtrl* r : w->elems)
            QCOMPARE(r->PrePostDE->text(), QString("15"));
        w->selectElemsImgType(3);
        QVERIFY(w->ShowElemsCorrTh->isChecked());
    }

    void correlation_data()
    {
        QTest::addColumn<QVector<double>>("n");
        QTest::addColumn<QVector<double>>("std");
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("shown");
        QTest::newRow("same pattern") << QVector<double>{1, 0.5} << QVector<double>{1, 0.5} << true
                                      << "1";
        // The correlation is the sum of products over the product of the lengths, with no mean
        // taken off: 1 * 0 + 0.5 * 1 = 0.5, divided by sqrt(1.25) * 1, is 0.447214.
        QTest::newRow("other pattern") << QVector<double>{1, 0.5} << QVector<double>{0, 1} << true
                                       << "0.447214";
        // Without any row the sums are empty, and with a standard of zeros the length is 0. Both
        // would divide by zero and are shown as 0 instead.
        QTest::newRow("no row in use") << QVector<double>{1, 0.5} << QVector<double>{1, 0.5}
                                       << false << "0";
        QTest::newRow("zero standard") << QVector<double>{1, 0.5} << QVector<double>{0, 0} << true
                                       << "0";
    }

    // The rows' ratios come with an element answer; the correlation reaches its field
    // before the answer is announced.
    void correlation()
    {
        QFETCH(QVector<double>, n);
        QFETCH(QVector<double>, std);
        QFETCH(bool, use);
        QFETCH(QString, shown);
        Window w;
        w->setTargetElements("Fe Cr");
        for (int i = 0; i < 2; ++i) {
            w->elems[i]->StdRatio->setText(QString::number(std[i]));
            // The row takes over its standard only when the edit ends, and setText() alone does
            // not report that.
            QMetaObject::invokeMethod(w->elems[i]->StdRatio, "editingFinished");
            w->setElemUse(QString::number(i), use);
        }
        // No case here yields -1, so this value would reveal that the signal never came.
        double seen = -1;
        connect(w.a, &Analyzer::analyzeElemsFinished, this, [&] { seen = w->correlation; });
        ElemsResult res;
        res.dmut0 = res.mutPlus = res.mutMinus = res.dE = res.roi = res.nroi = {0.1, 0.2};
        res.dmutN = n;
        // Without the awaited id the result would be dropped as outdated.
        res.requestId = w->awaitedElems;
        w->analyzeSpectrumElemsFinished(res);
        QCOMPARE(w->ElemsCorrelation->text(), shown);
        QCOMPARE(QString::number(seen, 'g', 6), shown);
        QCOMPARE(w->elems[1]->Ratio->text(), QString::number(n[1], 'g', 6));
        QCOMPARE(w->elems[1]->ratio, n[1]);
    }

    void correlationColours()
    {
        Window w;
        QVERIFY(w->ElemsCorrelation->styleSheet().isEmpty());
        // The colour changes only when the threshold is crossed. Starting below it and staying
        // there is no crossing, so no style is set.
        w->setCorrelation(0.5); // below from the start: the form's own look stays
        QVERIFY(w->ElemsCorrelation->styleSheet().isEmpty());
        w->setCorrelation(1.0);
        QCOMPARE(w->ElemsCorrelation->styleSheet(), QString("background-color: rgb(211, 255, 241);"));
        QVERIFY(w->corAbove);
        w->setCorrelation(0.9995);
        QCOMPARE(w->ElemsCorrelation->styleSheet(), QString("background-color: rgb(211, 255, 241);"));
        w->setCorrelation(0.999); // at the threshold is not above it
        QCOMPARE(w->ElemsCorrelation->styleSheet(), QString("background-color: rgb(176, 192, 192);"));
        QCOMPARE(w->ElemsCorrelation->text(), QString("0.999"));
        w->setCorrelation(0.2);
        QCOMPARE(w->ElemsCorrelation->styleSheet(), QString("background-color: rgb(176, 192, 192);"));
        QVERIFY(!w->corAbove);

        w->CorTh->setText("0.95000");
        // Ending the edit also rewrites the field in its short form, so 0.95000 becomes 0.95.
        QMetaObject::invokeMethod(w->CorTh, "editingFinished");
        QCOMPARE(w->corTh, 0.95);
        QCOMPARE(w->CorTh->text(), QString("0.95"));
        // 0.96 lies under the old threshold of 0.999 but above the new 0.95, so the colour shows
        // which of them is in force.
        w->setCorrelation(0.96);
        QCOMPARE(w->ElemsCorrelation->styleSheet(), QString("background-color: rgb(211, 255, 241);"));
    }

    // Values that are no number reach neither the rows nor the kept record; answers
    // shorter than the list fill the rows they have.
    void elementAnswerApplied()
    {
        Window w;
        w->setTargetElements("Fe Cr Ni");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        ElemsResult res;
        // Two values for three rows. The rows are sorted as Cr, Fe, Ni, so Ni is the one without
        // an entry.
        res.dmut0 = {0.2, 0.0};
        res.dmutN = {inf, nan};
        res.mutPlus = {1.5, 1};
        res.mutMinus = {1.25, 1};
        res.dE = {2.5, 0};
        // Only values that are not finite become 0. A -1 is an ordinary number here and is kept.
        res.roi = {nan, -1};
        res.nroi = {0.125, -1};
        res.requestId = w->awaitedElems;
        QSignalSpy done(w.a, &Analyzer::analyzeElemsFinished);
        w->analyzeSpectrumElemsFinished(res);
        QCOMPARE(done.count(), 1);
        QCOMPARE(w->elemsResult.dmutN, QVector<double>({0, 0}));
        QCOMPARE(w->elemsResult.roi, QVector<double>({0, -1}));
        ElemCtrl* cr = w->elems[0];
        QCOMPARE(cr->DMuT->text(), QString("0.2"));
        QCOMPARE(cr->Ratio->text(), QString("0"));
        QCOMPARE(cr->muPlus, 1.5);
        QCOMPARE(cr->muMinus, 1.25);
        QCOMPARE(cr->DE->text(), QString("2.5"));
        QCOMPARE(cr->ROI->text(), QString("0"));
        QCOMPARE(cr->NROI->text(), QString("0.125"));
        QCOMPARE(w->elems[2]->DMuT->text(), QString("0.0")); // no entry for the third row
        // N (0, 0, 1) of the rows in use against the standard (1, 1, 1).
        QCOMPARE(w->correlation, 1 / std::sqrt(3.0));
    }

    // Three one-pixel blocks: the same pattern as the standard, another pattern, and
    // no signal at all (empty sums give 0, as does a ratio that is no number).
    void correlationMap()
    {
        Window w;
        w->setTargetElements("Fe Cr"); // rows Cr-K, Fe-K
        AnalyzeCond ac;
        ac.set(4, 1, 0, 0, QRectF(0, 0, 4, 1), -1, -1);
        // The correlation maps are sized first, with the same area as the rows' maps, since the
        // calculation fills them pixel by pixel.
        w->elemsCorMap.reset(ac);
        w->elemsCorThMap.reset(ac);
        const double inf = std::numeric_limits<double>::infinity();
        // Against a standard of 0.5 for Cr and 1 for Fe, pixel 0 matches exactly, pixel 1 gives 1
        // / sqrt(1.25), about 0.894, and pixel 2 has no signal. In pixel 3 the infinite ratio
        // makes the quotient no number, which is stored as 0.
        const double cr[] = {0.5, 0, 0, inf};
        const double fe[] = {1, 1, 0, 1};
        w->elems[0]->mapN.reset(ac);
        w->elems[1]->mapN.reset(ac);
        for (int x = 0; x < 4; ++x) {
            w->elems[0]->mapN.data[x] = cr[x];
            w->elems[1]->mapN.data[x] = fe[x];
        }
        w->elems[0]->StdRatio->setText("0.5");
        QMetaObject::invokeMethod(w->elems[0]->StdRatio, "editingFinished");
        w->CorTh->setText("0.95");
        QSignalSpy sel(w.a, &Analyzer::changedSelection);
        // A new threshold computes both correlation maps again, announces this once and leaves the
        // progress at 100.00.
        QMetaObject::invokeMethod(w->CorTh, "editingFinished");
        QCOMPARE(sel.count(), 1);
        QCOMPARE(w->ElemsProgress->text(), QString("100.00"));
        QCOMPARE(w->elemsCorMap.valueAt(0, 0), 1.0);
        QCOMPARE(w->elemsCorMap.valueAt(1, 0), 1 / std::sqrt(1.25));
        QCOMPARE(w->elemsCorMap.valueAt(2, 0), 0.0);
        QCOMPARE(w->elemsCorMap.valueAt(3, 0), 0.0);
        // With a threshold of 0.95 the first pixel's 1 stays, and the second pixel's 0.894 is cut
        // to 0.
        QCOMPARE(w->elemsCorThMap.valueAt(0, 0), 1.0);
        QCOMPARE(w->elemsCorThMap.valueAt(1, 0), 0.0);
        QVERIFY(w->elemsCorMap.valid);
    }

    // The worker thread stops with its Analyzer, and the spectrum window that stays
    // keeps nothing of it and still paints.
    void destructorStopsWorkerAndLeavesView()
    {
        auto* a = new Analyzer();
        // Fetched before the deletion, as the view can be reached only through the Analyzer.
        XafsView* view = a->view;
        a->setTargetElements("Fe");
        // Written in the worker thread and read in this one, hence atomic.
        std::atomic<bool> stopped{false};
        // A direct connection runs the function in the finishing thread itself. A queued one would
        // wait for an event loop that does not run here, and the flag would still be false when it
        // is checked.
        connect(a->procThread, &QThread::finished, a->procThread, [&] { stopped = true; },
                Qt::DirectConnection);
        a->show();
        delete a;
        // True right after the deletion only if the destructor waits for the thread to end instead
        // of merely asking it to stop.
        QVERIFY(stopped);
        QVERIFY(view->others.isEmpty());
        // Besides the list of further spectra, the view must also drop the Analyzer's curves from
        // this one; two entries remain.
        QCOMPARE(view->allSpectra.size(), 2);
        QCOMPARE(view->elemMarkers, nullptr);
        // Grabbing forces a paint, which would read any pointer into the deleted Analyzer that was
        // left behind.
        QVERIFY(!view->grab().isNull());
        delete view;
    }
};

// Creates the application object that widgets need before running the tests. The generated include
// below belongs here because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestAnalyzer)
#include "tst_Analyzer.moc"
