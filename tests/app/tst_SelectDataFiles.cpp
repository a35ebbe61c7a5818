/*
 * Exercises the file picker through its public child widgets and setters, then reads the outcome
 * from line edits, list entries and signals. Every test builds its own picker, so what they share
 * is the globals, of which form() sets dataRoot. The energy setters write into the eofSetup
 * window, and addFile() takes the energy of a new file from the choices made there, so they have
 * to be called before the file is added. Choosing files and pressing Clear merely emit signals;
 * the list changes when addFile() or clearFiles() is called.
 */
#include "app/SelectDataFiles.h"

#include "core/Globals.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSelectDataFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }

    void form()
    {
        // Set before the picker is built, because its dialog takes its starting directory from
        // this global.
        dataRoot = QDir::tempPath();
        SelectDataFiles p;
        QCOMPARE(p.objectName(), QString("SelectDataFiles"));
        QCOMPARE(p.size(), QSize(1319, 29));
        QCOMPARE(p.Select->text(), QString("Data Select"));
        QVERIFY(p.LoadNewFiles->isChecked() && !p.AddFiles->isChecked());
        QCOMPARE(p.Selected->count(), 0);
        QCOMPARE(p.CutFirst->text(), QString("0"));
        QCOMPARE(p.Skip->text(), QString("1"));
        QCOMPARE(p.CutLast->text(), QString("0"));
        QCOMPARE(p.Count->text(), QString("0"));
        QVERIFY(p.ShowLatest->isChecked());
        QCOMPARE(p.Clear->text(), QString("Clear"));
        QCOMPARE(p.Clear->maximumWidth(), 50);
        QCOMPARE(p.EngOfFilesSetup->text(), QString("Setup"));
        // The alignment also carries vertical flags, so the right-align bit is masked out instead
        // of compared for equality.
        QVERIFY(p.Skip->alignment() & Qt::AlignRight);
        QVERIFY(p.Count->alignment() & Qt::AlignRight);
        // Without a parent widget both are separate top-level windows, and no parent deletes them.
        QVERIFY(!p.eofSetup->parentWidget());
        QVERIFY(!p.fileDialog->parentWidget());
        QCOMPARE(p.fileDialog->directory().absolutePath(), QDir(dataRoot).absolutePath());
        QCOMPARE(p.fileDialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(p.fileDialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(p.fileDialog->nameFilters(),
                 QStringList({"BQWZ Files, IMG Files, Tiff Files (*.dat *.img *.tif *.tiff)",
                              "Any Files (* *.*)"}));
        // The two buttons exclude each other: checking AddFiles unchecks LoadNewFiles.
        p.AddFiles->click();
        QVERIFY(!p.LoadNewFiles->isChecked());
    }

    void addFileListsEnergies()
    {
        SelectDataFiles p;
        // The default pattern matches 08980_1234 in the name, and the underscore is read as the
        // decimal point, giving 8980.1234.
        QCOMPARE(p.addFile("/d/s08980_1234.tif", 0), 8980.1234);
        // This name has no digits to match, so the second argument becomes the energy.
        QCOMPARE(p.addFile("/d/img.tif", 7), 7.0);
        QCOMPARE(p.Selected->count(), 2);
        QCOMPARE(p.Selected->itemText(1), QString("/d/img.tif"));
        QCOMPARE(p.Selected->itemData(0).toDouble(), 8980.1234);
        QCOMPARE(p.Count->text(), QString("2"));
        // The energy is fixed when the file is added.
        p.setEngByCalc(true);
        QCOMPARE(p.Selected->itemData(1).toDouble(), 7.0);
        p.clearFiles();
        QCOMPARE(p.Selected->count(), 0);
        QCOMPARE(p.Count->text(), QString("0"));
    }

    // Four files are loaded, so valid indices run from 0 to 3. A step or selection outside that
    // range leaves the current entry alone; passing -1 on to the combo box would deselect it.
    void stepping_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("prev") << "prev" << 2 << 1;
        QTest::newRow("prev at first") << "prev" << 0 << 0;
        QTest::newRow("next") << "next" << 1 << 2;
        QTest::newRow("next at last") << "next" << 3 << 3;
        QTest::newRow("select") << "select 3" << 0 << 3;
        QTest::newRow("select -1") << "select -1" << 2 << 2;
        QTest::newRow("select count") << "select 4" << 2 << 2;
    }
    void stepping()
    {
        QFETCH(QString, op);
        QFETCH(int, from);
        QFETCH(int, to);
        for (bool latest : {true, false}) {
            SelectDataFiles p;
            for (int k = 0; k < 4; ++k)
                p.addFile(QString("f%1.tif").arg(k), k);
            // The starting position is set before the spy exists, so this move is not counted
            // below.
            p.Selected->setCurrentIndex(from);
            p.setShowLatest(latest);
            QSignalSpy spy(&p, &SelectDataFiles::currentIndexChanged);
            if (op == "prev")
                p.prev();
            else if (op == "next")
                p.next();
            else
                p.select(op.section(' ', 1).toInt());
            QCOMPARE(p.Selected->currentIndex(), to);
            // Moves are forwarded only while Show Latest is checked.
            QCOMPARE(spy.count(), latest && to != from ? 1 : 0);
            if (!spy.isEmpty())
                QCOMPARE(spy.at(0).at(0).toInt(), to);
        }
    }

    void dialogChoiceIsForwarded()
    {
        QTemporaryDir dir;
        // The dialog is in ExistingFiles mode and accepts names of files that exist, so both are
        // created first.
        for (const char* n : {"a.tif", "b.tif"}) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SelectDataFiles p;
        p.show();
        QSignalSpy spy(&p, &SelectDataFiles::filesSelected);
        // The first round runs with LoadNewFiles checked and the second with AddFiles, which is
        // what the signal's second argument reports: true, then false.
        for (bool add : {false, true}) {
            if (add)
                p.AddFiles->click();
            QTest::mouseClick(p.Select, Qt::LeftButton);
            QVERIFY(p.fileDialog->isVisible());
            p.fileDialog->setDirectory(dir.path());
            // Several files are passed as one string of quoted names, the form the dialog's name
            // field uses for a multiple choice.
            p.fileDialog->selectFile("\"a.tif\" \"b.tif\"");
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(p.fileDialog.get(), "accept");
        }
        QCOMPARE(spy.count(), 2);
        const QStringList files = spy.at(0).at(0).toStringList();
        QCOMPARE(files.size(), 2);
        QVERIFY(files[0].endsWith("a.tif") && files[1].endsWith("b.tif"));
        QCOMPARE(spy.at(0).at(1).toBool(), true);
        QCOMPARE(spy.at(1).at(1).toBool(), false);
    }

    void clearButtonOnlyAsks()
    {
        SelectDataFiles p;
        p.show();
        p.addFile("f.tif", 0);
        QSignalSpy spy(&p, &SelectDataFiles::clear);
        QTest::mouseClick(p.Clear, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(p.Selected->count(), 1); // the owner empties the list
        QTest::mouseClick(p.EngOfFilesSetup, Qt::LeftButton);
        QVERIFY(p.eofSetup->isVisible());
    }

    void energySetters()
    {
        SelectDataFiles p;
        EOFSetup* e = p.eofSetup;
        // End follows from start + points * delta: 8000 + 1000 * 2 = 10000.
        p.setEngCalcDelta(2);
        QCOMPARE(e->Delta->text(), QString("2"));
        QCOMPARE(e->End->text(), QString("10000"));
        // Moving the start keeps delta and point count, so End becomes 7000.5 + 2000 = 9000.5.
        p.setEngCalcStart(7000.5);
        QCOMPARE(e->End->text(), QString("9000.5"));
        p.setEngCalcEnd(9000.5);
        QCOMPARE(e->Delta->text(), QString("2"));
        // A new point count keeps both ends and recomputes delta: 2000 / 500 = 4.
        p.setEngCalcNum(500);
        QCOMPARE(e->NumOfPoints->text(), QString("500"));
        QCOMPARE(e->Delta->text(), QString("4"));
        p.setEngCalcNum(0); // refused: the count stays
        QCOMPARE(e->NumOfPoints->text(), QString("500"));
        p.setDispUnit(2);
        QCOMPARE(e->DisplayUnit->currentText(), QString("deg"));
        // The units have indices 0 to 2; values outside are ignored and "deg" stays selected.
        p.setDispUnit(3);
        p.setDispUnit(-1);
        QCOMPARE(e->DisplayUnit->currentIndex(), 2);
        p.setEvenInEng(true);
        QVERIFY(e->EvenInEnergy->isChecked() && !e->EvenInAngle->isChecked());
        p.setEvenInDeg(true);
        QVERIFY(e->EvenInAngle->isChecked());
        p.setEngByCalc(true);
        QVERIFY(e->FromFileNum->isChecked());
        // Switches back from file numbers to file names, which the addFile() call further down
        // depends on.
        p.setEngByName(true);
        QVERIFY(e->FromFileName->isChecked());
        p.setEngByNameRegExp("\\d+");
        QCOMPARE(e->Pattern->text(), QString("\\d+"));
        QCOMPARE(e->PatternList->count(), 9);
        QCOMPARE(e->Factor->text(), QString("1"));
        p.setEngByNameFactor(0.5);
        QCOMPARE(e->Factor->text(), QString("0.5"));
        // The pattern \d+ finds 8000 in the name, and the factor 0.5 scales it to 4000.
        QCOMPARE(p.addFile("x_E8000.tif", 0), 4000.0);
        p.setSkip(3);
        p.setCutF(1);
        p.setCutL(2);
        // The joined digits show that each value landed in its own field: skip 3, first cut 1,
        // last cut 2.
        QCOMPARE(p.Skip->text() + p.CutFirst->text() + p.CutLast->text(), QString("312"));
        p.setShowLatest(false);
        QVERIFY(!p.ShowLatest->isChecked());
    }

    void referenceSetter()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("ref.dat");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The heading line is not a number and yields no entry, so one energy is expected from two
        // lines.
        f.write("angle\n14.3081\n");
        // Closing flushes the buffered text to disk before the picker reads the file.
        f.close();
        SelectDataFiles p;
        p.setEngByRef(name);
        QVERIFY(p.eofSetup->FromRefFile->isChecked());
        QCOMPARE(p.eofSetup->RefFilePath->text(), name);
        QCOMPARE(p.eofSetup->refEnergies.size(), 1);
        // The angle 14.3081 is converted to an energy close to 8000, hence the rounding.
        QCOMPARE(qRound(p.addFile("a.tif", 0)), 8000);
        // A reference file that cannot be read leaves the path and the energies of the
        // one before.
        p.setEngByRef(dir.filePath("missing.dat"));
        QCOMPARE(p.eofSetup->RefFilePath->text(), name);
        QCOMPARE(p.eofSetup->refEnergies.size(), 1);
        // No file: no path, and no energies from a file that is no longer shown.
        p.setEngByRef(QString());
        QVERIFY(p.eofSetup->RefFilePath->text().isEmpty());
        QVERIFY(p.eofSetup->refEnergies.isEmpty());
    }
};

// The widgets need the application object that this main creates. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSelectDataFiles)
#include "tst_SelectDataFiles.moc"
