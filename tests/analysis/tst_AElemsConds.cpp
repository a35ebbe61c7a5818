/*
 * Checks the dialog that holds the background values for the element analysis, alone and together
 * with the worker that uses them. The tests set the line edits by code or by simulated keys and
 * read the outcome back through values(). The last one passes values() to an AnalyzeProc called
 * directly on the test thread, so its answer is in the signal spy as soon as the call returns.
 */
#include "analysis/AElemsConds.h"

#include "analysis/AnalyzeProc.h"
#include "analysis/ElemCtrlCond.h"

#include <QSignalSpy>
#include <QtTest>

class TestAElemsConds : public QObject {
    Q_OBJECT
private slots:
    // The spy stores each ElemsResult in a QVariant, so the type has to be registered before a
    // QSignalSpy is made on a signal that carries it.
    void initTestCase() { registerAnalysisTypes(); }

    void initialValues()
    {
        AElemsConds c;
        QCOMPARE(c.windowTitle(), QString("Analyze Elems Conditions"));
        QCOMPARE(c.BGVDMut->text(), QString("0"));
        QCOMPARE(c.BGVDMutR->text(), QString("0"));
        QCOMPARE(c.BGVDE->text(), QString("0"));
        QCOMPARE(c.BGVROI->text(), QString("-1"));
        QCOMPARE(c.BGVNROI->text(), QString("-1"));
        const ElemsBGValues v = c.values();
        QCOMPARE(v.dmut, 0.0);
        QCOMPARE(v.dmutRatio, 0.0);
        QCOMPARE(v.dE, 0.0);
        QCOMPARE(v.roi, -1.0);
        QCOMPARE(v.nroi, -1.0);
    }

    // Each field reaches its own value; text that gives no usable number reads as 0.
    void typedValues_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        for (int f = 0; f < 5; ++f) {
            QTest::addRow("field %d 2.5", f) << f << "2.5" << 2.5;
            QTest::addRow("field %d abc", f) << f << "abc" << 0.0;
            QTest::addRow("field %d nan", f) << f << "nan" << 0.0;
            QTest::addRow("field %d -inf", f) << f << "-inf" << 0.0;
        }
    }
    void typedValues()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(double, value);
        AElemsConds c;
        QLineEdit* edits[] = {c.BGVDMut, c.BGVDMutR, c.BGVDE, c.BGVROI, c.BGVNROI};
        for (QLineEdit* e : edits)
            e->setText("9");
        // The typed keys replace the selected 9; without the selection 2.5 would land beside it.
        // The other four fields keep 9, which shows up a value read from the wrong field.
        edits[field]->selectAll();
        QTest::keyClicks(edits[field], text);
        const ElemsBGValues v = c.values();
        const double got[] = {v.dmut, v.dmutRatio, v.dE, v.roi, v.nroi};
        for (int f = 0; f < 5; ++f)
            QCOMPARE(got[f], f == field ? value : 9.0);
    }

    // With the initial values an element whose jump does not exceed its threshold
    // reports jump 0, absorptions 0, shift 0, ROI -1 and NROI -1.
    void backgroundOfAFlatSpectrum()
    {
        AElemsConds c;
        XafsSpectrum flat;
        for (int i = 0; i < 20; ++i)
            flat.addPoint(7000 + 10 * i, 1.0);
        ElemCtrlCond cond;
        cond.eng = 7100;
        AnalyzeProc proc;
        QSignalSpy done(&proc, &AnalyzeProc::finishedAElems);
        proc.analyzeSpectrumElems0(flat, {cond}, 0, c.values(), 1);
        QCOMPARE(done.count(), 1);
        const auto r = done.at(0).at(0).value<ElemsResult>();
        QCOMPARE(r.dmut0, QVector<double>{0.0});
        QCOMPARE(r.mutPlus, QVector<double>{0.0});
        QCOMPARE(r.mutMinus, QVector<double>{0.0});
        QCOMPARE(r.dE, QVector<double>{0.0});
        QCOMPARE(r.roi, QVector<double>{-1.0});
        QCOMPARE(r.nroi, QVector<double>{-1.0});
    }
};

QTEST_MAIN(TestAElemsConds)
#include "tst_AElemsConds.moc"
