/*
 * Checks the helpers that take a text line apart. nextItem() stores one item and returns the rest,
 * which the caller passes back in until nothing is left; blanks before an item are skipped by the
 * call that reads it. chopLineContinuation() changes its line in place, while stripComment() and
 * isBlankLine() answer about a line they are given. Tests that expect a debug message announce it
 * before the call, and fail if it does not come.
 */
#include "core/TextLine.h"

#include <QtTest>

class TestTextLine : public QObject {
    Q_OBJECT
private slots:
    void items()
    {
        QString item;
        // The rest starts right behind the item and keeps its leading blanks.
        QString rest = nextItem("a  \"b c\"  d", item);
        QCOMPARE(item, QString("a"));
        QCOMPARE(rest, QString("  \"b c\"  d"));
        rest = nextItem(rest, item);
        QCOMPARE(item, QString("b c"));
        QCOMPARE(rest, QString("  d"));
        rest = nextItem(rest, item);
        QCOMPARE(item, QString("d"));
        QCOMPARE(rest, QString());
    }

    void quotedEdges()
    {
        QString item;
        // An empty pair of quotes is an item too, so an empty item does not mean the end of the
        // line. No blank is needed after the closing quote.
        QString rest = nextItem("\"\"next one", item);
        QCOMPARE(item, QString());
        QCOMPARE(rest, QString("next one"));
        rest = nextItem(rest, item);
        QCOMPARE(item, QString("next"));

        // Inside quotes a hash is plain text to nextItem(), whereas stripComment() cuts there.
        QCOMPARE(nextItem("  \"# not a comment\" x", item), QString(" x"));
        QCOMPARE(item, QString("# not a comment"));

        QTest::ignoreMessage(QtDebugMsg,
            "In a line [ \"open end] item is started from quote but not ended by quote");
        QCOMPARE(nextItem(" \"open end", item), QString());
        QCOMPARE(item, QString("open end"));
        // callers pass each rest back in: the message names the rest it was given
        rest = nextItem("x \"open end", item);
        QTest::ignoreMessage(QtDebugMsg,
            "In a line [ \"open end] item is started from quote but not ended by quote");
        rest = nextItem(rest, item);
        QCOMPARE(item, QString("open end"));
        QCOMPARE(rest, QString());
    }

    void trailingQuote()
    {
        QString item;
        QTest::ignoreMessage(QtDebugMsg,
            "In a line [ab\"] item is started from not quote but ended by quote");
        // The first character decides: an item begun without a quote keeps a closing one as part
        // of its text.
        QCOMPARE(nextItem("ab\"", item), QString());
        QCOMPARE(item, QString("ab\""));
        QTest::ignoreMessage(QtDebugMsg,
            "In a line [ab\" c] item is started from not quote but ended by quote");
        QCOMPARE(nextItem("ab\" c", item), QString(" c"));
        QCOMPARE(item, QString("ab\""));
    }

    void emptyAndBlankRests()
    {
        // A leftover value shows that item is overwritten even when there is nothing to read.
        QString item = "stale";
        QCOMPARE(nextItem("", item), QString());
        QCOMPARE(item, QString());
        item = "stale";
        QCOMPARE(nextItem(" \t ", item), QString());
        QCOMPARE(item, QString());
    }

    void continuation_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("continues");
        QTest::addColumn<QString>("chopped");
        QTest::newRow("plain") << "abc" << false << "abc";
        QTest::newRow("backslash") << "abc \\" << true << "abc ";
        // Blanks behind the backslash go with it; those before it stay, as the row above shows.
        QTest::newRow("backslash blanks") << "abc\\   \t" << true << "abc";
        QTest::newRow("backslash then text") << "ab\\c" << false << "ab\\c";
        QTest::newRow("only blanks") << "   " << false << "   ";
        QTest::newRow("empty") << "" << false << "";
    }
    void continuation()
    {
        QFETCH(QString, line);
        QFETCH(bool, continues);
        QFETCH(QString, chopped);
        // This call edits line, so it has to run before line is compared.
        QCOMPARE(chopLineContinuation(line), continues);
        QCOMPARE(line, chopped);
    }

    void comments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("stripped");
        QTest::addColumn<bool>("blank");
        QTest::newRow("none") << "load x" << "load x" << false;
        QTest::newRow("comment") << "load x # note" << "load x " << false;
        QTest::newRow("quoted hash") << "a \"b#c\"" << "a \"b" << false;
        QTest::newRow("only comment") << "   # note" << "   " << true;
        QTest::newRow("blanks") << " \t " << " \t " << true;
        QTest::newRow("empty") << "" << "" << true;
    }
    void comments()
    {
        QFETCH(QString, line);
        QFETCH(QString, stripped);
        QFETCH(bool, blank);
        QCOMPARE(stripComment(line), stripped);
        // Gets the line with its comment still on, so a line of nothing but a comment counts as
        // blank.
        QCOMPARE(isBlankLine(line), blank);
    }

    // Over a view the rest is the same text, not a copy of it: a long line is split
    // in one pass.
    void restIsAViewIntoTheLine()
    {
        // The views point into this string, so it must outlive them. The quotes stand at 3 and 7,
        // which puts the second rest at 8.
        const QString line = QStringLiteral("a  \"b c\"  d\"");
        QString item;
        QStringView rest = nextItem(QStringView(line), item);
        QCOMPARE(item, QString("a"));
        QCOMPARE(rest.data(), line.constData() + 1);
        rest = nextItem(rest, item);
        QCOMPARE(item, QString("b c"));
        QCOMPARE(rest.data(), line.constData() + 8);
        QTest::ignoreMessage(QtDebugMsg, "In a line [  d\"] item is started from not quote but ended by quote");
        rest = nextItem(rest, item);
        QCOMPARE(item, QString("d\""));
        QVERIFY(rest.isEmpty());
    }

    void longLineOfItems()
    {
        QString line;
        const int n = 160000;
        // Every third item is quoted and holds a blank: "0 x", 1, 2, "3 x" and so on.
        for (int i = 0; i < n; ++i)
            line += (i % 3 ? QString(" %1").arg(i) : QString(" \"%1 x\"").arg(i));
        QStringView rest(line);
        QString item;
        int count = 0;
        // Only the rest ends the loop, since an empty item may have more text behind it.
        while (!rest.isEmpty()) {
            rest = nextItem(rest, item);
            if (item.isEmpty())
                continue;
            // Each item carries its own number, so a lost, split or repeated one shows at once.
            QCOMPARE(item, count % 3 ? QString::number(count) : QString("%1 x").arg(count));
            ++count;
        }
        QCOMPARE(count, n);
    }
};

QTEST_GUILESS_MAIN(TestTextLine)
#include "tst_TextLine.moc"
