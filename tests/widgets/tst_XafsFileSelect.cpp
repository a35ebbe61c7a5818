/*
 * Checks the file selection form together with the owner it reports to. Both load() and the file
 * dialog end in the newFile signal; the owner tries to read the file and answers with setLoaded(),
 * which decides whether selected is set and the name stays displayed. Some tests only spy on the
 * signals, while others connect a real XafsSpectrum as the owner.
 */
#include "widgets/XafsFileSelect.h"

#include "core/Globals.h"
#include "core/XafsSpectrum.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestXafsFileSelect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }

    void form()
    {
        // Set before the form is built, because the dialog is expected to start in this directory.
        dataRoot = QDir::tempPath();
        XafsFileSelect f;
        QCOMPARE(f.windowTitle(), QString("XAFS File Select"));
        QCOMPARE(f.size(), QSize(520, 24));
        QVERIFY(f.Use->isChecked());
        // The form is not shown here, so isVisible() would be false for all its children;
        // isHidden() tells whether the box itself was hidden.
        QVERIFY(f.Use->isHidden());
        QVERIFY(f.Selected->isReadOnly());
        QVERIFY(f.Selected->text().isEmpty());
        QCOMPARE(f.Select->text(), QString("Select"));
        QCOMPARE(f.Clear->text(), QString("Clear"));
        QVERIFY(!f.selected);
        QCOMPARE(f.fileDialog->directory().absolutePath(), QDir(dataRoot).absolutePath());
        QCOMPARE(f.fileDialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(f.fileDialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(f.fileDialog->nameFilters(),
                 QStringList({"XAFS Data File (*.dat)", "Any Files (* *.*)"}));
        for (const char* name : {"Use", "Selected", "Select", "Clear"})
            QVERIFY2(f.findChild<QWidget*>(name), name);
    }

    void loadShowsAndAsksEveryTime()
    {
        XafsFileSelect f;
        QSignalSpy spy(&f, &XafsFileSelect::newFile);
        f.load("/data/cu.dat");
        f.load("/data/cu.dat");
        // Loading the same name again must still emit newFile, so that the owner rereads a file
        // that may have changed.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QString("/data/cu.dat"));
        QCOMPARE(f.Selected->text(), QString("/data/cu.dat"));
    }

    void choosingInTheDialogLoads()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("std.dat");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The dialog accepts only existing files, so a real one is needed.
        file.write("8900 1.0\n");
        file.close();

        XafsFileSelect f;
        f.show();
        QSignalSpy spy(&f, &XafsFileSelect::newFile);
        QTest::mouseClick(f.Select, Qt::LeftButton);
        QVERIFY(f.fileDialog->isVisible());
        f.fileDialog->setDirectory(dir.path());
        f.fileDialog->selectFile(name);
        // accept() is protected in QFileDialog, so it is called by name.
        QVERIFY(QMetaObject::invokeMethod(f.fileDialog.get(), "accept")); // the Open button
        QCOMPARE(spy.count(), 1);
        // Comparing as QFileInfo asks whether both names mean the same file, not whether the
        // strings match.
        QCOMPARE(QFileInfo(spy.at(0).at(0).toString()), QFileInfo(name));
        QCOMPARE(QFileInfo(f.Selected->text()), QFileInfo(name));
    }

    void useBox()
    {
        XafsFileSelect f;
        QSignalSpy spy(&f, &XafsFileSelect::changedUse);
        f.setUse(false);
        f.setUse(false);
        // The box starts checked, so only the first call changes it; the second must stay silent.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QVERIFY(!f.Use->isChecked());
        f.showUse(true);
        QVERIFY(!f.Use->isHidden());
        f.showUse(false);
        QVERIFY(f.Use->isHidden());
    }

    // The owner reads the named file and answers whether it loaded: only a file that
    // loaded counts as selected, also after an earlier good one.
    void ownerConfirmsTheLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("loads");
        QTest::newRow("measured two-column spectrum") << KV_FIXTURES "/spectra/FeO-two-column.dat" << true;
        QTest::newRow("missing file") << "/nonexistent/fe.dat" << false;
        QTest::newRow("only comments") << "comments" << false;
    }
    void ownerConfirmsTheLoad()
    {
        QFETCH(QString, file);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        // The row holds just a marker, since the temporary directory is not known until the test
        // runs; here it becomes the path of a file with no data points.
        if (file == "comments") {
            file = dir.filePath("comments.dat");
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("# energy mu\n# nothing else\n");
        }
        XafsFileSelect f;
        XafsSpectrum spectrum;
        // The connection is direct, so setLoaded() has already run when load() returns and the
        // checks can follow at once.
        connect(&f, &XafsFileSelect::newFile, &f,
                [&](const QString& name) { f.setLoaded(spectrum.load(name)); });
        // A good load comes first, so that a failing second one has a selection and a displayed
        // name to remove.
        f.load(KV_FIXTURES "/spectra/FeO-two-column.dat");
        QVERIFY(f.selected);
        f.load(file);
        QCOMPARE(f.selected, loads);
        QCOMPARE(f.Selected->text(), loads ? file : QString());
    }

    // The Clear button forgets the file completely and tells the owner.
    void clearButtonClearsSelection()
    {
        XafsFileSelect f;
        f.show();
        XafsSpectrum spectrum;
        connect(&f, &XafsFileSelect::newFile, &f,
                [&](const QString& name) { f.setLoaded(spectrum.load(name)); });
        f.load(KV_FIXTURES "/spectra/FeO-two-column.dat");
        QVERIFY(f.selected);
        // The spy starts after the load, so it counts only what the click emits.
        QSignalSpy spy(&f, &XafsFileSelect::cleared);
        QTest::mouseClick(f.Clear, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!f.selected);
        QVERIFY(f.Selected->text().isEmpty());
    }
};

QTEST_MAIN(TestXafsFileSelect)
#include "tst_XafsFileSelect.moc"
