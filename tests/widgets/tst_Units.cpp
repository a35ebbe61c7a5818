/*
 * Checks that d starts at 3.13553 and that setD, called by name through the meta-object, replaces
 * it.
 */
#include "widgets/Units.h"

#include <QtTest>

class TestUnits : public QObject {
    Q_OBJECT
private slots:
    void spacing()
    {
        Units u;
        QCOMPARE(u.d, 3.13553);
        QVERIFY(QMetaObject::invokeMethod(&u, "setD", Q_ARG(double, 1.92017)));
        QCOMPARE(u.d, 1.92017);
    }
};

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_Units.moc"
