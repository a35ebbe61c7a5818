/*
 * Drives the sum-up range control through its text fields and its add and delete buttons, then
 * checks what it holds. Each test builds its own control, so no state passes between tests. The
 * control keeps the ranges twice, as combo box items and as number pairs in a list, and nearly
 * every check goes through a helper that compares the two before returning the item texts. The
 * deletion tests also check which item is current afterwards, since that decides what the next
 * delete removes.
 */
#include "analysis/SumUpCtrl.h"

#include <QtTest>

namespace {

void addRange(SumUpCtrl& c, const QString& from, const QString& to)
{
    c.SumUpFrom->setText(from);
    c.SumUpTo->setText(to);
    QTest::mouseClick(c.AddSumUp, Qt::LeftButton);
}

void del(SumUpCtrl& c)
{
    QTest::mouseClick(c.DelSumUp, Qt::LeftButton);
}

// The items and the ranges, which must match one to one, as "from-to" texts.
QStringList listed(const SumUpCtrl& c)
{
    QStringList items;
    for (int i = 0; i < c.SumUps->count(); ++i)
        items << c.SumUps->itemText(i);
    QStringList ranges;
    for (const SumUpRange& r : c.ranges)
        ranges << QString("%1-%2").arg(r.from).arg(r.to);
    // On a mismatch the marker text equals no expected list, so the caller's comparison fails and
    // shows the reason.
    return items == ranges ? items : QStringList{"items and ranges differ"};
}

// Three ranges listed: 0-10, 20-30, 40-50.
void listThree(SumUpCtrl& c)
{
    addRange(c, "0", "10");
    addRange(c, "20", "30");
    addRange(c, "40", "50");
}

} // namespace

class TestSumUpCtrl : public QObject {
    Q_OBJECT
private slots:
    void initialTexts()
    {
        SumUpCtrl c;
        QCOMPARE(c.windowTitle(), QString("Sum Up Control"));
        QCOMPARE(c.SumUpFrom->text(), QString("0"));
        QCOMPARE(c.SumUpTo->text(), QString("1000"));
        QVERIFY(c.ranges.isEmpty());
        QCOMPARE(c.SumUps->count(), 0);
        // Clicked with the fields untouched, so the initial texts themselves become the range 0 to
        // 1000.
        QTest::mouseClick(c.AddSumUp, Qt::LeftButton);
        QCOMPARE(listed(c), QStringList{"0-1000"});
        QCOMPARE(c.ranges[0].from, 0);
        QCOMPARE(c.ranges[0].to, 1000);
    }

    void add_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("item");
        // Ranges are taken as typed: 5 to 3 is neither swapped nor refused.
        QTest::newRow("from above to") << "5" << "3" << "5-3";
        QTest::newRow("negative from") << "-2" << "10" << "-2-10";
        QTest::newRow("from no integer") << "x" << "7" << "0-7";
        // Text that is not a whole number counts as 0, so "2.5" gives 0 and not 2.
        QTest::newRow("to no integer") << "4" << "2.5" << "4-0";
    }
    void add()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, item);
        SumUpCtrl c;
        addRange(c, from, to);
        QCOMPARE(listed(c), QStringList{item});
    }

    // Overlapping and repeated ranges are all listed; deleting one leaves the others.
    void overlap()
    {
        SumUpCtrl c;
        addRange(c, "0", "10");
        addRange(c, "5", "15");
        addRange(c, "5", "15");
        QCOMPARE(listed(c), (QStringList{"0-10", "5-15", "5-15"}));
        c.SumUps->setCurrentIndex(1);
        del(c);
        QCOMPARE(listed(c), (QStringList{"0-10", "5-15"}));
    }

    void deleteSecond()
    {
        SumUpCtrl c;
        listThree(c);
        c.SumUps->setCurrentIndex(1);
        del(c);
        QCOMPARE(listed(c), (QStringList{"0-10", "40-50"}));
        // The selection moves to the item before the deleted one, not to 40-50, which took its
        // place.
        QCOMPARE(c.SumUps->currentIndex(), 0);
    }

    void deleteFirst()
    {
        SumUpCtrl c;
        listThree(c);
        c.SumUps->setCurrentIndex(0);
        del(c);
        QCOMPARE(listed(c), (QStringList{"20-30", "40-50"}));
        // With no item before it, the index stays 0 and now means 20-30.
        QCOMPARE(c.SumUps->currentIndex(), 0);
        QCOMPARE(c.SumUps->currentText(), QString("20-30"));
    }

    void deleteLast()
    {
        SumUpCtrl c;
        listThree(c);
        c.SumUps->setCurrentIndex(2);
        del(c);
        QCOMPARE(listed(c), (QStringList{"0-10", "20-30"}));
        QCOMPARE(c.SumUps->currentText(), QString("20-30"));
        // These two clicks set no index: they rely on each deletion leaving an item selected,
        // first 20-30, then 0-10.
        del(c);
        del(c);
        QCOMPARE(listed(c), QStringList{});
    }

    void deleteOnEmptyList()
    {
        SumUpCtrl c;
        del(c);
        QCOMPARE(listed(c), QStringList{});
    }

    // With no range chosen "Del" deletes nothing.
    void deleteWithNoneSelected()
    {
        SumUpCtrl c;
        listThree(c);
        c.SumUps->setCurrentIndex(-1);
        del(c);
        QCOMPARE(listed(c), (QStringList{"0-10", "20-30", "40-50"}));
    }
};

QTEST_MAIN(TestSumUpCtrl)
#include "tst_SumUpCtrl.moc"
