/*
 * Checks the window that gives each image file a photon energy, by its file name, by its index
 * under an even rule, or from a reference file of angles. A test builds its own window, puts
 * settings into the widgets or types them with enter(), and then compares what energyOfFile()
 * returns or what the fields show. Tests with a table take their rows from the slot of the same
 * name ending in _data. Reference files are written to temporary folders, and DebugLines collects
 * the messages in the tests that check why a file or an angle was turned down.
 */
#include "app/EOFSetup.h"

#include "core/Globals.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// E(theta) at the window's spacing, as the program converts a monochromator angle.
double energyOfAngle(double theta)
{
    // Bragg's law, E = hc / (2 d sin(theta)), with hc in eV angstrom and theta in degrees; 14.3081
    // gives about 8000 eV. QCOMPARE lets doubles differ by roughly one part in 10^12, so even pi
    // cut at another digit than in the program would make the comparisons fail.
    return 12398.424360387684 / (2 * 3.13553 * std::sin(theta * 3.1415926535 / 180));
}

void writeFile(const QString& name, const QByteArray& text)
{
    // A failure here returns from this helper alone; the calling test goes on without the file.
    // The text is on disk once the function returns, as the QFile closes when it goes out of
    // scope.
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Types text into a line edit and presses Return, as a user finishing an entry does.
void enter(QLineEdit* e, const QString& text)
{
    e->setFocus();
    // With the old text selected, the first key replaces it; otherwise the new characters would be
    // added to what is there. Typing is used because setText() does not emit editingFinished,
    // while Return does.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The debug lines written while it lives.
class DebugLines {
public:
    // The message handler belongs to the whole process, so the earlier one is kept and put back on
    // destruction. Until then messages are recorded here and not passed on.
    DebugLines() { previous = qInstallMessageHandler(&DebugLines::record); }
    ~DebugLines()
    {
        qInstallMessageHandler(previous);
        all().clear();
    }
    static QStringList& all()
    {
        // Qt takes a plain function as handler, which has no object to write to, so the list is
        // static. All instances share it, and the destructor empties it so that the next test
        // starts with no lines.
        static QStringList lines;
        return lines;
    }
    // The lines that hold every one of the texts.
    QStringList holding(const QStringList& texts) const
    {
        QStringList found;
        for (const QString& l : all()) {
            // One line must contain all the texts, in any order and with matching case; an empty
            // list of texts would match every line.
            bool every = true;
            for (const QString& t : texts)
                every = every && l.contains(t);
            if (every)
                found << l;
        }
        return found;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& msg) { all() << msg; }
    QtMessageHandler previous = nullptr;
};

} // namespace

using Values = QVector<double>;

class TestEOFSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }

    void form()
    {
        EOFSetup w;
        QCOMPARE(w.objectName(), QString("EngOfFilesSetup"));
        QCOMPARE(w.size(), QSize(476, 286));
        QCOMPARE(w.windowTitle(), QString("Frame"));
        QVERIFY(!w.parentWidget());
        // The same spacing as in energyOfAngle(); the reference tests rely on the two being equal.
        QCOMPARE(w.units.d, 3.13553);
        QVERIFY(w.refEnergies.isEmpty());
        QVERIFY(w.FromFileName->isChecked());
        QVERIFY(!w.FromFileNum->isChecked() && !w.FromRefFile->isChecked());
        QVERIFY(w.EvenInAngle->isChecked() && !w.EvenInEnergy->isChecked());
        // The defaults agree with each other, 8000 + 1000 * 1 = 9000, and later tests start from
        // them without setting them again.
        QCOMPARE(w.Start->text(), QString("8000"));
        QCOMPARE(w.End->text(), QString("9000"));
        QCOMPARE(w.Delta->text(), QString("1"));
        QCOMPARE(w.NumOfPoints->text(), QString("1000"));
        QCOMPARE(w.Factor->text(), QString("1"));
        QVERIFY(w.RefFilePath->isReadOnly() && w.RefFilePath->text().isEmpty());
        QStringList units;
        for (int k = 0; k < w.DisplayUnit->count(); ++k)
            units << w.DisplayUnit->itemText(k);
        QCOMPARE(units, QStringList({"eV", "keV", "deg"}));
        QCOMPARE(w.PatternList->count(), 9);
        QCOMPARE(w.PatternList->currentIndex(), 0);
        // The empty alternative in (\d|) makes the leading digit optional, so both 08980_1234 and
        // 8980_1234 match.
        QCOMPARE(w.Pattern->text(), QString(R"((\d|)\d\d\d\d_\d\d\d\d)"));
        QCOMPARE(w.PatternList->itemText(8), QString(R"(\d_\d\d\d\d\d\dKeV)"));
        QCOMPARE(w.refFileDialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(w.refFileDialog->nameFilters(),
                 QStringList({"XAFS Data File (*.dat)", "Any Files (* *.*)"}));
        for (const char* name : {"FromNameBox", "FromNoBox", "FromRefFileBox", "SelRefFile"})
            QVERIFY2(w.findChild<QWidget*>(name), name);
        // The sources are exclusive across their three frames.
        w.FromRefFile->click();
        // Radio buttons exclude each other by themselves only under the same parent widget, so
        // buttons in separate frames need a common group for this to hold.
        QVERIFY(!w.FromFileName->isChecked());
    }

    void energyFromFileNo_data()
    {
        // An index into the DisplayUnit list: 0 is eV, 1 is keV and 2 is deg.
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("evenInEnergy");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("delta");
        QTest::addColumn<int>("i");
        QTest::addColumn<double>("expected");
        // Start + i * Delta: 8000 + 25 * 1 = 8025.
        QTest::newRow("eV, energy") << 0 << true << "8000" << "9000" << "1" << 25 << 8025.0;
        QTest::newRow("eV, angle, first") << 0 << false << "8000" << "9000" << "1" << 0 << 8000.0;
        QTest::newRow("eV, angle, last") << 0 << false << "8000" << "9000" << "1" << 1000 << 9000.0;
        // Halfway in angle is not halfway in energy: the ends lie at 14.3081 and 12.6900 degrees,
        // their mean is 13.4991, and that angle gives 8469.74 eV, not 8500.
        QTest::newRow("eV, angle, middle") << 0 << false << "8000" << "9000" << "1" << 500 << 8469.74;
        // Even in angle, the range from Start to End is divided by the number of points, so a
        // Delta that does not fit them changes nothing.
        QTest::newRow("eV, angle, delta unused") << 0 << false << "8000" << "9000" << "7" << 500 << 8469.74;
        // The fields are in keV but the result is in eV: 8 + 25 * 0.001 = 8.025 keV.
        QTest::newRow("keV, energy") << 1 << true << "8" << "9" << "0.001" << 25 << 8025.0;
        QTest::newRow("keV, angle") << 1 << false << "8" << "9" << "0.001" << 500 << 8469.74;
        // In degrees the rule is Start + i * Delta under either setting: 14 + 2 * 0.5 = 15. End is
        // not used, and here it even lies on the other side of Start.
        QTest::newRow("deg, either") << 2 << true << "14" << "12" << "0.5" << 2 << energyOfAngle(15);
        QTest::newRow("deg, angle") << 2 << false << "14" << "12" << "0.5" << 2 << energyOfAngle(15);
        // Text that does not read as a number counts as 0, so 0 + 25 * 1 = 25.
        QTest::newRow("not a number") << 0 << true << "abc" << "9000" << "1" << 25 << 25.0;
    }
    void energyFromFileNo()
    {
        QFETCH(int, unit);
        QFETCH(bool, evenInEnergy);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, delta);
        QFETCH(int, i);
        QFETCH(double, expected);
        EOFSetup w;
        w.FromFileNum->setChecked(true);
        w.DisplayUnit->setCurrentIndex(unit);
        (evenInEnergy ? w.EvenInEnergy : w.EvenInAngle)->setChecked(true);
        // Written after the unit is chosen, so these texts are the ones in force. NumOfPoints is
        // left at its default of 1000, which the angle rows count on.
        w.Start->setText(start);
        w.End->setText(end);
        w.Delta->setText(delta);
        // The file name would match the default pattern as 8980.1234; the expected values show
        // that it is ignored when the source is the file number.
        const double e = w.energyOfFile("/data/08980_1234.tif", i);
        // The expected energies are given to two decimals, hence a tolerance of half the last
        // digit.
        QVERIFY2(std::fabs(e - expected) < 0.005, qPrintable(QString::number(e, 'f', 4)));
    }

    void workedExampleAngles()
    {
        EOFSetup w;
        QCOMPARE(QString::number(w.angleOf(8000), 'f', 4), QString("14.3081"));
        QCOMPARE(QString::number(w.angleOf(9000), 'f', 4), QString("12.6900"));
        // At 1000 eV the sine would have to be 12.398 / 6.271, about 1.98, so no angle exists and
        // -1 is returned.
        QCOMPARE(w.angleOf(1000), -1.0); // below the crystal's reach
        QCOMPARE(QString::number(w.energyOf(w.angleOf(8500)), 'f', 6), QString("8500.000000"));
    }

    void energyFromFileName_data()
    {
        QTest::addColumn<int>("preset"); // -1: the settings at start
        QTest::addColumn<QString>("factor"); // empty: as the pattern sets it
        QTest::addColumn<QString>("fname");
        QTest::addColumn<int>("i");
        QTest::addColumn<double>("expected");
        QTest::newRow("first preset") << -1 << "" << "/data/s08980_1234.tif" << 4 << 8980.1234;
        QTest::newRow("four digits") << -1 << "" << "/data/s8980_1234.tif" << 4 << 8980.1234;
        // A name without a match falls back to the index, multiplied by the factor, here 1.
        QTest::newRow("no match: index") << -1 << "" << "/data/img.tif" << 3 << 3.0;
        // The folder has digits in the shape of an energy, yet the result is the index: the
        // pattern is searched in the last part of the path alone.
        QTest::newRow("folder is not the name") << 1 << "" << "/data/2023_0815/scan_7.tif" << 7 << 7.0;
        // The underscore stands for the decimal point: 8979_5000 reads as 8979.5.
        QTest::newRow("folder and name") << 1 << "" << "/data/2023_0815/a8979_5000.tif" << 7 << 8979.5;
        QTest::newRow("eV suffix") << 3 << "" << "x8979_50eV.tif" << 0 << 8979.5;
        QTest::newRow("point") << 5 << "" << "x8979.50.tif" << 0 << 8979.5;
        // 08_979500 reads as 8.9795, and the factor of 1000 that comes with this preset turns it
        // into 8979.5 eV.
        QTest::newRow("KeV sets factor") << 7 << "" << "a08_979500KeV.tif" << 0 << 8979.5;
        QTest::newRow("factor typed") << -1 << "2" << "s08980_1234.tif" << 0 << 17960.2468;
        // A factor of zero or below is taken as 1, for a matched name as well as for the index.
        QTest::newRow("factor 0 unscaled") << -1 << "0" << "s08980_1234.tif" << 0 << 8980.1234;
        QTest::newRow("negative factor unscaled") << -1 << "-3" << "img.tif" << 5 << 5.0;
        QTest::newRow("factor scales index") << -1 << "2" << "img.tif" << 5 << 10.0;
    }
    void energyFromFileName()
    {
        QFETCH(int, preset);
        QFETCH(QString, factor);
        QFETCH(QString, fname);
        QFETCH(int, i);
        QFETCH(double, expected);
        EOFSetup w;
        // The preset goes first because choosing one rewrites the factor and would undo a typed
        // value.
        if (preset >= 0)
            w.PatternList->setCurrentIndex(preset);
        if (!factor.isEmpty())
            w.Factor->setText(factor);
        QCOMPARE(w.energyOfFile(fname, i), expected);
    }

    void presetSetsPatternAndFactor()
    {
        EOFSetup w;
        w.PatternList->setCurrentIndex(7);
        QCOMPARE(w.Pattern->text(), QString(R"(\d\d_\d\d\d\d\d\dKeV)"));
        QCOMPARE(w.Factor->text(), QString("1000"));
        // Going on to a pattern without KeV must bring the factor back to 1, or energies in eV
        // would come out a thousand times too large.
        w.PatternList->setCurrentIndex(2);
        QCOMPARE(w.Factor->text(), QString("1"));
        // Filling the pattern field from a preset must not count as typing a new pattern, which
        // would lengthen the list.
        QCOMPARE(w.PatternList->count(), 9);
    }

    void typingPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("factor");
        QTest::newRow("new pattern appended") << R"(E\d\d\d\d)" << 10 << 9 << "1";
        // Equal to the entry at index 5, so that one is selected and no duplicate is added.
        QTest::newRow("known pattern selected") << R"(\d\d\d\d\.\d\d)" << 9 << 5 << "1";
        // The unit is found whatever its case: kev in small letters also sets the factor to 1000.
        QTest::newRow("new keV pattern") << R"(\d\d\.\d\dkev)" << 10 << 9 << "1000";
    }
    void typingPatterns()
    {
        QFETCH(QString, typed);
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(QString, factor);
        EOFSetup w;
        w.show();
        // A hidden field cannot hold the keyboard focus, so the window must be on screen before
        // enter() is used.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        enter(w.Pattern, typed);
        QCOMPARE(w.PatternList->count(), count);
        QCOMPARE(w.PatternList->currentIndex(), current);
        QCOMPARE(w.PatternList->currentText(), typed);
        QCOMPARE(w.Pattern->text(), typed);
        QCOMPARE(w.Factor->text(), factor);
    }

    void ruleFieldsFollowEachOther()
    {
        EOFSetup w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The steps build on each other, so their order matters. A new End changes Delta: (9000 -
        // 8000) / 1000 = 1.
        enter(w.End, "9000");
        QCOMPARE(w.Delta->text(), QString("1"));
        // A new Delta moves End and keeps the number of points: 8000 + 1000 * 2 = 10000.
        enter(w.Delta, "2");
        QCOMPARE(w.End->text(), QString("10000"));
        // A new Start also moves End, with Delta kept: 7000 + 1000 * 2 = 9000.
        enter(w.Start, "7000");
        QCOMPARE(w.End->text(), QString("9000"));
        // A new number of points keeps both ends and changes Delta: (9000 - 7000) / 3 = 666.667.
        enter(w.NumOfPoints, "3");
        QCOMPARE(w.Delta->text(), QString("666.667"));
    }

    void stepsMustBePositive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("not a number") << "many";
    }
    void stepsMustBePositive()
    {
        QFETCH(QString, typed);
        EOFSetup w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        enter(w.End, "8500"); // a rule of 1000 steps of 0.5
        enter(w.NumOfPoints, typed);
        // A refused count is replaced by the last accepted one, and Delta is not recalculated from
        // it.
        QCOMPARE(w.NumOfPoints->text(), QString("1000"));
        QCOMPARE(w.Delta->text(), QString("0.5"));
        // A count written straight into the field does not reach the even-in-angle rule.
        w.NumOfPoints->setText(typed);
        w.FromFileNum->setChecked(true);
        // Dividing the angle range by a count of 0 would give an infinite or undefined energy.
        // Index 1000 reaching End exactly shows that the accepted count is still the one in use.
        QVERIFY(std::isfinite(w.energyOfFile("a.tif", 500)));
        QCOMPARE(w.energyOfFile("a.tif", 1000), 8500.0);
    }

    void referenceFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Values>("angles");
        // A first line starting with 9809 selects the scan format. Entries begin after the Offset
        // line, so 12.00 is passed over, and the angle is the second column, so the row holding
        // 14.3000 alone gives nothing. Comments, words and blank lines are skipped without ending
        // the list. The D value in the header is not used; the expected energies come from the
        // window's own spacing.
        QTest::newRow("9809 scan") << QByteArray("9809     KEK-PF BL-9A\n"
                                                 "Ni-foil  2019.01.01\n"
                                                 "Ring   : 2.5 GeV\n"
                                                 "Mono   : Si(111)  D= 3.13551 A\n"
                                                 " 12.00  1.0  2.0\n"
                                                 "   Offset      0     0\n"
                                                 "  14.3081  14.3081  1.0  10000  9000\n"
                                                 "# a comment line\n"
                                                 "  14.3000\n"
                                                 "  14.2000  14.2000  1.0  10000  9000\n"
                                                 "  end-of-scan  x\n"
                                                 "\n"
                                                 "  14.1000  14.1000  1.0  10000  9000\n")
                                   << Values{14.3081, 14.2, 14.1};
        // In any other file the first word of each line is the angle; words after it are ignored,
        // and lines starting with anything but a number are skipped.
        QTest::newRow("plain list") << QByteArray("angle\n14.30\n  14.20 extra words\n# 13.0\nabc\n\n14.10\n")
                                    << Values{14.3, 14.2, 14.1};
        // The first line is taken as a heading even when it is a number, so 13.5 is dropped.
        QTest::newRow("plain list, number on first line")
            << QByteArray("13.5\n14.0\n") << Values{14.0};
    }
    void referenceFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(Values, angles);
        QTemporaryDir dir;
        const QString name = dir.filePath("ref.dat");
        writeFile(name, text);
        EOFSetup w;
        w.refFileSelected(name);
        QCOMPARE(w.RefFilePath->text(), name);
        QCOMPARE(w.refEnergies.size(), angles.size());
        for (int k = 0; k < angles.size(); ++k)
            QCOMPARE(w.refEnergies[k], energyOfAngle(angles[k]));
        QVERIFY(w.FromFileName->isChecked()); // reading does not choose the source

        w.FromRefFile->setChecked(true);
        QCOMPARE(w.energyOfFile("x.tif", 0), energyOfAngle(angles.first()));
        // An index outside the list is held to its ends: -1 gives the first energy and 99 the
        // last.
        QCOMPARE(w.energyOfFile("x.tif", -1), energyOfAngle(angles.first()));
        QCOMPARE(w.energyOfFile("x.tif", angles.size() - 1), energyOfAngle(angles.last()));
        QCOMPARE(w.energyOfFile("x.tif", 99), energyOfAngle(angles.last()));
    }

    void emptyReferenceListCountsFrom8000()
    {
        EOFSetup w;
        w.FromRefFile->setChecked(true);
        QCOMPARE(w.energyOfFile("x.tif", 0), 8000.0);
        // Without a list the energy is 8000 + i eV, so index 12 gives 8012.
        QCOMPARE(w.energyOfFile("x.tif", 12), 8012.0);
    }

    void unreadableReferenceKeepsOldList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("no entries") << "empty";
        QTest::newRow("9809 without Offset") << "noOffset";
    }
    void unreadableReferenceKeepsOldList()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString good = dir.filePath("good.dat");
        writeFile(good, "angle\n14.3\n14.2\n");
        QString bad = dir.filePath("bad.dat");
        // A folder exists under its name but cannot be read as a file. For the kind "missing"
        // nothing is written at all, so bad.dat does not exist.
        if (kind == "folder")
            bad = dir.path();
        else if (kind == "empty")
            writeFile(bad, "angle\n# nothing\n");
        else if (kind == "noOffset")
            writeFile(bad, "9809 x\n 14.3 14.3\n");
        EOFSetup w;
        w.refFileSelected(good);
        const Values before = w.refEnergies;
        // Makes sure a list was really loaded; two empty lists would compare equal below and prove
        // nothing.
        QCOMPARE(before.size(), 2);
        w.refFileSelected(bad);
        QCOMPARE(w.refEnergies, before);
        QCOMPARE(w.RefFilePath->text(), good);
    }

    // However the new name reached the window (the picker's setter and the batch
    // command write it into the path first), a file that is not taken leaves the path
    // of the list in force, and the debug line names both files.
    void pathAndEnergiesBelongTogether_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing" << "not taken";
        QTest::newRow("no entries") << "empty" << "holds no energy entries";
        QTest::newRow("only refused entries") << "refused" << "holds no energy entries";
        QTest::newRow("first file missing") << "firstMissing" << "no reference energies are in force";
    }
    void pathAndEnergiesBelongTogether()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString good = dir.filePath("good.dat");
        writeFile(good, "angle\n14.3\n14.2\n");
        const QString bad = dir.filePath("bad.dat");
        if (kind == "empty")
            writeFile(bad, "angle\n# nothing\n");
        else if (kind == "refused")
            writeFile(bad, "angle\n0\nnan\n");
        EOFSetup w;
        // In the firstMissing case no good file is loaded, so the list and the path to be kept are
        // both empty.
        if (kind != "firstMissing") {
            w.RefFilePath->setText(good);
            w.refFileSelected(good);
        }
        const Values before = w.refEnergies;
        const QString shown = w.RefFilePath->text();
        // Created after the good file is read, so that messages from that reading are not counted.
        DebugLines debug;
        // The path already shows the new name when the file is refused, so the window has to put
        // back the old one from its own record, not from the field.
        w.RefFilePath->setText(bad);
        w.refFileSelected(bad);
        QCOMPARE(w.refEnergies, before);
        QCOMPARE(w.RefFilePath->text(), shown);
        const QStringList lines = debug.holding({bad, why});
        QCOMPARE(lines.size(), 1);
        if (kind != "firstMissing")
            QVERIFY2(lines.first().contains(good) && lines.first().contains("2 energies"),
                     qPrintable(lines.first()));
        w.clearRefFile();
        QVERIFY(w.refEnergies.isEmpty() && w.RefFilePath->text().isEmpty());
    }

    // Angles that give no energy are refused, each with the file and its line; the
    // other entries are read.
    void anglesWithoutEnergyAreRefused_data()
    {
        QTest::addColumn<QString>("angle");
        QTest::newRow("zero") << "0";
        QTest::newRow("not a number") << "nan";
        QTest::newRow("infinite") << "inf";
        QTest::newRow("minus infinite") << "-inf";
    }
    void anglesWithoutEnergyAreRefused()
    {
        QFETCH(QString, angle);
        QTemporaryDir dir;
        const QString name = dir.filePath("ref.dat");
        // The bad value is in the second column of the fourth line, counted from 1, with a good
        // entry on either side to show that reading goes on after it.
        writeFile(name, QString("9809 x\n Offset 0 0\n 14.3 14.3\n 14.2 %1 1\n 14.1 14.1\n").arg(angle).toLatin1());
        EOFSetup w;
        DebugLines debug;
        w.refFileSelected(name);
        // The extra parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments.
        QCOMPARE(w.refEnergies, (Values{energyOfAngle(14.3), energyOfAngle(14.1)}));
        QCOMPARE(w.RefFilePath->text(), name);
        QCOMPARE(debug.holding({name, "line 4", angle, "refused"}).size(), 1);
    }
};

// Provides the main function with a QApplication, which widgets need before they can be created.
// The moc file is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TestEOFSetup)
#include "tst_EOFSetup.moc"
