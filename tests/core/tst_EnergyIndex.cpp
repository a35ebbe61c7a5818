/*
 * Checks the energy-sorted index over a stack of images, and the region sum at an energy that uses
 * it. The stacks are made of one-pixel images, so the sum of a region is simply the stored pixel.
 * The index is compared with hand-written orders, built whole or image by image, and the indexed
 * sum is then held against the plain search over the same stack. An index belongs to one
 * particular stack, and fits() tells whether the two still match.
 */
#include "core/EnergyIndex.h"
#include "core/TiffData.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using Values = QVector<double>;

// One-pixel float images whose single pixel holds sum, at the given energies.
QVector<TiffData*> stackOf(const Values& energies, const Values& sums)
{
    // The caller takes over the images; here that is Stack, which hands them to
    // deleteTiffDataList. The sums used are small whole numbers, which float holds exactly, so the
    // results can be compared without a tolerance.
    QVector<TiffData*> stack;
    for (int i = 0; i < energies.size(); ++i) {
        auto* d = new TiffData;
        d->width = d->height = 1;
        d->pixelType = TiffData::Float;
        d->rows.append(new float[1]{float(sums[i])});
        d->energy = energies[i];
        stack << d;
    }
    return stack;
}

// Keeps the images alive for as long as an index over them is in use. It must not be copied, as
// both copies would release the same pointers.
struct Stack {
    QVector<TiffData*> images;
    Stack(const Values& e, const Values& s) : images(stackOf(e, s)) {}
    ~Stack() { deleteTiffDataList(images); }
};

} // namespace

class TestEnergyIndex : public QObject {
    Q_OBJECT
private slots:
    void orderIsAscendingWithTiesInLoadOrder_data()
    {
        QTest::addColumn<Values>("energies");
        QTest::addColumn<QVector<int>>("order");
        QTest::newRow("ascending") << Values{1, 2, 3} << QVector<int>{0, 1, 2};
        QTest::newRow("descending") << Values{3, 2, 1} << QVector<int>{2, 1, 0};
        // The two images at energy 1 are numbers 1 and 3, those at 5 are 0, 2 and 4; within an
        // energy the lower number stays first.
        QTest::newRow("ties keep load order") << Values{5, 1, 5, 1, 5} << QVector<int>{1, 3, 0, 2, 4};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN compares false with everything, so sorting by a plain less-than would have no
        // defined order; the index has to give it a fixed place at the end.
        QTest::newRow("not a number last") << Values{nan, 2, 1} << QVector<int>{2, 1, 0};
        QTest::newRow("empty") << Values{} << QVector<int>{};
    }
    void orderIsAscendingWithTiesInLoadOrder()
    {
        QFETCH(Values, energies);
        QFETCH(QVector<int>, order);
        Stack s(energies, Values(energies.size(), 1));
        EnergyIndex whole(s.images);
        QCOMPARE(whole.order(), order);
        // Taking the images in one by one, as they arrive from the loader, gives the same.
        EnergyIndex grown;
        QVector<TiffData*> arrived;
        for (TiffData* d : s.images) {
            arrived << d;
            // The list passed in is the whole stack so far, with the new image as its last entry,
            // not the new image alone.
            grown.appendLast(arrived);
        }
        QCOMPARE(grown.order(), order);
        QVERIFY(grown.fits(s.images));
    }

    void appendToAnIndexThatDoesNotFitRebuilds()
    {
        Stack s({3, 1, 2}, {0, 0, 0});
        EnergyIndex index;
        // Three images arrive at an empty index, so adding the last one would not be enough: the
        // order 1, 2, 0 shows that the first two were taken in as well.
        index.appendLast(s.images);
        QCOMPARE(index.order(), (QVector<int>{1, 2, 0}));
        index.clear();
        QVERIFY(index.isEmpty());
        QVERIFY(!index.fits(s.images));
    }

    void countAtOrBelow()
    {
        Stack s({300, 100, 200, 200}, {0, 0, 0, 0});
        const EnergyIndex index(s.images);
        QCOMPARE(index.countAtOrBelow(50), 0);
        QCOMPARE(index.countAtOrBelow(100), 1);
        // The sorted energies are 100, 200, 200, 300, so 200 counts both of its ties and gives 3.
        QCOMPARE(index.countAtOrBelow(200), 3);
        QCOMPARE(index.countAtOrBelow(1e9), 4);
        // Nothing is at or below NaN, so the count is 0.
        QCOMPARE(index.countAtOrBelow(std::nan("")), 0);
    }

    // The indexed search gives exactly what the search over the whole stack gives, for
    // stacks in any order, with repeated energies, at, between and outside the images.
    void indexedSumEqualsTheStackSearch_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 40; ++seed)
            QTest::newRow(qPrintable(QString("stack %1").arg(seed))) << seed;
    }
    void indexedSumEqualsTheStackSearch()
    {
        QFETCH(int, seed);
        // The seed is the row's number, so a failing stack can be built again by running that row
        // alone.
        QRandomGenerator rng{quint32(seed)};
        const int n = 1 + int(rng.bounded(12));
        Values e, sums;
        for (int i = 0; i < n; ++i) {
            // Few distinct energies, so that ties are common.
            e << 8900 + 10 * int(rng.bounded(6));
            sums << 100 + int(rng.bounded(1000));
        }
        Stack s(e, sums);
        const EnergyIndex index(s.images);
        Values probes{-1e300, 8850, 1e300, std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(), std::nan("")};
        // Energies are 10 apart, so half a unit to either side falls between two images or just
        // outside the stack.
        for (double v : e)
            probes << v << v - 0.5 << v + 0.5;
        for (double E : probes) {
            const double scanned = sumAtEnergy(s.images, E, 0, 0, 0, 0);
            const double indexed = sumAtEnergy(s.images, index, E, 0, 0, 0, 0);
            // NaN is unequal to itself, so two NaN results need their own test. Otherwise the sums
            // must be exactly equal, without a tolerance.
            QVERIFY2((std::isnan(scanned) && std::isnan(indexed)) || scanned == indexed,
                     qPrintable(QString("E %1: %2 against %3").arg(E).arg(indexed).arg(scanned)));
        }
    }

    void staleIndexIsNotUsed()
    {
        Stack s({100, 200, 300}, {10, 20, 40});
        // Covers two of the three images, so it does not fit the stack passed with it, and the sum
        // has to come from the full stack.
        const EnergyIndex stale(s.images.mid(0, 2));
        QCOMPARE(sumAtEnergy(s.images, stale, 250, 0, 0, 0, 0), 30.0);
        // An empty stack gives 1, not 0.
        QCOMPARE(sumAtEnergy(QVector<TiffData*>(), EnergyIndex(), 250, 0, 0, 0, 0), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestEnergyIndex)
#include "tst_EnergyIndex.moc"
