#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/Analyzer2.h"
#include "app/EmpFile.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The main window's Analyzer and second analyzer: created by their setup steps, opened
// by their buttons, the Analyzer's spectrum window fitted to a stack's first spectrum.
class TestBodyAnalyzer : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QStringList writeStack(int n)
    {
        QStringList files;
        for (int k = 0; k < n; ++k) {
            QVector<quint16> px(8 * 6, quint16(100 + 10 * k));
            const QString name = dir.filePath(QString("img%1.tif").arg(k));
            TiffWriter().write(name, 8, 6, px.constData());
            files << name;
        }
        return files;
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
        dataRoot = dir.path();
    }

    void analyzerWindows_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("button shown") << true;
        QTest::newRow("button hidden") << false;
    }

    void analyzerWindows()
    {
        QFETCH(bool, button);
        showAnalyzer2Button = button;
        Body b;
        b.show();
        QVERIFY(b.analyzer && b.analyzer2);
        QVERIFY(!b.analyzer->isVisible() && !b.analyzer2->isVisible());
        QVERIFY(!b.analyzing2D);

        QTest::mouseClick(b.ShowAnalyzer, Qt::LeftButton);
        QVERIFY(b.analyzer->isVisible());
        QVERIFY(b.analyzer->view->isVisible());

        QCOMPARE(b.ShowAnalyzer2->isVisible(), button);
        b.ShowAnalyzer2->click();
        QVERIFY(b.analyzer2->isVisible());
        QSignalSpy ask(b.analyzer2, &Analyzer2::startCollectQInfo);
        b.analyzer2->CollectQInfo->click();
        QCOMPARE(ask.count(), 1);
        b.analyzer2->close(); // the main window deletes it when it goes
        showAnalyzer2Button = false;
    }

    // Later spectra keep the x-range of the first spectrum of a load; a new selection
    // fits it anew.
    void analyzerSpectrumRangeFollowsTheLoad()
    {
        Body b;
        SelectDataFiles* p = b.SelectI1Files;
        energyByNumber(p, 8000, 1);
        QVERIFY(b.analyzer->view->autoXRange);
        const QStringList files = writeStack(3);
        load(b, p, files);
        QCOMPARE(b.i1Data.size(), 3);
        QVERIFY(!b.analyzer->view->autoXRange);
        QVERIFY(!b.xafsView->autoXRange);
        b.readI1Files(files, true);
        QVERIFY(b.analyzer->view->autoXRange);
    }

    // The Analyzer's map load is answered before its emit returns: the file's map is
    // in map 1 and its name shown; a file that does not read leaves both.
    void analyzerMapLoadReadsTheFile()
    {
        AnalyzeCond ac;
        ac.set(4, 3, 0, 0, QRectF(0, 0, 4, 3), -1, -1);
        Analyzed2DRes shifts("shifts");
        shifts.reset(ac);
        for (int i = 0; i < 12; ++i)
            shifts.data[i] = 0.5;
        const QString fname = dir.filePath("shifts.emp");
        QVERIFY(EmpFile::write(fname, shifts, 7112, 3.1355316, "std.dat"));

        Body b;
        emit b.analyzer->map1Dialog->fileSelected(dir.filePath("missing.emp"));
        QVERIFY(b.analyzer->Map1Name->text().isEmpty());
        QVERIFY(!b.analyzer->eShiftMap1.valid);
        emit b.analyzer->map1Dialog->fileSelected(fname);
        QCOMPARE(b.analyzer->Map1Name->text(), fname);
        QCOMPARE(b.analyzer->eShiftMap1.area.W, 4);
        QVERIFY(std::abs(b.analyzer->eShiftMap1.valueAt(3, 2) - 0.5) < 1e-3);
    }
};

QTEST_MAIN(TestBodyAnalyzer)
#include "tst_BodyAnalyzer.moc"
