/*
 * Checks that SpectrumPoints behaves like a plain vector while copies share one storage until a
 * holder writes. apply() makes the same change on both types and same() compares the results, so
 * the vector serves as the model. The main test runs each change twice, once through the original
 * and once through the copy, and looks at storage addresses as well as values. The remaining tests
 * cover reading, writing without a second holder, and clearing.
 */
#include "core/SpectrumPoints.h"

#include <QtTest>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The values travel through the test table as int. A new one needs a case in apply() and a row in
// ops.
enum Op {
    WriteIndex,
    WriteData,
    WriteFront,
    WriteBack,
    WriteLoop,
    PushBack,
    PopBack,
    Grow,
    Shrink,
    Clear,
    Insert,
    Erase,
    Rewrite,
    AssignList,
    AssignVector,
};

const std::vector<SpectrumPoint> kFive{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};

// The same change on a SpectrumPoints and on a plain vector, which shows what it must do.
template <class V>
void apply(V& v, int op)
{
    // There is no default: a value without a case changes nothing, and the test then fails because
    // writer and reader still share.
    switch (op) {
    case WriteIndex:
        v[2].y = -1;
        break;
    case WriteData:
        v.data()[4].x = 9;
        break;
    case WriteFront:
        v.front().y = 7;
        break;
    case WriteBack:
        v.back().x = 8;
        break;
    case WriteLoop:
        // The loop takes begin() and end() of a non-const list, so both must point into the same
        // storage after it parts from the other holder.
        for (SpectrumPoint& p : v)
            p.y *= 2;
        break;
    case PushBack:
        v.push_back({6, 60});
        break;
    case PopBack:
        v.pop_back();
        break;
    case Grow:
        // Three points are added; they must equal the value-initialised ones of the vector.
        v.resize(8);
        break;
    case Shrink:
        v.resize(2);
        break;
    case Clear:
        v.clear();
        break;
    case Insert:
        v.insert(v.begin() + 1, {1.5, 15});
        break;
    case Erase:
        // Removes the second and third points, leaving those at x = 1, 4 and 5.
        v.erase(v.begin() + 1, v.begin() + 3);
        break;
    case Rewrite:
        // A vector has no rewrite(), so the branch must be dropped at compile time. All three
        // points are assigned, as nothing here relies on their old contents.
        if constexpr (std::is_same_v<V, SpectrumPoints>) {
            SpectrumPoint* p = v.rewrite(3);
            for (int i = 0; i < 3; ++i)
                p[i] = {double(i), double(-i)};
        } else {
            v = {{0, 0}, {1, -1}, {2, -2}};
        }
        break;
    case AssignList:
        v = {{7, 70}};
        break;
    case AssignVector:
        v = std::vector<SpectrumPoint>{{8, 80}, {9, 90}};
        break;
    }
}

bool same(const SpectrumPoints& a, const std::vector<SpectrumPoint>& b)
{
    // Sizes come first, so that the index below stays inside both lists.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

} // namespace

class TestSpectrumPoints : public QObject {
    Q_OBJECT
private slots:
    void aCopySharesUntilOneSideWrites_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("writeCopy");
        const std::pair<const char*, int> ops[] = {
            {"operator[]", WriteIndex}, {"data()", WriteData},   {"front()", WriteFront},
            {"back()", WriteBack},      {"range for", WriteLoop}, {"push_back", PushBack},
            {"pop_back", PopBack},      {"grow", Grow},           {"shrink", Shrink},
            {"clear", Clear},           {"insert", Insert},       {"erase", Erase},
            {"rewrite", Rewrite},       {"= list", AssignList},   {"= vector", AssignVector},
        };
        for (const auto& o : ops) {
            QTest::addRow("original %s", o.first) << o.second << false;
            QTest::addRow("copy %s", o.first) << o.second << true;
        }
    }

    void aCopySharesUntilOneSideWrites()
    {
        QFETCH(int, op);
        QFETCH(bool, writeCopy);
        SpectrumPoints original = kFive;
        SpectrumPoints copy = original;
        // Without sharing at the start, the checks after the write would prove nothing.
        QVERIFY(copy.sharesWith(original));
        QVERIFY(original.isShared());

        SpectrumPoints& writer = writeCopy ? copy : original;
        const SpectrumPoints& reader = writeCopy ? original : copy;
        // Taken through constData() before the write, since non-const access could itself part the
        // two.
        const SpectrumPoint* readerStorage = reader.constData();
        std::vector<SpectrumPoint> expected = kFive;
        apply(expected, op);
        apply(writer, op);

        QVERIFY(same(writer, expected));
        QVERIFY(same(reader, kFive));
        QCOMPARE(reader.constData(), readerStorage); // the reader was not moved either
        QVERIFY(!writer.sharesWith(reader));
        QVERIFY(!reader.isShared());
    }

    void readingNeverCopies()
    {
        SpectrumPoints a = kFive;
        const SpectrumPoints b = a;
        // The const reference selects the reading overloads; the same calls on a itself would
        // count as writes and end the sharing.
        const SpectrumPoints& view = a;
        double sum = 0;
        for (const SpectrumPoint& p : view)
            sum += p.y;
        sum += view[1].x + view.front().x + view.back().y + view.data()[3].y;
        sum += double(view.size()) + double(std::vector<SpectrumPoint>(view).size());
        // 150 is the sum of the y values; then come the four single reads and the two sizes.
        QCOMPARE(sum, 150.0 + 2 + 1 + 50 + 40 + 5 + 5);
        QVERIFY(a.sharesWith(b));
    }

    void writingUnsharedPointsKeepsTheirStorage()
    {
        SpectrumPoints a = kFive;
        {
            // A second holder for this block only; when it goes, a is the sole owner again and may
            // write in place.
            const SpectrumPoints gone = a;
            QVERIFY(a.isShared());
        }
        QVERIFY(!a.isShared());
        const SpectrumPoint* storage = a.constData();
        a[0].y = 3;
        a.data()[1].y = 4;
        QCOMPARE(a.constData(), storage);
        QCOMPARE(a.rewrite(5), storage);
        a.clear(); // keeps its room for the next curve
        QVERIFY(a.capacity() >= 5);
        a.push_back({1, 1});
        QCOMPARE(a.constData(), storage);
    }

    void clearingSharedPointsLeavesThemToTheOtherHolder()
    {
        SpectrumPoints a = kFive;
        const SpectrumPoints b = a;
        a.clear();
        QVERIFY(a.empty());
        QCOMPARE(a.capacity(), size_t(0)); // given up, not copied only to be emptied
        QVERIFY(same(b, kFive));
    }
};

QTEST_GUILESS_MAIN(TestSpectrumPoints)
#include "tst_SpectrumPoints.moc"
