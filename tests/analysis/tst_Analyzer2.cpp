/*
 * Checks a small window built from a form: that its widgets come out with the expected names, size
 * and text while it stays hidden, and that one click on its button emits one request signal.
 */
#include "analysis/Analyzer2.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QtTest>

class TestAnalyzer2 : public QObject {
    Q_OBJECT
private slots:
    void form()
    {
        Analyzer2 a;
        QCOMPARE(a.objectName(), QString("Analyzer2"));
        QCOMPARE(a.windowTitle(), QString("Analyzer2"));
        QCOMPARE(a.size(), QSize(1463, 459));
        QCOMPARE(a.frame->frameShape(), QFrame::NoFrame);
        QCOMPARE(a.gridLayout_2->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(a.gridLayout_2->itemAtPosition(0, 0)->widget(), a.CollectQInfo);
        QCOMPARE(a.CollectQInfo->text(), QString("Collect Q Info"));
        QVERIFY(!a.isVisible());
    }

    void collectAsksOnce()
    {
        Analyzer2 a;
        a.show();
        // The spy records only from its construction on, so it has to precede the click.
        QSignalSpy ask(&a, &Analyzer2::startCollectQInfo);
        QTest::mouseClick(a.CollectQInfo, Qt::LeftButton);
        QCOMPARE(ask.count(), 1);
        a.close();
        QVERIFY(!a.isVisible());
    }
};

QTEST_MAIN(TestAnalyzer2)
#include "tst_Analyzer2.moc"
