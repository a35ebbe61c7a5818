/*
 * Feeds batch lines to a real main window and compares the widgets, answers and log lines they
 * leave. Lines that answer at once go straight into execCmdSlot through linesSet() or exec(),
 * while loads and area runs go through runScript(), which involves the dispatcher's own thread and
 * waits until sent and answered lines balance. The data tables name a widget by a path that
 * state() turns into text. One Body serves the whole test, and QtTest runs the cases in
 * declaration order, so what a case leaves behind is the ground for later ones:
 * everyCommandCarriedOut() needs an empty I1 stack, viewStack() fills it, runsWithoutImages()
 * empties it again. Moving a case can therefore break others.
 */
#include "app/BatchExecutor.h"
#include "app/Body.h"

#include "analysis/AElemsConds.h"
#include "analysis/Analyzer.h"
#include "analysis/CalibCtrl.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "app/EOFSetup.h"
#include "app/SaveDataCfg.h"
#include "app/SelectDataFiles.h"
#include "batch/BatchCtrl.h"
#include "batch/BatchDispatcher.h"
#include "batch/CmdName.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "widgets/ColorBar.h"
#include "widgets/ImgDispA.h"
#include "widgets/XafsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The batch executor on the real main window, through its execCmdSlot: the setters of
// the data input and the energies, the answers (at once, at the end of a load the line
// started, never for quit), the error lines, the commands this build does not carry
// out, and whole scripts through the real interpreter.
class TestBatchExecutor : public QObject {
    Q_OBJECT

    Body* body = nullptr;
    // Serves as data root, batch root and current directory, so relative names in commands resolve
    // here too. It is removed with the test object, after cleanupTestCase() has deleted the
    // window.
    QTemporaryDir dir;
    // Filled by recordStacks() with one entry per line sent, such as "load_I1_files 2/3" for two
    // I1 images and three I0 images.
    QStringList seen;

    // Writes a uniform 4 x 3 image of 16-bit pixels. The areas and picture sizes expected further
    // down, such as "0 0 4 3", follow from this size.
    static bool writeImage(const QString& name, quint16 value)
    {
        QVector<quint16> px(4 * 3, value);
        return TiffWriter().write(name, 4, 3, px.constData());
    }

    // Gives x, y, width and height, not two corners: the region command's corners 1 0 and 3 2 read
    // back as "1 0 2 2".
    static QString rectText(const QRectF& r)
    {
        return QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // The state of a widget as text: a line edit's text, a check box's or radio's
    // "1"/"0", a combo box's current index, "visible" a window's visibility. "I1/x" and
    // "I0/x" are picker widgets, "E1/x" and "E0/x" widgets of their energy windows,
    // "X/x" the spectrum window's, "C/x" the calibration window's, "S/x" the save
    // options', "A/x" the Analyzer's, "AV/x" its spectrum window's, "AE/x" its
    // background values', "R<i>/x" its reference row i's, "EL<i>/x" its element row
    // i's, anything else the main window's; "View/..." are the image view's and the
    // colour bar's own values, "A/elems" the element rows' names, "A/corTh" the
    // correlation threshold.
    QString state(const QString& path)
    {
        // Only the first slash separates: the part before it picks the window or row, and
        // everything after it is the name looked up there.
        const QString where = path.section('/', 0, 0);
        const QString name = path.section('/', 1);
        if (where == "View") {
            if (name == "selectedArea")
                return body->dispA->areaSelected ? rectText(body->dispA->selectedArea) : "none";
            if (name == "viewW")
                return rectText(body->dispA->viewW);
            if (name == "cbar")
                return QString("%1 %2").arg(body->CBar->rmin).arg(body->CBar->rmax);
            // Looks the shown image up by pointer in the I1 stack, so the result is its zero-based
            // position, or -1 when the view shows something that is not an I1 image.
            if (name == "shown")
                return QString::number(body->i1Data.indexOf(body->dispA->tiffData));
        }
        Analyzer* a = body->analyzer;
        if (path == "A/elems") {
            QStringList names;
            for (ElemCtrl* e : a->elems)
                names << e->Name->text();
            return names.join(' ');
        }
        if (path == "A/corTh")
            return QString::number(a->corTh);
        // The numbered prefixes are handled first: "R2" gives row 2 and "EL1" element row 1. "E1"
        // and "E0" do not start with "EL", so they pass on to the chain below, and a prefix that
        // matches nothing there keeps the main window as root.
        QWidget* root = body;
        if (where.startsWith("R"))
            root = a->lcfRefs.value(where.mid(1).toInt());
        else if (where.startsWith("EL"))
            root = a->elems.value(where.mid(2).toInt());
        // value() gives null for an index past the rows. Returning a text makes the comparison
        // fail with the path in its message, where going on would dereference null.
        if (!root)
            return "no row " + path;
        if (where == "I1")
            root = body->SelectI1Files;
        else if (where == "I0")
            root = body->SelectI0Files;
        else if (where == "E1")
            root = body->SelectI1Files->eofSetup;
        else if (where == "E0")
            root = body->SelectI0Files->eofSetup;
        else if (where == "X")
            root = body->xafsView;
        else if (where == "C")
            root = body->calibCtrl;
        else if (where == "S")
            root = body->saveDataCfg;
        else if (where == "A")
            root = a;
        else if (where == "AV")
            root = a->view;
        else if (where == "AE")
            root = a->AElemsCds;
        // Has to come before the lookup by name, because "visible" asks about the root window
        // itself and not about a child widget.
        if (name == "visible")
            return root->isVisible() ? "1" : "0";
        // findChild() searches all descendants by object name, so a widget nested in group boxes
        // is found without spelling out its parents. The name must match the objectName exactly.
        QWidget* w = root->findChild<QWidget*>(name);
        if (!w)
            return "no widget " + path;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        // Check boxes and radio buttons are both QAbstractButton, so one branch reads either kind.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->isChecked() ? "1" : "0";
        if (auto* c = qobject_cast<QComboBox*>(w))
            return QString::number(c->currentIndex());
        // What is none of the kinds above, such as the TiffCfg entry of the save options, is
        // reported by its enabled flag.
        return QString("enabled %1").arg(w->isEnabled() ? 1 : 0);
    }

    static QString refSpectrum() { return QString(KV_FIXTURES) + "/spectra/FeO-two-column.dat"; }

    // Builds by hand the CmdLine that execCmdSlot takes, so a single line can be run without the
    // batch window or the dispatcher's thread.
    static CmdLine parsed(const QString& text)
    {
        CmdLine c;
        c.rawLine = text;
        c.parse(text);
        return c;
    }

    // The picker settings that earlier cases changed, back to plain loads.
    static QString plainLoads()
    {
        // The pattern takes four or five digits, an underscore and four more digits, so
        // x_08980_1234.tif yields the energy 8980.1234 with a factor of 1. The text ends with a
        // newline, so callers can append their own commands directly. The I0 energy source is not
        // touched here.
        return "cut_f_i1 0\ncut_l_i1 0\nskip_i1 1\ncut_f_i0 0\ncut_l_i0 0\nskip_i0 1\n"
               "set_i1_energy_pattern (\\d|)\\d\\d\\d\\d_\\d\\d\\d\\d\neng_by_name_factor_i1 1\n"
               "eng_by_name_i1\nshow_latest_i1 0\nshow_latest_i0 0\n";
    }

    // Runs a script through the batch window and the interpreter to its end: its last
    // line, an ":echo done", has been logged and answered, and nothing is in flight.
    bool runScript(const QString& script)
    {
        // The script has come to rest when both counts agree. Both are changed on the test's
        // thread only, so they need no lock.
        int sent = 0, answered = 0;
        // The signal comes from the dispatcher's thread. With this object as context and a queued
        // connection, the counting runs in the test's event loop instead of in that thread.
        auto s = connect(body->batchDispatcher, &BatchDispatcher::execCmdSig, this,
                         [&sent] { ++sent; }, Qt::QueuedConnection);
        auto a = connect(body, &Body::finishBatchExec, this, [&answered] { ++answered; });
        body->batchCtrl->clearLog();
        body->batchCtrl->BatchCmds->setPlainText(script + "\n:echo done\n:end\n");
        body->batchCtrl->execBatchSlot();
        // The counts also agree for a moment between two lines, and before the first one (0 and
        // 0). So the log must end with the echo text and at least one line must have been sent as
        // well. After 30 seconds without this the result is false.
        const bool done = QTest::qWaitFor([&] {
            return body->batchCtrl->BatchLogs->toPlainText().endsWith("echo done") && sent > 0
                && sent == answered;
        }, 30000);
        // The answer to the echo line leads only to ":end", which sends nothing.
        QMetaObject::invokeMethod(body->batchDispatcher, [] {}, Qt::BlockingQueuedConnection);
        // The blocking call returned only after the dispatcher had worked through what was queued
        // for it, and this delivers what it posted back. A line sent late is thereby counted
        // before the final comparison of sent and answered.
        QCoreApplication::sendPostedEvents();
        // Both lambdas hold references to local counters, so they must be disconnected before the
        // function returns, on a timeout too. That is why a failed wait is kept in done instead of
        // returning early.
        disconnect(s);
        disconnect(a);
        return done && sent == answered;
    }

    // Lets both loaders end every request sent so far and their ends arrive: a call
    // through a loader's thread comes back only after the requests queued before it.
    void settleLoads()
    {
        // The blocking call requires each loader to live in a thread other than the test's; a
        // blocking queued call into the caller's own thread would deadlock.
        for (QObject* loader : {static_cast<QObject*>(body->loadI1), static_cast<QObject*>(body->loadI0)})
            QMetaObject::invokeMethod(loader, [] {}, Qt::BlockingQueuedConnection);
        // The loaders' end signals are by now posted to this thread but not yet handled. Without
        // this the stacks would still show their state before the load.
        QCoreApplication::sendPostedEvents();
    }

    // Runs the lines of a table row one by one and compares the state they leave; each
    // line is answered once.
    void linesSet()
    {
        // The rows run against the shared window. "%F" stands for the fixture spectrum in both the
        // lines and the expected text, so a table can name the file without knowing its path.
        QFETCH(QString, lines);
        QFETCH(QString, widget);
        QFETCH(QString, expected);
        QSignalSpy answers(body, &Body::finishBatchExec);
        const QStringList list = lines.split('\n');
        // No event loop turns between these calls and the count below, so an answer given later
        // than the return of execCmdSlot would be missed and fail the row. Lines that start a load
        // or a run therefore do not belong in these tables.
        for (const QString& line : list)
            body->execCmdSlot(parsed(QString(line).replace("%F", refSpectrum())), false);
        QCOMPARE(state(widget), QString(expected).replace("%F", refSpectrum()));
        QCOMPARE(answers.count(), list.size());
    }

    // One line through the executor, with its answer counted and its log lines returned.
    QString exec(const QString& line)
    {
        // Returns the log text, which is empty when the line went through without a report. With
        // any number of answers but one it returns, for example, "2 answers" instead, so the
        // caller's comparison with the expected log fails and shows the count. The log is cleared
        // first, so only this line's output is returned.
        QSignalSpy answers(body, &Body::finishBatchExec);
        body->batchCtrl->clearLog();
        body->execCmdSlot(parsed(line), false);
        if (answers.count() != 1)
            return QString("%1 answers").arg(answers.count());
        return body->batchCtrl->BatchLogs->toPlainText();
    }

private slots:
    // Sits among the slots so that it can be connected, and takes parameters, which keeps QtTest
    // from running it as a test case.
    void recordStacks(CmdLine cmd, bool)
    {
        seen << QString("%1 %2/%3").arg(cmd.command).arg(body->i1Data.size()).arg(body->i0Data.size());
    }

    void initTestCase()
    {
        // Globals, roots and the current directory are set before the window is built, so whatever
        // its constructor reads from them is already the test's own.
        initGlobals();
        dataRoot = batchRoot = dir.path();
        // Whatever a command writes by a relative name lands in the test's own directory.
        QDir::setCurrent(dir.path());
        body = new Body;
    }
    void cleanupTestCase() { delete body; }

    void batchSetup()
    {
        // The dispatcher has to live in the batch thread: runScript() makes blocking calls into it
        // and would deadlock if it shared the test's thread.
        QVERIFY(body->batchThread->isRunning());
        QCOMPARE(body->batchDispatcher->thread(), body->batchThread);
        QCOMPARE(body->batchCtrl->dispatcher, body->batchDispatcher);
        QVERIFY(body->batchCtrl->parent() == nullptr);
        QVERIFY(!body->batchCtrl->isVisible());
        body->show();
        // The click below is sent to a shown window, so the case waits until the window system has
        // exposed it. The main window stays shown for the later cases, while the batch window is
        // hidden again.
        QVERIFY(QTest::qWaitForWindowExposed(body));
        QTest::mouseClick(body->BatchCtrlB, Qt::LeftButton);
        QVERIFY(body->batchCtrl->isVisible());
        body->batchCtrl->hide();
    }

    void setters_data()
    {
        // Settings persist from row to row, so a row claiming that something is cleared or left
        // alone first sets it: "show_latest_i1 1" before "show_latest_i1 2" shows that 2 really
        // clears the box.
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set_i1_energy_pattern") << "set_i1_energy_pattern a(b)c" << "E1/Pattern" << "a(b)c";
        QTest::newRow("set_i0_energy_pattern") << "set_i0_energy_pattern \\d+" << "E0/Pattern" << "\\d+";
        QTest::newRow("eng_by_name_reg_exp_i1, quoted")
            << "eng_by_name_reg_exp_i1 \"\\d eV\"" << "E1/Pattern" << "\\d eV";
        QTest::newRow("eng_by_name_reg_exp_i0") << "eng_by_name_reg_exp_i0 p0" << "E0/Pattern" << "p0";
        // An argument that is not a number, or a missing one as in the skip_i0 row, sets the field
        // to 0; it does not keep the previous value or report an error.
        QTest::newRow("cut_f_i1 not a number") << "cut_f_i1 abc" << "I1/CutFirst" << "0";
        QTest::newRow("cut_f_i0") << "cut_f_i0 3" << "I0/CutFirst" << "3";
        QTest::newRow("cut_l_i1") << "cut_l_i1 -2" << "I1/CutLast" << "-2";
        QTest::newRow("cut_l_i0") << "cut_l_i0 4" << "I0/CutLast" << "4";
        QTest::newRow("skip_i1") << "skip_i1 2" << "I1/Skip" << "2";
        QTest::newRow("skip_i0 missing argument") << "skip_i0" << "I0/Skip" << "0";
        QTest::newRow("show_latest_i1 2 clears") << "show_latest_i1 1\nshow_latest_i1 2" << "I1/ShowLatest" << "0";
        QTest::newRow("show_latest_i0 1 sets") << "show_latest_i0 0\nshow_latest_i0 1" << "I0/ShowLatest" << "1";
        QTest::newRow("eng_by_name_i1") << "eng_by_calc_i1 1\neng_by_name_i1" << "E1/FromFileName" << "1";
        QTest::newRow("eng_by_name_i0") << "eng_by_calc_i0 1\neng_by_name_i0" << "E0/FromFileName" << "1";
        QTest::newRow("eng_by_name_factor_i1") << "eng_by_name_factor_i1 1000.5" << "E1/Factor" << "1000.5";
        // Numbers are written with six significant digits, so 1.23456789 becomes 1.23457. The
        // factor 1000.5 above has fewer digits and shows unchanged.
        QTest::newRow("eng_by_name_factor_i0 g6") << "eng_by_name_factor_i0 1.23456789" << "E0/Factor" << "1.23457";
        QTest::newRow("eng_by_calc_i1") << "eng_by_calc_i1 1" << "E1/FromFileNum" << "1";
        // 0 does not uncheck the source: it stays until another source is chosen.
        QTest::newRow("eng_by_calc_i0 0 leaves the radio")
            << "eng_by_calc_i0 1\neng_by_calc_i0 0" << "E0/FromFileNum" << "1";
        // End is base + number x delta: 8000 + 1000 x 2 = 10000. Setting the delta recomputes End,
        // and the display unit is set first so that the figures do not depend on the unit an
        // earlier row left.
        QTest::newRow("eng_calc_delta_i1 keeps End")
            << "eng_calc_disp_unit_i1 0\neng_calc_base_i1 8000\neng_calc_num_i1 1000\neng_calc_delta_i1 2"
            << "E1/End" << "10000";
        // Here End is the given value and Delta follows: (9000 - 8000) / 1000 = 1.
        QTest::newRow("eng_calc_end_i0 keeps Delta")
            << "eng_calc_base_i0 8000\neng_calc_num_i0 1000\neng_calc_end_i0 9000" << "E0/Delta" << "1";
        // A changed base moves End and leaves the delta: 100 + 10 x 0.5 = 105.
        QTest::newRow("eng_calc_base_i0 keeps End")
            << "eng_calc_num_i0 10\neng_calc_delta_i0 0.5\neng_calc_base_i0 100" << "E0/End" << "105";
        // A changed number keeps base and End and recomputes Delta: (100 - 0) / 4 = 25.
        QTest::newRow("eng_calc_num_i1 keeps Delta")
            << "eng_calc_base_i1 0\neng_calc_end_i1 100\neng_calc_num_i1 4" << "E1/Delta" << "25";
        QTest::newRow("eng_calc_even_in_eng_i1") << "eng_calc_even_in_eng_i1 1" << "E1/EvenInEnergy" << "1";
        QTest::newRow("eng_calc_even_in_eng_i0") << "eng_calc_even_in_eng_i0 1" << "E0/EvenInEnergy" << "1";
        QTest::newRow("eng_calc_even_in_deg_i1") << "eng_calc_even_in_deg_i1 1" << "E1/EvenInAngle" << "1";
        QTest::newRow("eng_calc_even_in_deg_i0") << "eng_calc_even_in_deg_i0 1" << "E0/EvenInAngle" << "1";
        QTest::newRow("eng_calc_disp_unit_i0") << "eng_calc_disp_unit_i0 2" << "E0/DisplayUnit" << "2";
        // The index is checked on both sides: 3 and -1 leave the unit chosen by the line before,
        // while 2 is accepted in the row above.
        QTest::newRow("eng_calc_disp_unit_i1 beyond the units")
            << "eng_calc_disp_unit_i1 1\neng_calc_disp_unit_i1 3" << "E1/DisplayUnit" << "1";
        QTest::newRow("eng_calc_disp_unit_i1 below 0")
            << "eng_calc_disp_unit_i1 2\neng_calc_disp_unit_i1 -1" << "E1/DisplayUnit" << "2";
        // With no file given the path field is emptied, yet the energy source is not switched, as
        // the next row shows with the calculated source still checked.
        QTest::newRow("eng_by_ref_i1 without a file: path emptied")
            << "eng_by_ref_i1" << "E1/RefFilePath" << "";
        QTest::newRow("eng_by_ref_i1 without a file: source kept")
            << "eng_by_calc_i1 1\neng_by_ref_i1" << "E1/FromFileNum" << "1";
        QTest::newRow("set_fluo_type") << "set_fluo_type 1" << "Body/FluoType" << "1";
        QTest::newRow("set_fluo_type yes clears") << "set_fluo_type 1\nset_fluo_type yes" << "Body/FluoType" << "0";
        QTest::newRow("set_band_w") << "set_band_w 7" << "Body/HWidth" << "7";
        QTest::newRow("set_band_h not a number") << "set_band_h x" << "Body/VWidth" << "0";
        QTest::newRow("any case") << "CUT_F_I1 9" << "I1/CutFirst" << "9";
    }
    void setters() { linesSet(); }

    void referenceFile()
    {
        const QString name = dir.filePath("ref.txt");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The heading gives no energy, so the three lines yield two values, and the first angle,
        // 14.3081, comes out within 0.1 of 8000.
        f.write("angles\n14.3081\n12.6900\n");
        f.close();
        QSignalSpy answers(body, &Body::finishBatchExec);
        body->execCmdSlot(parsed("eng_by_ref_i0 " + name), false);
        QCOMPARE(answers.count(), 1);
        EOFSetup* e = body->SelectI0Files->eofSetup;
        QVERIFY(e->FromRefFile->isChecked());
        QCOMPARE(e->RefFilePath->text(), name);
        QCOMPARE(e->refEnergies.size(), 2);
        QVERIFY(qAbs(e->refEnergies.at(0) - 8000) < 0.1);
        // A file that cannot be read leaves the path and the energies of the one before.
        body->execCmdSlot(parsed("eng_by_ref_i0 " + dir.filePath("missing.txt")), false);
        QCOMPARE(e->RefFilePath->text(), name);
        QCOMPARE(e->refEnergies.size(), 2);
        // Puts the I0 energies back to the file name, so later cases do not go on with this
        // reference file.
        body->execCmdSlot(parsed("eng_by_name_i0"), false);
    }

    // Only acknowledged, or reported in the batch log and on standard error: one answer
    // each.
    void otherLines()
    {
        QSignalSpy answers(body, &Body::finishBatchExec);
        QSignalSpy closing(body, &Body::finishing);
        body->batchCtrl->clearLog();
        // The flag true marks the line as lying inside a rem block: it is answered so that the
        // script can move on, although it is not to be carried out.
        body->execCmdSlot(parsed("clear_I1_files"), true); // inside a rem block
        body->execCmdSlot(parsed(":for i $i 1 2"), false);
        body->execCmdSlot(parsed(":NEXT i"), false);
        body->execCmdSlot(parsed(":echo x"), false);
        body->execCmdSlot(parsed(":rem_end"), false);
        // An announced message has to appear with exactly this text, or QtTest fails the case. It
        // must be announced before the line that writes it, though other lines may run in between,
        // as the Save_Image message below shows.
        QTest::ignoreMessage(QtWarningMsg, "Err: bogus 1 ");
        body->execCmdSlot(parsed("bogus 1 # comment"), false);
        QTest::ignoreMessage(QtWarningMsg, "Err:    ");
        body->execCmdSlot(parsed("   "), false);
        QTest::ignoreMessage(QtWarningMsg, "Err: Save_Image: no file name given");
        // The command word stands inside quotes together with a 5, and a 6 follows. The field must
        // end at 6, which is checked below.
        body->execCmdSlot(parsed("\"cut_f_i1 5\" 6"), false);
        body->execCmdSlot(parsed("Save_Image"), false);
        // Nine lines were handed over, so nine answers are due, the unknown, the blank and the
        // refused line included; a missing one would leave a script waiting for good.
        QCOMPARE(answers.count(), 9);
        QCOMPARE(state("I1/CutFirst"), QString("6"));
        // The comment is cut from the reported line but the blank before it stays, and the blank
        // line is reported with its three spaces.
        QCOMPARE(body->batchCtrl->BatchLogs->toPlainText(),
                 QString("Err: bogus 1 \nErr:    \nErr: Save_Image: no file name given\n"));
        QCOMPARE(closing.count(), 0);

        // quit closes the program and never answers.
        body->execCmdSlot(parsed("Quit"), false);
        QCOMPARE(closing.count(), 1);
        QCOMPARE(answers.count(), 9);
    }

    // Every command of the views, saving, the Analyzer, the calibration and the save
    // options does its work: none is answered with the line of a command not carried
    // out, whatever its arguments, and each is answered once. (No I1 image is loaded
    // yet, so the runs start nothing and answer at once.)
    void everyCommandCarriedOut_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("args");
        // A command's code is also its index in CmdNames. Walking the codes from SelectDispImage
        // up to, but not including, Quit gives a command added between them its two rows without a
        // change here.
        for (int code = int(BatchCmd::SelectDispImage); code < int(BatchCmd::Quit); ++code) {
            const QString word = CmdNames.at(code).name;
            QTest::newRow(qPrintable(word + " none")) << code << QString();
            QTest::newRow(qPrintable(word + " words")) << code << QString("x y z w v");
        }
    }
    void everyCommandCarriedOut()
    {
        QFETCH(int, code);
        QFETCH(QString, args);
        // With images loaded, the run commands would answer at the end of the run and not at once,
        // and the count below would fail. The case therefore has to stay ahead of those that load
        // images.
        QVERIFY(body->i1Data.isEmpty());
        const QString word = CmdNames.at(code).name;
        QSignalSpy answers(body, &Body::finishBatchExec);
        QSignalSpy closing(body, &Body::finishing);
        body->batchCtrl->clearLog();
        // The word is sent in capitals, so the same rows also show that commands are recognised in
        // any case.
        body->execCmdSlot(parsed(word.toUpper() + " " + args), false);
        QVERIFY2(!body->batchCtrl->BatchLogs->toPlainText().contains("not carried out"),
                 qPrintable(body->batchCtrl->BatchLogs->toPlainText()));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(closing.count(), 0);
        // Windows that commands showed go again, as the user would close them.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != body)
                w->hide();
    }

    void areas_data()
    {
        // Codes and areas travel through the table as plain ints, which saves registering both
        // enums as meta-types for addColumn and QFETCH.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("area");
        using A = BatchExecutor::Area;
        // The last three rows give codes that are no command, two of them cast from bare integers;
        // areaOf() has to sort these under NotACommand too.
        const QVector<QPair<BatchCmd, A>> rows = {
            {BatchCmd::ClearI1Files, A::DataInput}, {BatchCmd::SetBandH, A::DataInput},
            {BatchCmd::SelectDispImage, A::Views}, {BatchCmd::SaveImage, A::Saving},
            {BatchCmd::SaveDataAsTiff, A::Saving}, {BatchCmd::MovePosition, A::Views},
            {BatchCmd::SaveSpectra, A::Saving}, {BatchCmd::CbarSetRange, A::Views},
            {BatchCmd::XafsViewEnerugyCorrection, A::Views},
            {BatchCmd::AnalyzerShowWindow, A::Analyzer}, {BatchCmd::AnalyzerExecElems, A::Analyzer},
            {BatchCmd::CalibShowWindow, A::Calibration}, {BatchCmd::CalibSaveMap, A::Calibration},
            {BatchCmd::SaveDataCfgShowWindow, A::SaveOptions},
            {BatchCmd::SaveDataCfgTextAsVals, A::SaveOptions}, {BatchCmd::Quit, A::Quit},
            {BatchCmd::NotFound, A::NotACommand}, {BatchCmd(-1), A::NotACommand},
            {BatchCmd(115), A::NotACommand},
        };
        for (const auto& r : rows)
            QTest::newRow(qPrintable(QString::number(int(r.first)))) << int(r.first) << int(r.second);
    }
    void areas()
    {
        QFETCH(int, code);
        QFETCH(int, area);
        QCOMPARE(int(BatchExecutor::areaOf(BatchCmd(code))), area);
    }

    // Whole scripts through the interpreter: every line waits for the answer of the one
    // before, so a line after a load sees the load ended.
    void loadsThroughTheInterpreter()
    {
        QDir(dir.path()).mkpath("sub");
        QDir(dir.path()).mkpath("empty");
        const QString sub = dir.filePath("sub");
        // The files are created out of name order and with mixed endings. The patterns *.TIF and
        // *.tiff must find a.TIF, b.tif and c.tiff whatever the case of the letters, sort them by
        // name, and leave note.txt out.
        for (const char* n : {"b.tif", "a.TIF", "c.tiff"})
            QVERIFY(writeImage(sub + "/" + n, 100));
        QFile note(sub + "/note.txt");
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("not an image");
        note.close();
        QStringList i1;
        for (const char* n : {"x_08980_1234.tif", "x_08990_0000.tif", "x_09000_5000.tif"}) {
            i1 << dir.filePath(n);
            QVERIFY(writeImage(i1.last(), 500));
        }

        // What the stacks hold when each line arrives at the executor (a member: a
        // line may still be on its way when the script's end is logged).
        seen.clear();
        // Queued, because the signal is emitted in the dispatcher's thread while the stacks and
        // the list belong to this one.
        connect(body->batchDispatcher, &BatchDispatcher::execCmdSig, this,
                &TestBatchExecutor::recordStacks, Qt::QueuedConnection);

        // The paths are filled in by one arg() call, which replaces the markers in a single pass,
        // so a percent sign in a path is not taken for another marker. The script also holds three
        // loads that must not disturb the stack: one with a missing file among its names, one with
        // no name, and one whose pattern matches nothing.
        const QString script = plainLoads() + QString(
            "clear_I1_files\n"
            "clear_I0_files\n"
            "eng_by_calc_i0 1\n"
            "eng_calc_even_in_eng_i0 1\n"
            "eng_calc_disp_unit_i0 0\n"
            "eng_calc_base_i0 100\n"
            "eng_calc_delta_i0 10\n"
            "load_I0_files_of_pattern NEW %1 *.TIF *.tiff\n"
            "load_I1_files NEW %2 %3\n"
            "load_I1_files add %4 %5/missing.tif\n"
            "load_I1_files NEW\n"
            "load_I1_files_of_pattern ADD %5/empty/ *.tif").arg(sub, i1[0], i1[1], i1[2], dir.path());
        QVERIFY(runScript(script));
        // The record of the echo line may still be queued when runScript() returns, so its arrival
        // is waited for before the slot is disconnected.
        QTRY_VERIFY(seen.contains(":echo 3/3"));
        disconnect(body->batchDispatcher, &BatchDispatcher::execCmdSig, this,
                   &TestBatchExecutor::recordStacks);
        seen = seen.mid(0, seen.indexOf(":echo 3/3") + 1);
        // Each entry shows the stacks before that line's own load has ended. The first I1 load
        // finds 3 I0 images, the second finds 2 I1 images, and the third finds 3, since
        // missing.tif added nothing. That third load has no names and the count stays at 3 after
        // it, so a NEW without files does not clear the stack.
        QCOMPARE(seen.mid(seen.size() - 6), QStringList({"load_I0_files_of_pattern 0/0", "load_I1_files 0/3",
                                           "load_I1_files 2/3", "load_I1_files 3/3",
                                           "load_I1_files_of_pattern 3/3", ":echo 3/3"}));

        // The pattern load: in name order, the directory joined with a separator.
        QCOMPARE(body->i0Data.size(), 3);
        QCOMPARE(body->i0Data[0]->fileName, sub + "/a.TIF");
        QCOMPARE(body->i0Data[1]->fileName, sub + "/b.tif");
        QCOMPARE(body->i0Data[2]->fileName, sub + "/c.tiff");
        // Calculated energies start at the base 100 and rise by 10 per file in name order: 100,
        // 110, 120.
        QCOMPARE(body->i0Data[0]->energy, 100.0);
        QCOMPARE(body->i0Data[2]->energy, 120.0);
        // The named loads: New then Add, energies from the names.
        QCOMPARE(body->i1Data.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(body->i1Data[i]->fileName, i1[i]);
        // The underscore in the name acts as the decimal point: 08980_1234 gives 8980.1234 and
        // 09000_5000 gives 9000.5.
        QCOMPARE(body->i1Data[0]->energy, 8980.1234);
        QCOMPARE(body->i1Data[2]->energy, 9000.5);
        QCOMPARE(body->batchCtrl->BatchLogs->toPlainText().count("Err:"), 0);
    }

    // A load the user starts from the window answers no script; a batch load queued
    // behind it is answered at the end of its own request.
    void userLoadsDoNotAnswer()
    {
        QStringList files;
        for (int i = 0; i < 5; ++i) {
            files << dir.filePath(QString("u%1.tif").arg(i));
            QVERIFY(writeImage(files.last(), 7));
        }
        QVERIFY(runScript(plainLoads()));
        // Notes the size of the I1 stack at each answer, which shows both how many answers came
        // and which load they belong to.
        QVector<int> sizesAtAnswers;
        auto c = connect(body, &Body::finishBatchExec, this,
                         [&] { sizesAtAnswers << body->i1Data.size(); });

        // Emitting the picker's signal takes the route of a choice made in the window. The flag
        // true starts a new stack: the second emission replaces these two images by three, or the
        // total below would be 7.
        emit body->SelectI1Files->filesSelected(files.mid(0, 2), true);
        settleLoads();
        QCOMPARE(body->i1Data.size(), 2);
        QVERIFY(sizesAtAnswers.isEmpty());

        emit body->SelectI1Files->filesSelected(files.mid(0, 3), true);
        body->execCmdSlot(parsed("load_I1_files ADD " + files[3] + " " + files[4]), false);
        // Both loads are still under way, so the batch line must not have been answered yet.
        QVERIFY(sizesAtAnswers.isEmpty());
        settleLoads();
        // Three images from the user's load plus two added make 5. An answer given at the end of
        // the user's load would have noted 3, and one for each load would make two entries.
        QCOMPARE(sizesAtAnswers, QVector<int>({5}));
        disconnect(c);
    }

    // Three 4 x 3 I1 images and an I0 image, the last I1 image shown: the stack of the
    // view and save commands.
    void viewStack()
    {
        // As a slot without parameters this also runs as a case of its own, and its images stay
        // for the view, save and calibration cases that follow. runsAnswerAtTheirEnd() calls it
        // again after the stack has been cleared.
        QStringList i1;
        for (int k = 0; k < 3; ++k) {
            i1 << dir.filePath(QString("v_0%1_0000.tif").arg(8990 + k));
            QVERIFY(writeImage(i1.last(), quint16(100 + 10 * k)));
        }
        const QString i0 = dir.filePath("v0_08980_0000.tif");
        QVERIFY(writeImage(i0, 1000));
        // The view is switched to the I1 data first, and the last line shows image 2, the third
        // one, since images count from 0.
        QVERIFY(runScript(plainLoads() + "select_disp_image 0\nload_I0_files NEW " + i0 +
                          "\nload_I1_files NEW " + i1.join(' ') + "\nseek_image 2"));
        QCOMPARE(body->i1Data.size(), 3);
        QCOMPARE(body->i0Data.size(), 1);
        QCOMPARE(body->dispA->tiffData, body->i1Data[2]);
        QCOMPARE(body->batchCtrl->BatchLogs->toPlainText().count("Err:"), 0);
    }

    void viewAndOptionSetters_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("expected");
        QTest::newRow("select_disp_image 1") << "select_disp_image 1" << "Body/ShowI0" << "1";
        QTest::newRow("select_disp_image 0") << "select_disp_image 1\nselect_disp_image 0" << "Body/ShowData" << "1";
        QTest::newRow("select_disp_image 3") << "select_disp_image 3" << "Body/ShowResAnalysis" << "1";
        // Numbers 0 to 3 select a view; 4 and -1 lie just outside, and the view chosen by the line
        // before must remain.
        QTest::newRow("select_disp_image 4 changes nothing")
            << "select_disp_image 2\nselect_disp_image 4" << "Body/ShowShiftMap" << "1";
        QTest::newRow("select_disp_image -1 changes nothing")
            << "select_disp_image 2\nselect_disp_image -1" << "Body/ShowShiftMap" << "1";
        QTest::newRow("seek_image") << "select_disp_image 0\nseek_image 1" << "View/shown" << "1";
        QTest::newRow("seek_image beyond the stack keeps the image")
            << "select_disp_image 0\nseek_image 0\nseek_image 3" << "View/shown" << "0";
        // The four numbers are two corners: 1 0 and 3 2 give an area at 1 0 of width 3 - 1 = 2 and
        // height 2 - 0 = 2. The next two rows swap corners and expect the same area, so width and
        // height do not turn negative.
        QTest::newRow("select_region") << "select_region 1 0 3 2" << "View/selectedArea" << "1 0 2 2";
        QTest::newRow("select_region corners swapped, normalised")
            << "select_region 3 2 1 0" << "View/selectedArea" << "1 0 2 2";
        QTest::newRow("select_region x swapped only")
            << "select_region 3 0 1 2" << "View/selectedArea" << "1 0 2 2";
        QTest::newRow("zoom_in") << "scale_reset\nselect_region 1 0 3 2\nzoom_in" << "View/viewW" << "1 0 2 2";
        QTest::newRow("zoom_in swapped corners")
            << "scale_reset\nselect_region 3 2 1 0\nzoom_in" << "View/viewW" << "1 0 2 2";
        // Two equal corners enclose nothing; zooming to that would leave a window of no size, so
        // the full 4 x 3 window has to stay.
        QTest::newRow("zoom_in on an empty area keeps the window")
            << "scale_reset\nselect_region 2 1 2 1\nzoom_in" << "View/viewW" << "0 0 4 3";
        QTest::newRow("scale_reset") << "select_region 1 1 3 2\nzoom_in\nscale_reset" << "View/viewW" << "0 0 4 3";
        QTest::newRow("cbar_set_range") << "cbar_set_range 0.5 2" << "View/cbar" << "0.5 2";
        // The range is taken as given, without ordering the two values, and words count as 0 in
        // the row after.
        QTest::newRow("cbar_set_range min above max kept") << "cbar_set_range 5 1" << "View/cbar" << "5 1";
        QTest::newRow("cbar_set_range words") << "cbar_set_range a b" << "View/cbar" << "0 0";
        QTest::newRow("cbar_set_all keeps the range") << "cbar_set_range 1 3\ncbar_set_all" << "View/cbar" << "1 3";
        QTest::newRow("xafs_view_normalize 1") << "xafs_view_normalize 1" << "X/Normalized" << "1";
        QTest::newRow("xafs_view_normalize 0") << "xafs_view_normalize 1\nxafs_view_normalize 0" << "X/Normalized" << "0";
        QTest::newRow("xafs_view_enerugy_correction 1") << "xafs_view_enerugy_correction 1" << "X/ECorrect" << "1";
        QTest::newRow("xafs_view_enerugy_correction 2 clears")
            << "xafs_view_enerugy_correction 1\nxafs_view_enerugy_correction 2" << "X/ECorrect" << "0";
        QTest::newRow("calib_show_window") << "calib_show_window" << "C/visible" << "1";
        QTest::newRow("calib_set_edge_eV") << "calib_set_edge_eV 7112.5" << "C/EdgeEeV" << "7112.5";
        // The edge energy is kept as the typed text, so neither the digits past the sixth nor a
        // word is lost, unlike the TIFF scale limits below, which pass through a number.
        QTest::newRow("calib_set_edge_eV unconverted") << "calib_set_edge_eV 8979.123456789" << "C/EdgeEeV" << "8979.123456789";
        QTest::newRow("calib_set_edge_eV a word") << "calib_set_edge_eV Cu-K" << "C/EdgeEeV" << "Cu-K";
        QTest::newRow("saveDataCfg_show_window") << "saveDataCfg_show_window" << "S/visible" << "1";
        QTest::newRow("saveDataCfg_save_as_text") << "saveDataCfg_save_as_text" << "S/SaveAsTextData" << "1";
        // Checked from the other side: choosing text output must disable the TiffCfg part.
        QTest::newRow("saveDataCfg_save_as_text enables the text options")
            << "saveDataCfg_save_as_text" << "S/TiffCfg" << "enabled 0";
        QTest::newRow("saveDataCfg_save_as_tiff")
            << "saveDataCfg_save_as_text\nsaveDataCfg_save_as_tiff" << "S/SaveAsTiff" << "1";
        QTest::newRow("saveDataCfg_tiff_fix_scale") << "saveDataCfg_tiff_fix_scale 1" << "S/TiffFixedScale" << "1";
        QTest::newRow("saveDataCfg_tiff_fix_scale 2 clears")
            << "saveDataCfg_tiff_fix_scale 1\nsaveDataCfg_tiff_fix_scale 2" << "S/TiffFixedScale" << "0";
        QTest::newRow("saveDataCfg_tiff_scale_min g6")
            << "saveDataCfg_tiff_scale_min 0.123456789" << "S/TiffScaleMin" << "0.123457";
        QTest::newRow("saveDataCfg_tiff_scale_max") << "saveDataCfg_tiff_scale_max 20" << "S/TiffScaleMax" << "20";
        QTest::newRow("saveDataCfg_tiff_scale_max a word") << "saveDataCfg_tiff_scale_max x" << "S/TiffScaleMax" << "0";
        QTest::newRow("saveDataCfg_tiff_as_analyzed") << "saveDataCfg_tiff_as_analyzed 1" << "S/TiffAsAnalyzed" << "1";
        QTest::newRow("saveDataCfg_text_as_ssv") << "saveDataCfg_text_as_ssv" << "S/DataSpaceSeparated" << "1";
        QTest::newRow("saveDataCfg_text_as_csv")
            << "saveDataCfg_text_as_ssv\nsaveDataCfg_text_as_csv" << "S/DataCommaSeparated" << "1";
        QTest::newRow("saveDataCfg_text_as_vals") << "saveDataCfg_text_as_vals" << "S/DataValValVal" << "1";
        QTest::newRow("saveDataCfg_text_as_xyz")
            << "saveDataCfg_text_as_vals\nsaveDataCfg_text_as_xyz" << "S/DataXYVal" << "1";
    }
    void viewAndOptionSetters()
    {
        // Cleared before the rows' lines run, so the empty log expected below shows that none of
        // them reported an error, not even those with odd arguments.
        body->batchCtrl->clearLog();
        linesSet();
        QCOMPARE(body->batchCtrl->BatchLogs->toPlainText(), QString());
        // The rows that show a window would prove nothing if an earlier row had left it open.
        for (QWidget* w : {static_cast<QWidget*>(body->calibCtrl), static_cast<QWidget*>(body->saveDataCfg)})
            w->hide();
    }

    void analyzerSetters_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("expected");
        QTest::newRow("analyzer_show_window") << "analyzer_show_window" << "A/visible" << "1";
        QTest::newRow("analyzer_show_window with its view") << "analyzer_show_window" << "AV/visible" << "1";
        // With no fifth argument IsVictreen is set. The R2 rows further down always start from the
        // opposite state, so they show that vic in any case and 2 set it while 0 and another word
        // clear it.
        QTest::newRow("analyzer_set_LCF_std: IsVictreen") << "analyzer_set_LCF_std 0 1 2.5 %F" << "R0/IsVictreen" << "1";
        QTest::newRow("analyzer_set_LCF_std: file") << "analyzer_set_LCF_std 0 1 2.5 %F" << "R0/Selected" << "%F";
        QTest::newRow("analyzer_set_LCF_std: Use") << "analyzer_set_LCF_std 0 1 2.5 %F" << "R0/Use" << "1";
        QTest::newRow("analyzer_set_LCF_std: DeltaE") << "analyzer_set_LCF_std 0 1 2.5 %F" << "R0/DeltaE" << "2.5";
        QTest::newRow("analyzer_set_LCF_std: not used")
            << "analyzer_set_LCF_std 1 0 -1.25 %F" << "R1/Use" << "0";
        QTest::newRow("analyzer_set_LCF_std: DeltaE g6")
            << "analyzer_set_LCF_std 1 0 1.23456789 %F" << "R1/DeltaE" << "1.23457";
        QTest::newRow("analyzer_set_LCF_std vic") << "analyzer_set_LCF_std 2 1 0 %F 0\nanalyzer_set_LCF_std 2 1 0 %F vic" << "R2/IsVictreen" << "1";
        QTest::newRow("analyzer_set_LCF_std VIC") << "analyzer_set_LCF_std 2 1 0 %F 0\nanalyzer_set_LCF_std 2 1 0 %F VIC" << "R2/IsVictreen" << "1";
        QTest::newRow("analyzer_set_LCF_std Vic") << "analyzer_set_LCF_std 2 1 0 %F 0\nanalyzer_set_LCF_std 2 1 0 %F Vic" << "R2/IsVictreen" << "1";
        QTest::newRow("analyzer_set_LCF_std 2") << "analyzer_set_LCF_std 2 1 0 %F 0\nanalyzer_set_LCF_std 2 1 0 %F 2" << "R2/IsVictreen" << "1";
        QTest::newRow("analyzer_set_LCF_std 0") << "analyzer_set_LCF_std 2 1 0 %F\nanalyzer_set_LCF_std 2 1 0 %F 0" << "R2/IsVictreen" << "0";
        QTest::newRow("analyzer_set_LCF_std line") << "analyzer_set_LCF_std 2 1 0 %F\nanalyzer_set_LCF_std 2 1 0 %F line" << "R2/IsVictreen" << "0";
        // The rows count from 0 to 3, so row 4 does not exist. Row 3 is given a shift of 7 first,
        // to show that the 9 was not applied to the last row instead.
        QTest::newRow("analyzer_set_LCF_std row 4 of 4 does nothing")
            << "analyzer_set_LCF_std 3 1 7 %F\nanalyzer_set_LCF_std 4 1 9 %F" << "R3/DeltaE" << "7";
        QTest::newRow("analyzer_set_LCF_std row -1 does nothing")
            << "analyzer_set_LCF_std 0 1 2.5 %F\nanalyzer_set_LCF_std -1 1 9 %F" << "R0/DeltaE" << "2.5";
        QTest::newRow("analyzer_set_LCF_mode") << "analyzer_set_LCF_mode 1" << "A/MLCF" << "1";
        QTest::newRow("analyzer_set_LCF_mode 2 clears") << "analyzer_set_LCF_mode 1\nanalyzer_set_LCF_mode 2" << "A/MLCF" << "0";
        QTest::newRow("analyzer_select_image row") << "analyzer_select_image 1" << "R1/Show" << "1";
        // The radio numbers go on past the four reference rows: 1 is row 1's Show, while 4, 5 and
        // 7 are the ShowDMuT, ShowRest and ShowZ radios. 8 has no radio, so the choice of 5 stays.
        QTest::newRow("analyzer_select_image ShowDMuT") << "analyzer_select_image 4" << "A/ShowDMuT" << "1";
        QTest::newRow("analyzer_select_image ShowZ") << "analyzer_select_image 7" << "A/ShowZ" << "1";
        QTest::newRow("analyzer_select_image no such radio")
            << "analyzer_select_image 5\nanalyzer_select_image 8" << "A/ShowRest" << "1";
        QTest::newRow("analyzer_select_image_type 0") << "analyzer_select_image_type 0" << "A/SelRatio" << "1";
        QTest::newRow("analyzer_select_image_type 1") << "analyzer_select_image_type 1" << "A/SelDMut" << "1";
        QTest::newRow("analyzer_select_image_type 2 changes nothing")
            << "analyzer_select_image_type 0\nanalyzer_select_image_type 2" << "A/SelRatio" << "1";
        QTest::newRow("analyzer_set_ra_energy g6") << "analyzer_set_ra_energy 8990.123456" << "A/RAAtEV" << "8990.12";
        QTest::newRow("analyzer_set_ra_factor") << "analyzer_set_ra_factor 0.5" << "A/RAFactor" << "0.5";
        QTest::newRow("analyzer_set_fixed_scale") << "analyzer_set_fixed_scale 1" << "A/FixedScale" << "1";
        QTest::newRow("analyzer_set_fixed_scale 0") << "analyzer_set_fixed_scale 1\nanalyzer_set_fixed_scale 0" << "A/FixedScale" << "0";
        // The plain scale commands write the dMut and the ratio field together. The rows for the
        // single commands first set both to 1, then check that only the named field moved.
        QTest::newRow("analyzer_set_scale_max: dMut") << "analyzer_set_scale_max 2.5" << "A/DMutScaleMax" << "2.5";
        QTest::newRow("analyzer_set_scale_max: ratio") << "analyzer_set_scale_max 2.5" << "A/RatioScaleMax" << "2.5";
        QTest::newRow("analyzer_set_scale_min: dMut") << "analyzer_set_scale_min -1" << "A/DMutScaleMin" << "-1";
        QTest::newRow("analyzer_set_scale_min: ratio") << "analyzer_set_scale_min -1" << "A/RatioScaleMin" << "-1";
        QTest::newRow("analyzer_set_dMut_scale_max")
            << "analyzer_set_scale_max 1\nanalyzer_set_dMut_scale_max 3" << "A/DMutScaleMax" << "3";
        QTest::newRow("analyzer_set_dMut_scale_max leaves ratio")
            << "analyzer_set_scale_max 1\nanalyzer_set_dMut_scale_max 3" << "A/RatioScaleMax" << "1";
        QTest::newRow("analyzer_set_dMut_scale_min")
            << "analyzer_set_scale_min 1\nanalyzer_set_dMut_scale_min 0.25" << "A/DMutScaleMin" << "0.25";
        QTest::newRow("analyzer_set_ratio_scale_max")
            << "analyzer_set_scale_max 1\nanalyzer_set_ratio_scale_max 4" << "A/RatioScaleMax" << "4";
        QTest::newRow("analyzer_set_ratio_scale_min leaves dMut")
            << "analyzer_set_scale_min 1\nanalyzer_set_ratio_scale_min 0.5" << "A/DMutScaleMin" << "1";
        QTest::newRow("analyzer_set_ratio_scale_min")
            << "analyzer_set_scale_min 1\nanalyzer_set_ratio_scale_min 0.5" << "A/RatioScaleMin" << "0.5";
        QTest::newRow("analyzer_view_normalize") << "analyzer_view_normalize 1" << "AV/Normalized" << "1";
        QTest::newRow("analyzer_view_normalize 0") << "analyzer_view_normalize 1\nanalyzer_view_normalize 0" << "AV/Normalized" << "0";
        QTest::newRow("analyzer_view_enerugy_correction") << "analyzer_view_enerugy_correction 1" << "AV/ECorrect" << "1";
        QTest::newRow("analyzer_select_analysis_mode") << "analyzer_select_analysis_mode 2" << "A/SelElemA" << "1";
        QTest::newRow("analyzer_select_analysis_mode 5 changes nothing")
            << "analyzer_select_analysis_mode 1\nanalyzer_select_analysis_mode 5" << "A/SelRAA" << "1";
        QTest::newRow("analyzer_target_elements commas") << "analyzer_target_elements Fe,Cu" << "A/elems" << "Fe-K Cu-K";
        QTest::newRow("analyzer_target_elements quoted") << "analyzer_target_elements \"Ni Zn Cu\"" << "A/elems" << "Ni-K Zn-K Cu-K";
        // Besides checking the text field, this row puts Fe-K and Cu-K back as element rows 0 and
        // 1 after the quoted row had three others. The rows below that name Cu-K or read EL1
        // depend on it, so it must stay ahead of them.
        QTest::newRow("analyzer_target_elements field") << "analyzer_target_elements Fe,Cu" << "A/AElemNames" << "Fe,Cu";
        QTest::newRow("analyzer_elems_set_deVs") << "analyzer_elems_set_deVs 12.5" << "EL1/PrePostDE" << "12.5";
        // The field and the threshold in use are separate, so each has its own row; both show
        // 0.951235 for 0.9512345678.
        QTest::newRow("analyzer_elems_set_corr_th field") << "analyzer_elems_set_corr_th 0.9512345678" << "A/CorTh" << "0.951235";
        QTest::newRow("analyzer_elems_set_corr_th value") << "analyzer_elems_set_corr_th 0.9512345678" << "A/corTh" << "0.951235";
        QTest::newRow("analyzer_elems_select_disp_mode") << "analyzer_elems_select_disp_mode 2" << "A/ShowElemsCorr" << "1";
        QTest::newRow("analyzer_elems_select_disp_mode beyond")
            << "analyzer_elems_select_disp_mode 8\nanalyzer_elems_select_disp_mode 9" << "A/ShowElemsNROI" << "1";
        // An element row can be named or given by its number, so Cu-K and 1 both mean the second
        // row.
        QTest::newRow("analyzer_elems_set_use by name") << "analyzer_elems_set_use Cu-K 1\nanalyzer_elems_set_use Cu-K 0" << "EL1/Use" << "0";
        QTest::newRow("analyzer_elems_set_use by index") << "analyzer_elems_set_use 1 0\nanalyzer_elems_set_use 1 1" << "EL1/Use" << "1";
        QTest::newRow("analyzer_elems_roi: start") << "analyzer_elems_roi Cu-K 8900 9100.5" << "EL1/ROIs" << "8900";
        QTest::newRow("analyzer_elems_roi: end") << "analyzer_elems_roi Cu-K 8900 9100.5" << "EL1/ROIe" << "9100.5";
        QTest::newRow("analyzer_elems_thdmut") << "analyzer_elems_thdmut Cu-K 0.05" << "EL1/ThDMut" << "0.05";
        QTest::newRow("analyzer_elems_no_neg") << "analyzer_elems_no_neg Cu-K 1" << "EL1/NoNeg" << "1";
        QTest::newRow("analyzer_elems_no_neg other row") << "analyzer_elems_no_neg Fe-K 0\nanalyzer_elems_no_neg Cu-K 1" << "EL0/NoNeg" << "0";
        // The value is the second argument and the first plays no part, whether it is x, 0, - or
        // 1. With a single argument the value is therefore missing and reads as 0, as the row "one
        // argument" shows.
        QTest::newRow("analyzer_elems_bg_dMut") << "analyzer_elems_bg_dMut x 0.25" << "AE/BGVDMut" << "0.25";
        QTest::newRow("analyzer_elems_bg_dMutR") << "analyzer_elems_bg_dMutR 0 0.123456789" << "AE/BGVDMutR" << "0.123457";
        QTest::newRow("analyzer_elems_bg_dE") << "analyzer_elems_bg_dE - -3" << "AE/BGVDE" << "-3";
        QTest::newRow("analyzer_elems_bg_dE one argument") << "analyzer_elems_bg_dE 5" << "AE/BGVDE" << "0";
        QTest::newRow("analyzer_elems_bg_ROI") << "analyzer_elems_bg_ROI 1 2" << "AE/BGVROI" << "2";
        QTest::newRow("analyzer_elems_bg_NROI") << "analyzer_elems_bg_NROI 1 7" << "AE/BGVNROI" << "7";
        QTest::newRow("analyzer_elems_sort_by_an") << "analyzer_elems_sort_by_an 1" << "A/SortByANo" << "1";
        QTest::newRow("analyzer_elems_sort_by_an 0") << "analyzer_elems_sort_by_an 1\nanalyzer_elems_sort_by_an 0" << "A/SortByANo" << "0";
    }
    void analyzerSetters()
    {
        body->batchCtrl->clearLog();
        linesSet();
        QCOMPARE(body->batchCtrl->BatchLogs->toPlainText(), QString());
        // The Analyzer's spectrum window is a window of its own, shown together with it, so both
        // are hidden for the next row.
        body->analyzer->hide();
        body->analyzer->view->hide();
    }

    // A row told a file that does not read says so; no file name at all is refused
    // before the row is touched.
    void referenceRowFiles()
    {
        LCFReference* r = body->analyzer->lcfRefs[3];
        const QString missing = dir.filePath("missing-ref.dat");
        QCOMPARE(exec("analyzer_set_LCF_std 3 1 0.5 " + missing),
                 "Err: analyzer_set_LCF_std: " + missing + " could not be read as a reference spectrum\n");
        QVERIFY(!r->XFS->selected);
        QCOMPARE(exec("analyzer_set_LCF_std 3 1 6 " + refSpectrum()), QString());
        QVERIFY(r->XFS->selected);
        // The refused line asks for Use 0 and a shift of 1. The row still shows 6 and a checked
        // Use afterwards, so neither was applied.
        QCOMPARE(exec("analyzer_set_LCF_std 3 0 1"),
                 QString("Err: analyzer_set_LCF_std: no file name given\n"));
        QVERIFY(r->XFS->selected);
        QCOMPARE(r->DeltaE->text(), QString("6"));
        QVERIFY(r->XFS->Use->isChecked());
    }

    // Selecting an image emits changedSelection() whether or not a radio has the id.
    void selectImageSignals()
    {
        // Number 99 has no radio and 0 has one, and two signals are expected for the two lines.
        QSignalSpy changed(body->analyzer, &Analyzer::changedSelection);
        QCOMPARE(exec("analyzer_select_image 99"), QString());
        QCOMPARE(exec("analyzer_select_image 0"), QString());
        QCOMPARE(changed.count(), 2);
        QTest::ignoreMessage(QtDebugMsg, "Selecting img Type 2");
        QCOMPARE(exec("analyzer_select_image_type 2"), QString());
    }

    // The debug lines the colour-bar and save-option commands write.
    void debugLines()
    {
        QTest::ignoreMessage(QtDebugMsg, "setting cbar 2 7.5");
        QCOMPARE(exec("cbar_set_range 2 7.5"), QString());
        QTest::ignoreMessage(QtDebugMsg, "cbar set all");
        QCOMPARE(exec("cbar_set_all"), QString());
        QTest::ignoreMessage(QtDebugMsg, "setting save as text");
        QCOMPARE(exec("saveDataCfg_save_as_text"), QString());
        QTest::ignoreMessage(QtDebugMsg, "setting save as tiff");
        QCOMPARE(exec("saveDataCfg_save_as_tiff"), QString());
    }

    // The view's picture at the size of its window, with the colour bar beside it.
    void savesOfTheView()
    {
        QCOMPARE(exec("select_disp_image 0"), QString());
        QCOMPARE(exec("scale_reset"), QString());
        QCOMPARE(exec("save_image " + dir.filePath("v.png")), QString());
        // The picture is saved with one pixel per image pixel, 4 x 3, whatever size the view has
        // on screen. The colour bar goes to a second file with -cBar before the extension.
        QCOMPARE(QImage(dir.filePath("v.png")).size(), QSize(4, 3));
        QCOMPARE(QImage(dir.filePath("v-cBar.png")).size(), QSize(20, 600));
        // The number is put before the extension and the colour bar's suffix after it: w-7.png and
        // w-7-cBar.png.
        QCOMPARE(exec("save_image_w_num " + dir.filePath("w.png") + " 7"), QString());
        QCOMPARE(QImage(dir.filePath("w-7.png")).size(), QSize(4, 3));
        QVERIFY(QFile::exists(dir.filePath("w-7-cBar.png")));
        QCOMPARE(exec("select_region 1 0 3 2"), QString());
        QCOMPARE(exec("zoom_in"), QString());
        QCOMPARE(exec("save_image " + dir.filePath("z.png")), QString());
        // Only the zoomed window is saved: corners 1 0 and 3 2 leave 2 x 2 pixels.
        QCOMPARE(QImage(dir.filePath("z.png")).size(), QSize(2, 2));
        QCOMPARE(exec("scale_reset"), QString());
        // A save that cannot write says so in the batch log.
        const QString log = exec("save_image " + dir.filePath("no-such-dir/v.png"));
        // The file name may lead to more than one message, so the number of lines is left open,
        // but each of them has to be an error line.
        QVERIFY2(log.startsWith("Err: Cannot save image ") && log.count('\n') == log.count("Err: "),
                 qPrintable(log));
        QVERIFY(!QFile::exists(dir.filePath("no-such-dir/v.png")));
    }

    // A command that reads or writes a file refuses an empty name: an error line, one
    // answer at once, nothing written.
    void emptyFileNames_data()
    {
        QTest::addColumn<QString>("line");
        for (const char* w : {"save_image", "save_image_w_num", "save_all_images", "save_data",
                              "save_data_as_tiff", "save_spectra", "calib_load_std",
                              "calib_load_map", "calib_save_map"})
            QTest::newRow(w) << QString(w);
    }
    void emptyFileNames()
    {
        QFETCH(QString, line);
        // The current directory and the batch root are both this directory, so a file written
        // under an empty or default name would appear in this listing.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const QString word = line.section(' ', 0, 0);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Err: " + word + ": no file name given"));
        QCOMPARE(exec(line), "Err: " + word + ": no file name given\n");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }

    // The data saves need a selected result map; without one they say so.
    void dataSavesWithoutAMap_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::newRow("save_data_as_tiff") << "save_data_as_tiff m.tif" << "m-0.tif";
        QTest::newRow("save_data as text") << "saveDataCfg_save_as_text\nsave_data m.dat" << "m-0.dat";
    }
    void dataSavesWithoutAMap()
    {
        QFETCH(QString, line);
        QFETCH(QString, file);
        const QStringList lines = line.split('\n');
        // Only the last line is expected to fail; the ones before it prepare the output format and
        // must go through without a word.
        for (int i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(exec(lines[i]), QString());
        const QString log = exec(lines.last());
        QVERIFY2(log.startsWith("Err: Cannot save data ") && log.contains(file), qPrintable(log));
        QVERIFY(!QFile::exists(dir.filePath(file)));
        // Text output was chosen by one of the rows, so the TIFF setting is put back for whatever
        // saves next.
        QCOMPARE(exec("saveDataCfg_save_as_tiff"), QString());
    }

    void calibrationCommands()
    {
        CalibCtrl* c = body->calibCtrl;
        const QString std = QString(KV_FIXTURES) + "/spectra/FeO-two-column.dat";
        QCOMPARE(exec("calib_load_std " + std), QString());
        // A standard that loads has to reach three places: the picker's path, the edge field with
        // E0 in six digits, and the main window's own copy.
        QVERIFY(c->std);
        QCOMPARE(c->SelectStd->Selected->text(), std);
        QCOMPARE(c->EdgeEeV->text(), QString::number(c->std->E0, 'g', 6));
        QCOMPARE(body->stdXafs.E0, c->std->E0);

        // A standard that does not read leaves none, and the calibration is refused.
        const QString missing = dir.filePath("missing.dat");
        QCOMPARE(exec("calib_load_std " + missing),
                 "Err: calib_load_std: " + missing + " could not be read as a standard spectrum\n");
        QVERIFY(!c->std);
        // The images of viewStack() are still loaded, so this is not the refusal for a missing
        // image that runsWithoutImages() checks. The log has to give the same reason as the
        // calibration window.
        QString log = exec("calib_exec");
        QVERIFY(!c->CalibMessage->text().isEmpty());
        QCOMPARE(log, "Err: calib_exec: " + c->CalibMessage->text() + "\n");
        QCOMPARE(exec("select_disp_image 0"), QString());

        // An empty map is not written; a file that is no map is not read.
        QCOMPARE(exec("calib_clear_map"), QString());
        QCOMPARE(exec("calib_save_map " + dir.filePath("e.emp")),
                 "Err: calib_save_map: the energy-shift map was not written to " + dir.filePath("e.emp") + "\n");
        QVERIFY(!QFile::exists(dir.filePath("e.emp")));
        // A spectrum file serves as the file that is no map, and the map cleared above must stay
        // invalid after the failed load.
        QCOMPARE(exec("calib_load_map " + std),
                 "Err: calib_load_map: " + std + " could not be read as an energy-shift map\n");
        QVERIFY(!body->eShiftMap.valid);
    }

    // Without I1 images there is nothing to calibrate, fit or map: each says so and is
    // answered at once.
    void runsWithoutImages_data()
    {
        QTest::addColumn<QString>("word");
        for (const char* w : {"calib_exec", "analyzer_exec_LCF", "analyzer_exec_elems", "analyzer_exec_ra"})
            QTest::newRow(w) << QString(w);
    }
    void runsWithoutImages()
    {
        QFETCH(QString, word);
        // Leaves the I1 stack empty for the next case as well, which has to load its own images.
        QCOMPARE(exec("clear_I1_files"), QString());
        QCOMPARE(exec(word), "Err: " + word + ": no I1 image is loaded\n");
        QVERIFY(!body->analyzing2D);
    }

    // The point-by-point runs answer the script when their last block is recorded; a
    // run the Analyzer's mode cannot serve is refused at once with its reason.
    void runsAnswerAtTheirEnd()
    {
        viewStack();
        Analyzer* a = body->analyzer;
        // The region covers the whole 4 x 3 image. Both references come from one file but have
        // shifts of 0 and 1, so the two rows do not hold the same curve.
        QVERIFY(runScript("select_region 0 0 4 3\nanalyzer_select_analysis_mode 0\n"
                          "analyzer_set_LCF_std 0 1 0 " + refSpectrum() + "\n"
                          "analyzer_set_LCF_std 1 1 1 " + refSpectrum() + "\n"
                          "analyzer_exec_LCF"));
        QCOMPARE(body->batchCtrl->BatchLogs->toPlainText().count("Err:"), 0);
        // runScript() returns only when each line has been answered. An answer at the start of the
        // run would let it return with the run still going and the progress short of 100.00.
        QVERIFY(!body->analyzing2D);
        QCOMPARE(a->Progress->text(), QString("100.00"));
        QVERIFY(a->lcfRefs[0]->results[0]->valid);

        // The two lines after the run select the map and the main target by element, which needs
        // the run's maps to be there already.
        QVERIFY(runScript("analyzer_select_analysis_mode 2\nanalyzer_target_elements Cu\nanalyzer_exec_elems\n"
                          "analyzer_elems_select_show Cu-K\nanalyzer_elems_select_target 0"));
        QCOMPARE(body->batchCtrl->BatchLogs->toPlainText().count("Err:"), 0);
        QVERIFY(!body->analyzing2D);
        QCOMPARE(a->ElemsProgress->text(), QString("100.00"));
        QVERIFY(a->elems[0]->Show->isChecked());
        QVERIFY(a->elems[0]->MainTarget->isChecked());
        QCOMPARE(body->dispA->overlayer, a->selectedRes());

        // The Analyzer is still in mode 2 from the element run, so an LCF run is refused, with one
        // error line and one answer, and no run is left marked as active.
        const QString log = exec("analyzer_exec_LCF");
        QVERIFY2(log.startsWith("Err: analyzer_exec_LCF: ") && log.count('\n') == 1, qPrintable(log));
        QVERIFY(!body->analyzing2D);
        QCOMPARE(exec("analyzer_select_analysis_mode 0"), QString());
    }
};

// Creates the QApplication that Body's widgets need and runs the slots. The moc include follows
// because a class with Q_OBJECT declared in a .cpp file needs its meta-object code in the same
// unit.
QTEST_MAIN(TestBatchExecutor)
#include "tst_BatchExecutor.moc"
