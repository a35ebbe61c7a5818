/*
 * Checks that the element table and its two lookups, symbol to atomic number and edge name to
 * index, return fixed known values. Position and Z are the same number, so the table can be
 * indexed by Z directly; a blank placeholder sits in row 0 and deuterium comes after the last
 * element, in row 110. Both lookups are data driven: a _data method fills the rows that its
 * namesake then fetches one at a time.
 */
#include "core/ElementTable.h"

#include <QtTest>

class TestElementTable : public QObject {
    Q_OBJECT
private slots:
    void rows()
    {
        const QStringList symbols = QString(
            "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu "
            "Zn Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs "
            "Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl "
            "Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh "
            "Hs Mt D").split(' ');
        QCOMPARE(symbols.size(), kElementCount - 1);
        QCOMPARE(elementTable[0].symbol, QString(" "));
        QCOMPARE(elementTable[0].atomicWeight, 0.0);
        for (int r = 0; r < kElementCount; ++r) {
            QCOMPARE(elementTable[r].Z, r);
            if (r > 0)
                QCOMPARE(elementTable[r].symbol, symbols[r - 1]);
            if (r >= 1 && r <= 100)
                QVERIFY2(elementTable[r].atomicWeight > elementTable[r - 1].atomicWeight - 3,
                         qPrintable(elementTable[r].symbol));
        }
        QCOMPARE(elementTable[1].atomicWeight, 1.0079);
        QCOMPARE(elementTable[26].atomicWeight, 55.847);
        QCOMPARE(elementTable[92].atomicWeight, 238.051);
        QCOMPARE(elementTable[100].atomicWeight, 257.095);
        for (int r = 101; r <= 109; ++r)
            QCOMPARE(elementTable[r].atomicWeight, 0.0);
        QCOMPARE(elementTable[110].atomicWeight, 2.01355321);
    }

    void atomicNumbers_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("Z");
        QTest::newRow("Fe") << "Fe" << 26;
        QTest::newRow("Mt") << "Mt" << 109;
        QTest::newRow("deuterium") << "D" << 110;
        QTest::newRow("hydrogen") << "H" << 1;
        // Matching is exact in case and in blanks, and a miss gives -1. A single blank is no miss:
        // it is the symbol of row 0.
        QTest::newRow("lower case") << "fe" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("placeholder") << " " << 0;
        QTest::newRow("padded") << "Fe " << -1;
    }

    void atomicNumbers()
    {
        QFETCH(QString, symbol);
        QFETCH(int, Z);
        QCOMPARE(atomicNumberOf(symbol), Z);
    }

    void edgeIndexes_data()
    {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<int>("index");
        // Index 0 stands for K and also for a name that is not recognised, such as M1, L4 or the
        // empty string, so the result alone cannot tell them apart.
        const struct { const char* e; int i; } cases[] = {
            {"K", 0}, {"k", 0}, {"L1", 1}, {"li", 1}, {"L2", 2}, {"Lii", 2},
            {"l3", 3}, {"Liii", 3}, {"LIII", 3}, {"M1", 0}, {"", 0}, {"L 3", 0}, {"L4", 0}};
        for (const auto& c : cases)
            QTest::newRow(c.e[0] ? c.e : "empty") << QString(c.e) << c.i;
    }

    void edgeIndexes()
    {
        QFETCH(QString, edge);
        QFETCH(int, index);
        QCOMPARE(edgeIndexOf(edge), index);
    }
};

QTEST_GUILESS_MAIN(TestElementTable)
#include "tst_ElementTable.moc"
