/*
 * Drives the calibration window alone, with signal spies standing where a main window would
 * listen. loadStd() reads a file, normalises it with the checked background model, keeps the
 * result in std, fills the picker and the edge field, and signals; the tests follow that path
 * through success, failure, clearing and a change of model. The map dialogs are opened through
 * their buttons and finished from code. The tests share the global dataRoot, which must be set
 * before a window is built because the dialogs take their directory from it on construction.
 */
#include "analysis/CalibCtrl.h"

#include "analysis/EShiftMapDialog.h"
#include "core/Globals.h"
#include "core/XafsSpectrum.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// KV_FIXTURES must expand to a string literal, because the path is joined to it by literal
// concatenation at compile time.
static const QString feo = KV_FIXTURES "/spectra/FeO-two-column.dat";

class TestCalibCtrl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initGlobals();
        dataRoot = QDir::tempPath();
    }

    void form()
    {
        CalibCtrl c;
        QCOMPARE(c.windowTitle(), QString("Calibration"));
        QVERIFY(c.TargetBGSimple->isChecked());
        QVERIFY(!c.TargetBGVictreen->isChecked());
        QVERIFY(!c.StdBGVictreen->isChecked());
        QVERIFY(!c.StdBGSimple->isChecked());
        QCOMPARE(c.SelectStd->Select->text(), QString("Select Std."));
        QVERIFY(c.EdgeEeV->text().isEmpty());
        QCOMPARE(c.SelCrystal->currentText(), QString("Si(111)"));
        QCOMPARE(c.crystalSpacing(), 3.1355316);
        QVERIFY(!c.std);
        for (QLineEdit* e : {c.DEAvr, c.DEMin, c.DEMax, c.DESigma}) {
            QCOMPARE(e->text(), QString("0"));
            QVERIFY(e->isReadOnly());
            QCOMPARE(e->styleSheet(), QString("background-color: rgb(255, 255, 231);"));
        }
        QCOMPARE(c.ExecCalib->text(), QString("Exec Calib."));
        QCOMPARE(c.ClearMap->text(), QString("Clear Map"));
        QCOMPARE(c.SaveMap->text(), QString("Save"));
        QCOMPARE(c.LoadMap->text(), QString("Load"));

        for (EShiftMapDialog* d : {c.loadMapDialog.get(), c.saveMapDialog.get()}) {
            QCOMPARE(d->directory().absolutePath(), QDir(dataRoot).absolutePath());
            QCOMPARE(d->nameFilters(), QStringList({"Energy Distribution Map File (*.emp)",
                                                    "Any Files (* *.*)"}));
        }
        QCOMPARE(c.loadMapDialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(c.loadMapDialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(c.saveMapDialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(c.saveMapDialog->acceptMode(), QFileDialog::AcceptSave);
    }

    // The two radio pairs sit in frames of their own: each pair is exclusive by itself.
    void radioPairsAreIndependent()
    {
        CalibCtrl c;
        c.show();
        QTest::mouseClick(c.TargetBGVictreen, Qt::LeftButton);
        QTest::mouseClick(c.StdBGSimple, Qt::LeftButton);
        QVERIFY(c.TargetBGVictreen->isChecked() && !c.TargetBGSimple->isChecked());
        QVERIFY(c.StdBGSimple->isChecked() && !c.StdBGVictreen->isChecked());
        QTest::mouseClick(c.StdBGVictreen, Qt::LeftButton);
        QVERIFY(c.TargetBGVictreen->isChecked());
        QVERIFY(!c.StdBGSimple->isChecked());
    }

    void crystalSpacing_data()
    {
        QTest::addColumn<QString>("crystal");
        QTest::addColumn<double>("d");
        QTest::newRow("Si(111)") << "Si(111)" << 3.1355316;
        QTest::newRow("Si(311)") << "Si(311)" << 1.637478;
        QTest::newRow("Si(333)") << "Si(333)" << 1.0451772;
        QTest::newRow("Ge(111)") << "Ge(111)" << 3.2663822;
        QTest::newRow("Ge(333)") << "Ge(333)" << 1.0887941;
    }
    void crystalSpacing()
    {
        QFETCH(QString, crystal);
        QFETCH(double, d);
        CalibCtrl c;
        // Ties the number of entries to the five rows above, so a crystal added to the box fails
        // here and calls for a row of its own.
        QCOMPARE(c.SelCrystal->count(), 5);
        c.SelCrystal->setCurrentIndex(c.SelCrystal->findText(crystal));
        QCOMPARE(c.SelCrystal->currentText(), crystal);
        QCOMPARE(c.crystalSpacing(), d);
    }

    void edgeEnergy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("eV");
        QTest::newRow("number") << "8979.5" << 8979.5;
        QTest::newRow("no number") << "Cu K" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void edgeEnergy()
    {
        QFETCH(QString, text);
        QFETCH(double, eV);
        CalibCtrl c;
        c.setEdgeEV(text);
        QCOMPARE(c.EdgeEeV->text(), text);
        // QCOMPARE on doubles allows a relative error of about 1e-12, so an expected 0 must be met
        // exactly: "Cu K" stays in the field as typed but reads as 0.
        QCOMPARE(c.edgeEnergy(), eV);
    }

    // The standard is normalised with the model of the "Std." radios, its E0 goes into
    // the edge field and the main window is told once.
    void loadStandard_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::newRow("no radio on: straight lines") << false;
        QTest::newRow("Victreen on") << true;
    }
    void loadStandard()
    {
        QFETCH(bool, victoreen);
        CalibCtrl c;
        // Set before the load, so that the very first normalisation already uses this model.
        c.StdBGVictreen->setChecked(victoreen);
        QSignalSpy loaded(&c, &CalibCtrl::newStdFileLoaded);
        c.loadStd(feo);
        QCOMPARE(loaded.count(), 1);
        // QVERIFY leaves the test function when it fails, which keeps the dereferences below away
        // from a null std.
        QVERIFY(c.std);
        QVERIFY(c.SelectStd->selected);
        QCOMPARE(c.SelectStd->Selected->text(), feo);
        QCOMPARE(c.std->useVictoreen, victoreen);
        QCOMPARE(c.std->pre.victoreen, victoreen);
        QCOMPARE(c.std->post.victoreen, victoreen);
        QVERIFY(c.std->pre.ok && c.std->post.ok);
        QVERIFY(c.std->dMut > 0);
        // A broad bracket around the iron K edge near 7112 eV; QVERIFY2 prints the E0 found when
        // it falls outside.
        QVERIFY2(c.std->E0 > 7100 && c.std->E0 < 7135, qPrintable(QString::number(c.std->E0)));
        // Six significant digits leave two decimals for a four-digit energy: 7112.346 is shown as
        // 7112.35, so the field can differ from std->E0 by up to 0.005 eV.
        QCOMPARE(c.EdgeEeV->text(), QString::number(c.std->E0, 'g', 6));

        // A second spectrum run through load() and analyze() without the window gives the
        // reference values, so no expected number has to be kept here by hand.
        XafsSpectrum direct;
        QVERIFY(direct.load(feo));
        direct.analyze(victoreen);
        QCOMPARE(c.std->E0, direct.E0);
        QCOMPARE(c.std->dMut, direct.dMut);
    }

    // Switching the standard's model re-normalises it inside the window only.
    void toggleModelRenormalises()
    {
        CalibCtrl c;
        c.show();
        c.loadStd(feo);
        QVERIFY(c.std);
        const QString edge = c.EdgeEeV->text();
        QSignalSpy loaded(&c, &CalibCtrl::newStdFileLoaded);
        QTest::mouseClick(c.StdBGVictreen, Qt::LeftButton);
        QVERIFY(c.std->pre.victoreen && c.std->post.victoreen);
        // Comparing dMut with a spectrum analysed this way from the start checks the recomputed
        // numbers, not just the flags.
        XafsSpectrum direct;
        QVERIFY(direct.load(feo));
        direct.analyze(true);
        QCOMPARE(c.std->dMut, direct.dMut);
        QTest::mouseClick(c.StdBGSimple, Qt::LeftButton);
        QVERIFY(!c.std->pre.victoreen && !c.std->post.victoreen);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(c.EdgeEeV->text(), edge);
    }

    // After a file that does not read, or a cleared picker, the window holds no standard,
    // so the calibration, which Exec Calib. always asks for, refuses to run against the
    // one before.
    void noStaleStandard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("file without a spectrum") << "comments";
        QTest::newRow("picker cleared") << "clear";
    }
    void noStaleStandard()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        CalibCtrl c;
        c.show();
        QSignalSpy calib(&c, &CalibCtrl::execCalibration);
        // With no standard loaded yet the button still emits: the window itself does not hold the
        // request back.
        QTest::mouseClick(c.ExecCalib, Qt::LeftButton);
        QCOMPARE(calib.count(), 1);
        c.loadStd(feo);
        QVERIFY(c.std);

        // Counts from here, after the first good load: the step under test must add nothing, and
        // the good load at the end brings the total to exactly 1.
        QSignalSpy loaded(&c, &CalibCtrl::newStdFileLoaded);
        if (how == "clear") {
            QTest::mouseClick(c.SelectStd->Clear, Qt::LeftButton);
        } else {
            QString name = dir.filePath("none.dat");
            if (how == "comments") {
                QFile f(name);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // A comment line and no data points. f is closed and flushed at the end of this
                // block, before loadStd() is given the name.
                f.write("# energy mu\n");
            }
            c.loadStd(name);
        }
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!c.std);
        QVERIFY(!c.SelectStd->selected);
        QVERIFY(c.SelectStd->Selected->text().isEmpty());
        QTest::mouseClick(c.StdBGVictreen, Qt::LeftButton); // nothing to re-normalise
        QVERIFY(!c.std);

        c.loadStd(feo);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(c.std);
    }

    void clearMapButton()
    {
        CalibCtrl c;
        c.show();
        QSignalSpy spy(&c, &CalibCtrl::clearMap);
        QTest::mouseClick(c.ClearMap, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    // A file chosen in either map dialog reaches the main window with its full path;
    // a cancelled dialog sends nothing.
    void mapDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("accept");
        QTest::newRow("load, chosen") << false << true;
        QTest::newRow("load, cancelled") << false << false;
        QTest::newRow("save, chosen") << true << true;
        QTest::newRow("save, cancelled") << true << false;
    }
    void mapDialogs()
    {
        QFETCH(bool, save);
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString name = dir.filePath(save ? "new.emp" : "old.emp");
        // The load dialog accepts existing files only, so its file has to be there beforehand; the
        // save dialog gets a name that does not exist yet.
        if (!save) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("map");
        }
        CalibCtrl c;
        c.show();
        EShiftMapDialog* d = save ? c.saveMapDialog.get() : c.loadMapDialog.get();
        QSignalSpy chosen(&c, save ? &CalibCtrl::saveEMap : &CalibCtrl::loadEMap);
        QSignalSpy other(&c, save ? &CalibCtrl::loadEMap : &CalibCtrl::saveEMap);
        QTest::mouseClick(save ? c.SaveMap : c.LoadMap, Qt::LeftButton);
        // The click has to return with the dialog still open; one run through exec() would block
        // inside the click and not reach this line.
        QVERIFY(d->isVisible());
        d->setDirectory(dir.path());
        d->selectFile(name);
        // accept() is protected in QFileDialog, so both slots are called by name through the
        // meta-object; invokeMethod() returns false if the name is not found.
        QVERIFY(QMetaObject::invokeMethod(d, accept ? "accept" : "reject"));
        QCOMPARE(chosen.count(), accept ? 1 : 0);
        QCOMPARE(other.count(), 0);
        if (accept)
            QCOMPARE(chosen.at(0).at(0).toString(), name);
    }

    void dialogTitleAndDirectory()
    {
        // Differs from the directory set in initTestCase(), which shows that a dialog takes
        // dataRoot as it is when it is built.
        dataRoot = QDir::homePath();
        EShiftMapDialog d("Load Map", nullptr);
        QCOMPARE(d.windowTitle(), QString("Load Map"));
        QCOMPARE(d.directory().absolutePath(), QDir(dataRoot).absolutePath());
        dataRoot = QDir::tempPath();
    }
};

QTEST_MAIN(TestCalibCtrl)
#include "tst_CalibCtrl.moc"
