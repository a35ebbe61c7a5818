/*
 * Checks how a Params store fills up from four sources: a list of command-line words, raw argv
 * bytes, direct add calls and a configuration file. Where a test is table-driven, the words or the
 * file text go into a fresh store, and looked joins its keys and values into pairs that are
 * compared with the expected entries. Order matters throughout, because the first entry of a key
 * is the one that counts.
 */
#include "app/Params.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Pairs = QList<QPair<QString, QString>>;
// The alias is needed here as well as the macro: the comma inside QPair would split a macro
// argument. Without the declaration Pairs could not be a test column.
Q_DECLARE_METATYPE(Pairs)

static Pairs looked(const Params& p)
{
    // The two lists run in parallel, so entry i of values belongs to entry i of keys.
    Pairs out;
    for (int i = 0; i < p.keys.size(); ++i)
        out << qMakePair(p.keys.at(i), p.values.at(i));
    return out;
}

class TestParams : public QObject {
    Q_OBJECT
private slots:
    void parseArgs_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<Pairs>("entries");
        QTest::newRow("program path only") << QStringList({"kelvadrome"}) << Pairs();
        QTest::newRow("first occurrence wins")
            << QStringList({"k", "-d", "X", "-d", "Y"}) << Pairs({{"-d", "X"}});
        // A word with a leading dash is taken as the next key, not as the value of the one before.
        QTest::newRow("key followed by key gets empty value")
            << QStringList({"k", "-d", "-x"}) << Pairs({{"-d", ""}, {"-x", ""}});
        QTest::newRow("word after -x is its value")
            << QStringList({"k", "-x", "s.bat"}) << Pairs({{"-x", "s.bat"}});
        QTest::newRow("last word key") << QStringList({"k", "-e", "-b"})
                                       << Pairs({{"-e", ""}, {"-b", ""}});
        // "stray" has no key before it and "more" follows a key that already has its value, so
        // both are dropped.
        QTest::newRow("stray words ignored")
            << QStringList({"k", "stray", "-c", "a.cfg", "more", "-config", "b.cfg"})
            << Pairs({{"-c", "a.cfg"}, {"-config", "b.cfg"}});
        QTest::newRow("case kept") << QStringList({"k", "-D", "1", "-d", "2"})
                                   << Pairs({{"-D", "1"}, {"-d", "2"}});
    }
    void parseArgs()
    {
        QFETCH(QStringList, words);
        QFETCH(Pairs, entries);
        Params p;
        p.parseArgs(words);
        QCOMPARE(looked(p), entries);
        // Command-line words have no separate raw form.
        QCOMPARE(p.raws, p.values);
    }

    void argvIsUtf8()
    {
        // The byte arrays supply writable, zero-terminated buffers, which char* argv asks for.
        QByteArray w0("kelvadrome"), w1("-d"), w2("/データ/x");
        char* argv[] = {w0.data(), w1.data(), w2.data()};
        Params p;
        p.parseArgs(3, argv);
        QCOMPARE(p.value("-d"), QString::fromUtf8("/データ/x"));
        QVERIFY(!p.contains("kelvadrome"));
    }

    void storeKeepsEveryEntry()
    {
        Params p;
        // The second key differs from the first in case only and the third repeats it. Exact
        // matching therefore keeps two entries, matching in upper case keeps one, and the all
        // lists keep three.
        p.add("DataRoot", "a", "a # raw");
        p.add("dataroot", "b", "b");
        p.add("DataRoot", "c", "c");
        QCOMPARE(p.keys, QStringList({"DataRoot", "dataroot"}));
        QCOMPARE(p.values, QStringList({"a", "b"}));
        QCOMPARE(p.raws, QStringList({"a # raw", "b"}));
        QCOMPARE(p.upperKeys, QStringList({"DATAROOT"}));
        QCOMPARE(p.upperValues, QStringList({"a"}));
        QCOMPARE(p.upperRaws, QStringList({"a # raw"}));
        QCOMPARE(p.allKeys, QStringList({"DataRoot", "dataroot", "DataRoot"}));
        QCOMPARE(p.allUpperKeys, QStringList({"DATAROOT", "DATAROOT", "DATAROOT"}));
        QCOMPARE(p.allValues, QStringList({"a", "b", "c"}));
        QCOMPARE(p.allRaws, QStringList({"a # raw", "b", "c"}));
        QCOMPARE(p.value("DataRoot", "f"), QString("a"));
        // Lookup respects case: DATAROOT stands in upperKeys, yet the fallback comes back.
        QCOMPARE(p.value("DATAROOT", "f"), QString("f"));
        QVERIFY(p.value("none").isEmpty());
    }

    void configFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Pairs>("entries");
        QTest::addColumn<QStringList>("raws");
        // The raw text runs from the end of the key up to the #, blanks included.
        QTest::newRow("comment behind a value")
            << QByteArray("BatchRoot /b/dir # where scripts are\n")
            << Pairs({{"BatchRoot", "/b/dir"}}) << QStringList({" /b/dir "});
        QTest::newRow("quoted value with a blank")
            << QByteArray("DataRoot \"C:/my data\"\n") << Pairs({{"DataRoot", "C:/my data"}})
            << QStringList({" \"C:/my data\""});
        QTest::newRow("blank and comment lines skipped, first line wins")
            << QByteArray("# head\n\n   \t\nDataRoot a\n  # x\nDataRoot b\n")
            << Pairs({{"DataRoot", "a"}}) << QStringList({" a"});
        QTest::newRow("key without value, extra items ignored")
            << QByteArray("ShowAnalyzer2Button\nX 1 2 3\n")
            << Pairs({{"ShowAnalyzer2Button", ""}, {"X", "1"}}) << QStringList({"", " 1 2 3"});
        QTest::newRow("CRLF and no final line feed")
            << QByteArray("-d /x\r\nBatchRoot y") << Pairs({{"-d", "/x"}, {"BatchRoot", "y"}})
            << QStringList({" /x", " y"});
    }
    void configFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(Pairs, entries);
        QFETCH(QStringList, raws);
        QTemporaryDir dir;
        const QString name = dir.filePath("c.cfg");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing flushes the buffered text, so the reader finds it on disk.
        f.close();
        Params p;
        readConfigFile(p, name);
        QCOMPARE(looked(p), entries);
        QCOMPARE(p.raws, raws);
    }

    void missingConfigFileSaysSoAndAddsNothing()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("none.cfg");
        Params p;
        p.add("-d", "x", "x");
        // Must come before the call; the test fails if the message never appears.
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Can't open config file : " + name));
        readConfigFile(p, name);
        QCOMPARE(p.allKeys, QStringList({"-d"}));
    }
};

QTEST_GUILESS_MAIN(TestParams)
#include "tst_Params.moc"
