/*
 * Checks how CmdLine::parse() splits one script line into the text without its comment, the
 * command word, the arguments and the control flag. The rows of parse_data() feed parse(), which
 * parses into an object that already holds values and so also shows what a parse replaces and what
 * it leaves alone. Two further tests cover reading arguments by index, clear(), and a very long
 * line.
 */
#include "batch/CmdLine.h"

#include <QtTest>

class TestCmdLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("isCtrl");
        QTest::addColumn<QString>("debug");
        QTest::newRow("empty") << "" << "" << "" << QStringList() << false << "";
        QTest::newRow("comment only") << "# save_image a" << "" << "" << QStringList() << false << "";
        QTest::newRow("blanks") << "   " << "   " << "" << QStringList() << false << "";
        QTest::newRow("blanks, comment") << "  # x" << "  " << "" << QStringList() << false << "";
        // Just the comment goes: the blank before the hash stays in line, but it makes no further
        // argument.
        QTest::newRow("comment behind")
            << "save_image a.png # as b" << "save_image a.png " << "save_image"
            << QStringList{"a.png"} << false << "";
        QTest::newRow("tabs and blanks")
            << "\tcut_f_i0 \t 3\t4  " << "\tcut_f_i0 \t 3\t4  " << "cut_f_i0"
            << QStringList{"3", "4"} << false << "";
        QTest::newRow("quoted blanks")
            << "save_image \"my dir/a b.png\" x" << "save_image \"my dir/a b.png\" x"
            << "save_image" << QStringList{"my dir/a b.png", "x"} << false << "";
        // An empty pair of quotes yields no argument, so the later ones move up: 1 is argument 0
        // here, not argument 1.
        QTest::newRow("empty quotes")
            << "cbar_set_range \"\" 1 2" << "cbar_set_range \"\" 1 2" << "cbar_set_range"
            << QStringList{"1", "2"} << false << "";
        // The comment is cut off before quotes are matched, so the hash ends this line inside
        // them. The open quote is reported, and the text after it still counts as an argument.
        QTest::newRow("hash inside quotes")
            << "save_image \"a#b.png\"" << "save_image \"a" << "save_image" << QStringList{"a"}
            << false << "In a line [ \"a] item is started from quote but not ended by quote";
        QTest::newRow("control") << ":for i $i 1 3" << ":for i $i 1 3" << ":for"
                                 << QStringList{"i", "$i", "1", "3"} << true << "";
        QTest::newRow("colon inside") << "a:b" << "a:b" << "a:b" << QStringList() << false << "";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, debug);
        // QtTest fails a test whose announced message does not come, so it is announced just for
        // rows that have one, and before parse() runs.
        if (!debug.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, debug.toUtf8().constData());
        CmdLine c;
        // Old values in every field the parse does not set anew would show up below; rawLine
        // belongs to the caller and has to come through unchanged.
        c.rawLine = "kept";
        c.args = QStringList{"stale"};
        c.isCtrl = true;
        c.parse(text);
        QTEST(c.line, "line");
        QTEST(c.command, "command");
        QTEST(c.args, "args");
        QTEST(c.isCtrl, "isCtrl");
        QCOMPARE(c.rawLine, QString("kept"));
    }

    void argAndClear()
    {
        const CmdLine empty;
        QVERIFY(empty.rawLine.isEmpty() && empty.line.isEmpty() && empty.command.isEmpty());
        QVERIFY(empty.args.isEmpty() && !empty.isCtrl);
        // An index outside the list gives an empty string: here with no arguments, below for -1
        // and for 2 when there are two.
        QCOMPARE(empty.arg(0), QString());

        CmdLine c;
        c.rawLine = ":echo a b";
        c.parse(c.rawLine);
        QCOMPARE(c.arg(-1), QString());
        QCOMPARE(c.arg(0), QString("a"));
        QCOMPARE(c.arg(1), QString("b"));
        QCOMPARE(c.arg(2), QString());
        c.clear();
        QVERIFY(c.line.isEmpty() && c.command.isEmpty() && c.args.isEmpty() && !c.isCtrl);
        // clear() empties what parse() fills, but not the raw text.
        QCOMPARE(c.rawLine, QString(":echo a b"));
    }

    // A line of 160,000 items, as a script that lists every pixel of an area writes:
    // every item arrives, in order.
    void longLine()
    {
        const int n = 160000;
        QString text = "load_I1_files";
        for (int i = 0; i < n; ++i)
            text += QString(" f%1.tif").arg(i);
        // The words of the comment must not add to the count, which has to be exactly n.
        text += " # the last comment";
        CmdLine c;
        c.parse(text);
        QCOMPARE(c.command, QString("load_I1_files"));
        QCOMPARE(c.args.size(), n);
        QCOMPARE(c.arg(0), QString("f0.tif"));
        QCOMPARE(c.arg(n / 2), QString("f%1.tif").arg(n / 2));
        QCOMPARE(c.arg(n - 1), QString("f%1.tif").arg(n - 1));
    }
};

QTEST_GUILESS_MAIN(TestCmdLine)
#include "tst_CmdLine.moc"
