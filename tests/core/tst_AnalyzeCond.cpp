/*
 * Checks how AnalyzeCond turns an area, half widths and steps into a walk over blocks, and how
 * fill() writes one block into a map. Most tests run the walk through walk(), which collects the
 * centres visited, and compare them as text made by centres(). The walk keeps its position in cx
 * and cy, so set() or toFirst() has to come before the first next(). The first block is visited
 * without a check against the area's far edge, which several expected results depend on.
 */
#include "core/AnalyzeCond.h"

#include <QRectF>
#include <QtTest>

#include <vector>

namespace {

struct Visit {
    int cx, cy;
    bool newLine; // reported by the move that reached this block
};

// The walk as every caller runs it: the first block always, then while next() says so.
std::vector<Visit> walk(AnalyzeCond c, bool* lastNewLine = nullptr, int limit = 100000)
{
    // No move led to the first block, so its flag is false. The object is a copy, so the caller's
    // position stays put, and limit stops a walk that would not end by itself.
    std::vector<Visit> v{{c.cx, c.cy, false}};
    bool nl = false;
    while (c.next(&nl) && int(v.size()) < limit)
        v.push_back({c.cx, c.cy, nl});
    // This is the flag left by the last call of next(), usually the one that returned false.
    if (lastNewLine)
        *lastNewLine = nl;
    return v;
}

// A slash marks a block that began a new row, so "3,7/" is centre (3, 7) reached by a line change.
QString centres(const std::vector<Visit>& v)
{
    QStringList s;
    for (const Visit& b : v)
        s << QString("%1,%2%3").arg(b.cx).arg(b.cy).arg(b.newLine ? "/" : "");
    return s.join(' ');
}

} // namespace

class TestAnalyzeCond : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        const AnalyzeCond c;
        QCOMPARE(c.W, 0);
        QCOMPARE(c.xstep, 1);
        QCOMPARE(c.ystep, 1);
        QCOMPARE(c.cx, 0);
        QCOMPARE(c.cy, 0);
    }

    void walkedExample()
    {
        AnalyzeCond c;
        // The steps of -1 ask for the default, 2 x 1 + 1 = 3. Centres start one half width inside,
        // at 2 + 1 = 3 and 3 + 1 = 4; a row ends after 9, as 12 is not below x1 = 12.
        c.set(100, 100, 1, 1, QRectF(2.7, 3.9, 10.2, 5.0), -1, -1);
        QCOMPARE(c.x0, 2);
        QCOMPARE(c.x1, 12);
        QCOMPARE(c.y0, 3);
        QCOMPARE(c.y1, 8);
        QCOMPARE(c.xstep, 3);
        QCOMPARE(c.ystep, 3);
        bool last = false;
        QCOMPARE(centres(walk(c, &last)), QString("3,4 6,4 9,4 3,7/ 6,7 9,7"));
        // The refused last move had run off the end of a row, and it reports this although there
        // is no further block.
        QVERIFY(last);
        // toFirst starts the same walk again
        bool nl;
        while (c.next(&nl)) {}
        c.toFirst();
        QCOMPARE(centres(walk(c)), QString("3,4 6,4 9,4 3,7/ 6,7 9,7"));
    }

    void areas_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<int>("xw");
        QTest::addColumn<int>("yw");
        QTest::addColumn<int>("xstep");
        QTest::addColumn<int>("ystep");
        QTest::addColumn<QString>("visits");
        // Both limits coincide with the start, yet the first block at 4 + 2 and 5 + 1 is still
        // visited.
        QTest::newRow("zero area: one block") << QRectF(4, 5, 0, 0) << 2 << 1 << -1 << -1
                                              << "6,6";
        // Normalised, this is the area from (3, 3) to (9, 6), so step 2 gives 3, 5, 7 across and
        // 3, 5 down.
        QTest::newRow("negative size as normalised")
            << QRectF(9, 6, -6, -3) << 0 << 0 << 2 << 2 << "3,3 5,3 7,3 3,5/ 5,5 7,5";
        QTest::newRow("single pixels, row by row")
            << QRectF(1, 1, 3, 2) << 0 << 0 << 1 << 1 << "1,1 2,1 3,1 1,2/ 2,2 3,2";
        // The centre 2 is not below x1 = 2, yet every row keeps its first block: 2 and then 2 + 5
        // = 7 down.
        QTest::newRow("area narrower than a block")
            << QRectF(0, 0, 2, 8) << 2 << 2 << -1 << -1 << "2,2 2,7/";
        // negative half widths and non-positive steps: the block size counts, the
        // step falls back to the gap-free default, and the walk ends
        QTest::newRow("negative half widths") << QRectF(2.7, 3.9, 10.2, 5.0) << -1 << -1
                                              << -1 << -1 << "3,4 6,4 9,4 3,7/ 6,7 9,7";
        QTest::newRow("zero steps") << QRectF(0, 0, 6, 3) << 1 << 0 << 0 << 0
                                    << "1,0 4,0 1,1/ 4,1 1,2/ 4,2";
        QTest::newRow("negative half width, zero step")
            << QRectF(0, 0, 6, 1) << -1 << 0 << 0 << -5 << "1,0 4,0";
        QTest::newRow("given steps") << QRectF(0, 0, 10, 4) << 1 << 1 << 4 << 2
                                     << "1,1 5,1 9,1 1,3/ 5,3 9,3";
    }

    void areas()
    {
        QFETCH(QRectF, area);
        QFETCH(int, xw);
        QFETCH(int, yw);
        QFETCH(int, xstep);
        QFETCH(int, ystep);
        QFETCH(QString, visits);
        AnalyzeCond c;
        c.set(50, 50, xw, yw, area, xstep, ystep);
        QVERIFY(c.x0 <= c.x1);
        QVERIFY(c.y0 <= c.y1);
        QVERIFY(c.xstep > 0 && c.ystep > 0);
        QCOMPARE(centres(walk(c)), visits);
    }

    // A caller that writes a bad step into the public fields still gets a walk that ends.
    void badStepWrittenDirectly()
    {
        // Four visits are the 2 x 2 blocks of the default step 3, with centres 1 and 4 each way.
        // The limit of 1000 keeps a walk that does not end from hanging the test.
        AnalyzeCond c;
        c.set(20, 20, 1, 1, QRectF(0, 0, 6, 6), -1, -1);
        c.xstep = 0;
        c.ystep = -3;
        QCOMPARE(int(walk(c, nullptr, 1000).size()), 4);
    }

    void blocksPerRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("xw");
        QTest::addColumn<int>("step");
        QTest::newRow("side by side") << 30 << 2 << -1;
        QTest::newRow("ragged end") << 31 << 2 << -1;
        QTest::newRow("overlapping") << 17 << 3 << 2;
        QTest::newRow("gaps") << 40 << 1 << 7;
    }

    // (x1 − x0 − xw − 1) / xstep + 1 blocks per row; the same count of rows.
    void blocksPerRow()
    {
        QFETCH(int, width);
        QFETCH(int, xw);
        QFETCH(int, step);
        AnalyzeCond c;
        c.set(100, 100, xw, xw, QRectF(3, 3, width, width), step, step);
        // The integer division counts the moves after the first block: width 31, half width 2 and
        // step 5 give 28 / 5 = 5 moves, hence 6 blocks.
        const int n = (width - xw - 1) / c.xstep + 1;
        const auto v = walk(c);
        QCOMPARE(int(v.size()), n * n);
        for (const Visit& b : v) {
            // The first block is exempt because it is visited without a check.
            QVERIFY(b.cx < c.x1 || &b == &v.front());
            QVERIFY(b.cy < c.y1);
        }
    }

    void fillClipsToMap()
    {
        AnalyzeCond c;
        c.set(4, 3, 1, 1, QRectF(0, 0, 4, 3), -1, -1);
        std::vector<double> map(12, 0.0);
        // The test sets the centre by hand, as fill() writes around wherever cx and cy stand. Of
        // the 3 x 3 block at (0, 0) just 2 x 2 pixels lie on the map.
        c.cx = 0;
        c.cy = 0;
        c.fill(map.data(), 7.0); // sticks out at the top-left corner
        c.cx = 3;
        c.cy = 2;
        c.fill(map.data(), 5.0); // and at the bottom-right one
        c.cx = 9;
        c.fill(map.data(), 9.0); // wholly outside
        const std::vector<double> want{7, 7, 0, 0,
                                       7, 7, 5, 5,
                                       0, 0, 5, 5};
        QCOMPARE(map, want);
    }
};

QTEST_GUILESS_MAIN(TestAnalyzeCond)
#include "tst_AnalyzeCond.moc"
