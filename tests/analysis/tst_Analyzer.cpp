#include "analysis/Analyzer.h"

#include "analysis/LCFReference.h"
#include "core/Globals.h"
#include "core/VictoreenTable.h"
#include "widgets/XafsView.h"

#include <QButtonGroup>
#include <QtTest>

// The spectrum window outlives its Analyzer; the test lets it go afterwards.
struct Window {
    Analyzer* a = new Analyzer();
    XafsView* view = a->view;
    ~Window()
    {
        delete a;
        delete view;
    }
    Analyzer* operator->() { return a; }
};

class TestAnalyzer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initGlobals();
        readVictoreen();
    }

    void construction()
    {
        Window w;
        QCOMPARE(w->windowTitle(), QString("Analyzer"));
        QCOMPARE(w->size(), QSize(1468, 655));
        QCOMPARE(w->lcfRefs.size(), 4);
    }
};

QTEST_MAIN(TestAnalyzer)
#include "tst_Analyzer.moc"
