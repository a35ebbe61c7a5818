#include "analysis/LCFReference.h"

#include "analysis/AnalyzeProc.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "PanelTestHelpers.h"

#include <algorithm>

// The reference rows are tested on a real measured spectrum: FeO at the Fe K edge.
namespace {

const QString kFeO = QStringLiteral(KV_SOURCE_DIR "/tests/fixtures/spectra/FeO-two-column.dat");

// The edits a user can make to a row, in any order.
enum Edit { LoadFile, ToggleVictoreen, EditDeltaE };

void apply(LCFReference& row, Edit e, double deltaE)
{
    switch (e) {
    case LoadFile:
        row.XFS->load(kFeO);
        break;
    case ToggleVictoreen:
        row.IsVictreen->click();
        break;
    case EditDeltaE:
        row.DeltaE->clear();
        typeInto(row.DeltaE, QString::number(deltaE));
        break;
    }
}

// Fits sample against the row (with a second, unused row, as the Analyzer always sends
// several) and returns the coefficient of the row.
double fitCoefficient(const LCFReference& row, const XafsSpectrum& sample)
{
    AnalyzeProc proc;
    QSignalSpy done(&proc, &AnalyzeProc::finished);
    LCFRefInput used;
    used.used = true;
    used.spectrum = row;
    proc.analyzeSpectrumByLCF(sample, {used, LCFRefInput()}, 0, 30000, 1);
    if (done.count() != 1)
        return -1;
    const auto r = done.at(0).at(0).value<LCFFitResult>();
    return r.coefs.size() == 1 ? r.coefs[0] : -1;
}

} // namespace

class TestLCFReference : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initGlobals();
        registerAnalysisTypes();
        QVERIFY(QFile::exists(kFeO));
    }

    void construction()
    {
        LCFReference row;
        QCOMPARE(row.results.size(), 2);
        QCOMPARE(row.results[0]->name, QString("LCF Ref 1"));
        QCOMPARE(row.results[1]->name, QString("LCF Ref 2"));
        QVERIFY(row.XFS->Use->isVisibleTo(&row));
        QVERIFY(row.shiftOn);
        QCOMPARE(row.shift, 0.0);
        QCOMPARE(row.dE, 0.0);
        QCOMPARE(row.ratio, 0.0);
        QCOMPARE(row.DeltaE->text(), QString("0"));
        QVERIFY(row.IsVictreen->isChecked());
        QVERIFY(row.points.empty());
        QVERIFY(!row.XFS->selected);
        QCOMPARE(row.windowTitle(), QString("LCFReference"));
    }

    void coefficientTexts()
    {
        LCFReference row;
        row.setR(0.25);
        QCOMPARE(row.R->text(), QString("25.00"));
        QCOMPARE(row.ratio, 0.25);
        row.setR(-0.031);
        QCOMPARE(row.R->text(), QString("-3.10"));
        row.setT(0.000123456789);
        QCOMPARE(row.T->text(), QString("0.000123457"));
    }

    void loadsRealFile()
    {
        LCFReference row;
        QSignalSpy loaded(&row, &LCFReference::newFileSelected);
        row.XFS->load(kFeO);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(row.XFS->selected);
        QCOMPARE(row.count(), 412);
        QCOMPARE(row.dnpb.count(), 412);
        QVERIFY(row.dMut > 0.5 && row.dMut < 1.5);
        // FeO's Fe K edge lies a little above the metal's 7112 eV.
        QVERIFY(row.E0 > 7105 && row.E0 < 7135);
        QCOMPARE(row.DMut->text(), QString::number(row.dMut, 'g', 6));
        QCOMPARE(row.MidE->text(), QString::number(row.E0, 'g', 6));
        // dnpb runs from 0 on the pre-edge line to 1 on the post-edge line.
        QVERIFY(std::abs(row.doubleNormalizedPreBase(6950)) < 0.05);
        QVERIFY(std::abs(row.doubleNormalizedPreBase(7900) - 1) < 0.1);
    }

    // A second file replaces the spectrum and both shown values; three points leave too
    // few for the background fits, so there is no jump.
    void secondFileReplaces()
    {
        LCFReference row;
        row.XFS->load(kFeO);
        QTemporaryDir dir;
        const QString flat = dir.filePath("flat.dat");
        QFile f(flat);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("9000 1.0\n9010 1.5\n9020 2.0\n");
        f.close();
        row.XFS->load(flat);
        QVERIFY(row.XFS->selected);
        QCOMPARE(row.count(), 3);
        QCOMPARE(row.dMut, 0.0);
        QCOMPARE(row.DMut->text(), QString("0"));
        QCOMPARE(row.MidE->text(), QString::number(row.E0, 'g', 6));
        QVERIFY(row.E0 >= 9000 && row.E0 <= 9020);
    }

    // A file that does not read leaves the row without a spectrum and without a file:
    // it is neither drawn nor fitted with what was loaded before.
    void fileThatDoesNotRead()
    {
        LCFReference row;
        row.XFS->load(kFeO);
        const QString shownJump = row.DMut->text();
        QTemporaryDir dir;
        const QString bad = dir.filePath("empty.dat");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# nothing here\n");
        f.close();
        QSignalSpy loaded(&row, &LCFReference::newFileSelected);
        row.XFS->load(bad);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!row.XFS->selected);
        QVERIFY(row.points.empty());
        QVERIFY(row.dnpb.points.empty());
        QCOMPARE(row.DMut->text(), shownJump);
    }

    void clearedPickerDropsSpectrum()
    {
        LCFReference row;
        row.XFS->load(kFeO);
        QSignalSpy changed(&row, &LCFReference::newFileSelected);
        QTest::mouseClick(row.XFS->Clear, Qt::LeftButton);
        QVERIFY(!row.XFS->selected);
        QVERIFY(row.points.empty());
        QCOMPARE(changed.count(), 1);
    }

    void editedDeltaE_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("shift");
        QTest::newRow("number") << "3.5" << 3.5;
        QTest::newRow("negative") << "-2" << -2.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("not a number") << "nan" << 0.0;
        QTest::newRow("infinite") << "inf" << 0.0;
    }
    void editedDeltaE()
    {
        QFETCH(QString, typed);
        QFETCH(double, shift);
        LCFReference row;
        QSignalSpy edited(&row, &LCFReference::newDeltaE);
        row.DeltaE->clear();
        typeInto(row.DeltaE, typed);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(row.shift, shift);
        QCOMPARE(row.dE, shift);
        QVERIFY(row.shiftOn);
    }

    void useBox()
    {
        LCFReference row;
        QVERIFY(row.use);
        row.XFS->Use->click();
        QVERIFY(!row.use);
        row.XFS->Use->click();
        QVERIFY(row.use);
    }

    void setStdVictoreen_data()
    {
        QTest::addColumn<QString>("isVic");
        QTest::addColumn<bool>("checked");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("vic") << "vic" << true;
        QTest::newRow("VIC") << "VIC" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("-1") << "-1" << false;
    }
    void setStdVictoreen()
    {
        QFETCH(QString, isVic);
        QFETCH(bool, checked);
        LCFReference row;
        row.IsVictreen->setChecked(!checked);
        row.setStd(true, 0, kFeO, isVic);
        QCOMPARE(row.IsVictreen->isChecked(), checked);
        QCOMPARE(row.useVictoreen, checked);
    }

    void setStdSetsTheRowUp()
    {
        LCFReference row;
        QSignalSpy edited(&row, &LCFReference::newDeltaE);
        QSignalSpy loaded(&row, &LCFReference::newFileSelected);
        row.setStd(false, 2.5, kFeO, "");
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(edited.count(), 0);
        QVERIFY(row.XFS->selected);
        QCOMPARE(row.count(), 412);
        QVERIFY(!row.XFS->Use->isChecked());
        QVERIFY(!row.use);
        QCOMPARE(row.shift, 2.5);
        QCOMPARE(row.dE, 2.5);
        QCOMPARE(row.DeltaE->text(), QString("2.5"));
        QCOMPARE(row.XFS->Selected->text(), kFeO);
    }

    // Whatever the order in which the file is loaded, the background model changed and
    // the shift typed, the row's shift acts exactly once: a sample that is the reference
    // moved down by the shift fits with coefficient 1, and every order gives the same fit.
    void shiftActsOnce_data()
    {
        QTest::addColumn<QVector<int>>("edits");
        QVector<int> order = {LoadFile, ToggleVictoreen, EditDeltaE};
        const char* names[] = {"load", "model", "dE"};
        do {
            const QString name = QString("%1, %2, %3")
                                     .arg(names[order[0]], names[order[1]], names[order[2]]);
            QTest::newRow(qPrintable(name)) << order;
        } while (std::next_permutation(order.begin(), order.end()));
    }
    void shiftActsOnce()
    {
        QFETCH(QVector<int>, edits);
        const double d = 5.0;
        XafsSpectrum measured;
        QVERIFY(measured.load(kFeO));
        Spectrum moved;
        for (const SpectrumPoint& p : measured.points)
            moved.addPoint(p.x - d, p.y);
        const XafsSpectrum sample(moved, "sample", false, 0);

        LCFReference row;
        for (int e : edits)
            apply(row, Edit(e), d);
        QCOMPARE(row.shift, d);
        QVERIFY(!row.IsVictreen->isChecked());
        const double c = fitCoefficient(row, sample);
        QVERIFY2(std::abs(c - 1) < 1e-9, qPrintable(QString::number(c, 'g', 17)));

        LCFReference canonical;
        apply(canonical, LoadFile, d);
        apply(canonical, ToggleVictoreen, d);
        apply(canonical, EditDeltaE, d);
        QCOMPARE(c, fitCoefficient(canonical, sample));
        QCOMPARE(row.E0, canonical.E0);
        QCOMPARE(row.dMut, canonical.dMut);
    }

    // setStd ends in the same state as the same edits made by hand.
    void setStdShiftsOnce()
    {
        XafsSpectrum measured;
        QVERIFY(measured.load(kFeO));
        Spectrum moved;
        for (const SpectrumPoint& p : measured.points)
            moved.addPoint(p.x - 5, p.y);
        const XafsSpectrum sample(moved, "sample", false, 0);
        LCFReference row;
        typeInto(row.DeltaE, "7");
        row.setStd(true, 5, kFeO, "0");
        const double c = fitCoefficient(row, sample);
        QVERIFY2(std::abs(c - 1) < 1e-9, qPrintable(QString::number(c, 'g', 17)));
    }
};

QTEST_MAIN(TestLCFReference)
#include "tst_LCFReference.moc"
