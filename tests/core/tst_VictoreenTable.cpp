/*
 * Checks that a text table of absorption edges and coefficients is read into a global array and
 * that edge energies are looked up from it correctly. Reading replaces the array and its count,
 * which the tests share, so a test that depends on the contents reads the table itself first. Both
 * the built-in data and small files written on the spot are used, the latter for malformed,
 * overlong and missing input.
 */
#include "core/VictoreenTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

QVector<double> edges(const VictoreenRecord& r)
{
    // The copy lets one QCOMPARE check all five values.
    return QVector<double>(std::begin(r.edge), std::end(r.edge));
}

bool allZero(const VictoreenRecord& r)
{
    for (int g = 0; g < 5; ++g) {
        if (r.edge[g] != 0 || r.C[g] != 0 || r.D[g] != 0)
            return false;
    }
    return r.Z == 0;
}

} // namespace

class TestVictoreenTable : public QObject {
    Q_OBJECT
private slots:
    // The built-in file keeps its fixed layout: a header and H ... U, 21 fields each.
    void resourceLayout()
    {
        QFile f(":Victoreen1.txt");
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        // Dropping empty parts removes the piece after a final newline, so the 93 lines are one
        // header and 92 elements.
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 93);
        QVERIFY(lines[0].startsWith("= "));
        for (int z = 1; z <= 92; ++z) {
            // Runs of blanks are collapsed first, otherwise split() would yield empty fields. With
            // the header at index 0, the line index is also the atomic number.
            const QStringList fields = lines[z].simplified().split(' ');
            QCOMPARE(fields.size(), 21);
            QCOMPARE(fields[1].toInt(), z);
        }
        QCOMPARE(lines[1], QString("H 1 = = 0.0127 0.00000466 = = = = = = = = = = = = = = ="));
    }

    void builtIn()
    {
        readVictoreen();
        // The count includes slot 0, which stays empty so that an element can be found at the
        // index equal to its Z.
        QCOMPARE(victoreenCount, 93);
        QVERIFY(allZero(victoreenTable[0]));
        for (int i = 93; i < kVictoreenSize; ++i)
            QVERIFY(allZero(victoreenTable[i]));
        for (int z = 1; z <= 92; ++z)
            QCOMPARE(victoreenTable[z].Z, z);

        const VictoreenRecord& h = victoreenTable[1];
        QCOMPARE(h.edge[0], 0.0);
        QCOMPARE(h.C[0], 0.0127);
        QCOMPARE(h.D[0], 0.00000466);
        const VictoreenRecord& fe = victoreenTable[26];
        // The values are in keV, K first and then L1, L2 and L3; a "=" in the file arrives as 0.
        QCOMPARE(edges(fe), (QVector<double>{7.11326288, 0.849, 0.722, 0.709, 0}));
        QCOMPARE(fe.C[0], 126.0);
        QCOMPARE(fe.D[0], 27.2);
        const VictoreenRecord& au = victoreenTable[79];
        QCOMPARE(edges(au), (QVector<double>{80.821, 14.353, 13.733, 11.913, 3.75}));
        QCOMPARE(au.C[4], 82.3);
        QCOMPARE(au.D[4], 16.6);
        QCOMPARE(edges(victoreenTable[92]),
                 (QVector<double>{115.009, 21.762, 20.946, 17.158, 0}));
        // published edges rise with Z
        for (int z = 3; z <= 92; ++z)
            QVERIFY(victoreenTable[z].edge[0] > victoreenTable[z - 1].edge[0]);
    }

    void lookups_data()
    {
        QTest::addColumn<int>("Z");
        QTest::addColumn<QString>("edge");
        QTest::addColumn<double>("keV");
        QTest::newRow("Fe K") << 26 << "K" << 7.11326288;
        // Names are matched without regard to case, and the next row shows that Roman numerals
        // work too.
        QTest::newRow("Au l3") << 79 << "l3" << 11.913;
        QTest::newRow("U LII") << 92 << "LII" << 20.946;
        QTest::newRow("unknown edge is K") << 26 << "M5" << 7.11326288;
        // A slot without data and a Z that is no index of the table both answer 0.
        QTest::newRow("Pu: empty slot") << 94 << "K" << 0.0;
        QTest::newRow("deuterium: past the table") << 110 << "K" << 0.0;
        QTest::newRow("Z = 100") << 100 << "L1" << 0.0;
        QTest::newRow("negative Z") << -1 << "K" << 0.0;
    }

    void lookups()
    {
        QFETCH(int, Z);
        QFETCH(QString, edge);
        QFETCH(double, keV);
        // Another test may have left different contents in the shared table.
        readVictoreen();
        QCOMPARE(edgeEnergyOf(Z, edge), keV);
    }

    // Comments are skipped, short lines and "=" read as 0, negative values other than
    // the K edge read as 0, and no more lines are stored than the table holds.
    void otherFiles()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("v.txt");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        // After name and Z the fields go in groups of edge, an ignored field, C and D. For Xx that
        // gives edge -1.5, C -2 read as 0 and D 3; then edge -0.5 read as 0, C 4 and D -5 read as
        // 0; then edge 1.25.
        out << "= header\n"
            << "# a comment\n"
            << "  Xx   7 -1.5 x -2 3 -0.5 = 4 -5 1.25\n"
            << "Yy 8\n";
        for (int i = 0; i < 120; ++i)
            out << "Zz " << i + 9 << " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n";
        // The text has to reach the file before it is read back.
        f.close();

        readVictoreen(name);
        QCOMPARE(victoreenCount, kVictoreenSize);
        QVERIFY(allZero(victoreenTable[0]));
        const VictoreenRecord& a = victoreenTable[1];
        QCOMPARE(a.Z, 7);
        QCOMPARE(edges(a), (QVector<double>{-1.5, 0, 1.25, 0, 0}));
        QCOMPARE(a.C[0], 0.0);
        QCOMPARE(a.D[0], 3.0);
        QCOMPARE(a.C[1], 4.0);
        QCOMPARE(a.D[1], 0.0);
        QVERIFY(allZero(victoreenTable[2]) == false && victoreenTable[2].Z == 8);
        QCOMPARE(edges(victoreenTable[2]), (QVector<double>{0, 0, 0, 0, 0}));
        // Slots 1 and 2 hold Xx and Yy, so slot 99 takes the line with i = 96 and Z = 105. Its
        // last group has no ignored field: 17, 18, 19 are edge, C and D.
        const VictoreenRecord& full = victoreenTable[99];
        QCOMPARE(full.Z, 105);
        QCOMPARE(edges(full), (QVector<double>{1, 5, 9, 13, 17}));
        QCOMPARE(full.C[3], 15.0);
        QCOMPARE(full.D[3], 16.0);
        QCOMPARE(full.C[4], 18.0);
        QCOMPARE(full.D[4], 19.0);
    }

    void missingFile()
    {
        // Fills the table first, so that the count of 0 below shows the old contents were given
        // up.
        readVictoreen();
        // The test also fails if this message never comes; it names the file without its
        // directory.
        QTest::ignoreMessage(QtDebugMsg, "Cannot open [Victoreen1.txt]\n");
        readVictoreen("/nonexistent/Victoreen1.txt");
        QCOMPARE(victoreenCount, 0);
        QCOMPARE(edgeEnergyOf(26, "K"), 0.0);
    }
};

// The tests need no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestVictoreenTable)
#include "tst_VictoreenTable.moc"
