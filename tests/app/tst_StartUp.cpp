/*
 * Checks how start-up settles its settings, fills the batch window and installs the translation.
 * Command line words go into Params, readConfiguration() adds the configuration file and sets the
 * globals for the directories and the button, and startupOptions() then extracts the script, run
 * and language choices. startBatch() and installTranslation() act on that result, so the
 * configuration has to be read before the options are taken. Globals and the working directory
 * outlive a single test, so init() and cleanup() reset them around every data row.
 */
#include "app/StartUp.h"

#include "app/Body.h"
#include "app/EOFSetup.h"
#include "app/Params.h"
#include "app/SelectDataFiles.h"
#include "batch/BatchCtrl.h"
#include "core/Globals.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

class TestStartUp : public QObject {
    Q_OBJECT

    QString home;
    // The character after the colon is built from its code point, so the encoding of this source
    // cannot alter it. Rows that expect this value show that start-up left the root untouched.
    const QString defaultDir = QString("C:") + QChar(0x00A5) + "Data";

    // The file is closed, and so flushed, when f goes out of scope; callers can have it read right
    // after the call. A failed open is recorded as a test failure and ends this helper, not its
    // caller.
    static void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        home = QDir::currentPath();
    }
    // Runs before each data row, so a root or flag set by one row cannot leak into the next.
    void init()
    {
        dataRoot = batchRoot = defaultDir;
        showAnalyzer2Button = false;
    }
    // Also runs after a failed row, so the next one does not start in an earlier row's temporary
    // directory.
    void cleanup() { QDir::setCurrent(home); }

    void configuration_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("config"); // config.cfg in the working directory
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("a2b");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("exec");
        QTest::addColumn<bool>("english");
        const QString def = defaultDir;
        QTest::newRow("no options, no config.cfg")
            << QStringList() << QByteArray() << def << def << false << "" << false << false;
        // The value is the first word after the key, so "# scripts" does not become part of /b.
        QTest::newRow("keys of config.cfg")
            << QStringList() << QByteArray("DataRoot /d\nBatchRoot /b # scripts\nShowAnalyzer2Button 1\n")
            << "/d" << "/b" << true << "" << false << false;
        // An option that is present decides even when its value is 0, so the 1 in the file does
        // not turn the button back on.
        QTest::newRow("options win over keys")
            << QStringList({"-d", "X", "-br", "Y", "-showA2B", "0"})
            << QByteArray("DataRoot /d\nBatchRoot /b\nShowAnalyzer2Button 1\n") << "X" << "Y"
            << false << "" << false << false;
        // a.cfg and b.cfg set DataRoot to A and B. The result B also shows that config.cfg is not
        // read once another file is named.
        QTest::newRow("-config wins over -c")
            << QStringList({"-c", "a.cfg", "-config", "b.cfg"}) << QByteArray("DataRoot /cfg\n")
            << "B" << def << false << "" << false << false;
        QTest::newRow("-c alone") << QStringList({"-c", "a.cfg"}) << QByteArray("DataRoot /cfg\n")
                                  << "A" << def << false << "" << false << false;
        // A word that is itself an option is not taken as a value: -d ends up empty, which
        // replaces the default directory, and -x still counts.
        QTest::newRow("-d followed by -x")
            << QStringList({"-d", "-x"}) << QByteArray() << "" << def << false << "" << true << false;
        QTest::newRow("first -d wins") << QStringList({"-d", "X", "-d", "Y"}) << QByteArray()
                                       << "X" << def << false << "" << false << false;
        // The value 1 shows the button; other values, numeric or not, hide it, as this row and the
        // next confirm.
        QTest::newRow("ShowAnalyzer2Button 2 hides")
            << QStringList() << QByteArray("ShowAnalyzer2Button 2\n") << def << def << false << ""
            << false << false;
        QTest::newRow("ShowAnalyzer2Button yes hides")
            << QStringList() << QByteArray("ShowAnalyzer2Button yes\n") << def << def << false
            << "" << false << false;
        QTest::newRow("-showA2B 1 shows") << QStringList({"-showA2B", "1"}) << QByteArray() << def
                                          << def << true << "" << false << false;
        QTest::newRow("key in another case has no effect")
            << QStringList() << QByteArray("dataroot /x\nBATCHROOT /y\n") << def << def << false
            << "" << false << false;
        // Lines starting with a dash are handled like command line words, but the real command
        // line goes first, so "cmd" beats /cfgb. The -config line does not lead to a second file:
        // the root stays /cfgd instead of becoming B.
        QTest::newRow("configuration lines act as options")
            << QStringList({"-br", "cmd"})
            << QByteArray("-d /cfgd\n-br /cfgb\n-b s.bat\n-x\n-e\n-showA2B 1\n-config b.cfg\n")
            << "/cfgd" << "cmd" << true << "s.bat" << true << true;
        // Quotes keep the blank inside the value, and the word after the closing quote is dropped.
        QTest::newRow("quoted directory")
            << QStringList() << QByteArray("DataRoot \"/my data\" trailing\n") << "/my data" << def
            << false << "" << false << false;
        QTest::newRow("-b and -x and -e") << QStringList({"-e", "-b", "s.bat", "-x"}) << QByteArray()
                                          << def << def << false << "s.bat" << true << true;
        // -x is a plain switch, so the word after it does not become the script name.
        QTest::newRow("-x with a script name loads nothing")
            << QStringList({"-x", "s.bat"}) << QByteArray() << def << def << false << "" << true
            << false;
        // With no word after it, -b gives an empty name, the same as no script.
        QTest::newRow("-b as last word") << QStringList({"-b"}) << QByteArray() << def << def
                                         << false << "" << false << false;
    }
    void configuration()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, config);
        QFETCH(QString, data);
        QFETCH(QString, batch);
        QFETCH(bool, a2b);
        QFETCH(QString, script);
        QFETCH(bool, exec);
        QFETCH(bool, english);

        QTemporaryDir dir;
        // config.cfg is looked up relative to the working directory, so the test has to move there
        // first.
        QVERIFY(QDir::setCurrent(dir.path()));
        writeFile("a.cfg", "DataRoot A\n");
        writeFile("b.cfg", "DataRoot B\n");
        // An empty column means that no config.cfg is written. The message is then required, since
        // an announced message that does not arrive fails the test.
        if (config.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, "Can't open config file : config.cfg");
        else
            writeFile("config.cfg", config);

        Params p;
        // The program name comes first, as it does in a real argument list.
        p.parseArgs(QStringList("kelvadrome") + args);
        readConfiguration(p);
        QCOMPARE(dataRoot, data);
        QCOMPARE(batchRoot, batch);
        QCOMPARE(showAnalyzer2Button, a2b);
        const StartupOptions o = startupOptions(p);
        QCOMPARE(o.batchFile, script);
        QCOMPARE(o.execBatch, exec);
        QCOMPARE(o.noTranslation, english);
    }

    void batchOptions_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("exec");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("runs");
        // The file holds "a\nb" without a final newline; after loading, the editor text ends with
        // one.
        QTest::newRow("-b loads without running") << true << true << false << "a\nb\n" << false;
        QTest::newRow("-b and -x run the file") << true << true << true << "a\nb\n" << true;
        // With no file named, the text already in the window is dispatched.
        QTest::newRow("-x alone runs what the window holds")
            << false << true << true << "held" << true;
        // A failed read leaves the editor as it was, and -x still runs that text.
        QTest::newRow("unreadable -b") << true << false << true << "held" << true;
        QTest::newRow("nothing") << false << true << false << "held" << false;
    }
    void batchOptions()
    {
        QFETCH(bool, named);
        QFETCH(bool, exists);
        QFETCH(bool, exec);
        QFETCH(QString, editor);
        QFETCH(bool, runs);
        QTemporaryDir dir;
        const QString name = dir.filePath("s.bat");
        if (exists)
            writeFile(name, "a\nb");

        BatchCtrl w;
        // Known text beforehand tells a replaced editor from an untouched one.
        w.BatchCmds->setPlainText("held");
        QSignalSpy spy(&w, &BatchCtrl::doDispatchCmds);
        StartupOptions o;
        o.batchFile = named ? name : QString();
        o.execBatch = exec;
        const QString msg = "Cannot read batch file " + name;
        if (!exists)
            QTest::ignoreMessage(QtDebugMsg, qPrintable(msg));
        startBatch(&w, o);
        QCOMPARE(w.BatchCmds->toPlainText(), editor);
        QCOMPARE(spy.count(), runs ? 1 : 0);
        // The final newline yields an empty last entry: "a\nb\n" is dispatched as "a", "b" and "".
        if (runs)
            QCOMPARE(spy.at(0).at(0).toStringList(), editor.split('\n'));
        // The read error reaches the log window as well as the debug output, there with a newline
        // added.
        QCOMPARE(w.BatchLogs->toPlainText(), exists ? QString() : msg + "\n");
        // Loading or running a script at start-up does not open the batch window.
        QVERIFY(!w.isVisible());
    }

    // The built-in translation is installed unless "-e" is given; windows built after
    // it show their texts in Japanese.
    void translation_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("exec");
        QTest::newRow("default") << QStringList() << true << QString::fromUtf8("バッチ制御")
                                 << QString::fromUtf8("実行");
        QTest::newRow("-e") << QStringList({"-e"}) << false << "BatchCtrl" << "Exec.";
        // Presence alone counts for -e; its value is not looked at.
        QTest::newRow("-e with a value") << QStringList({"-e", "1"}) << false << "BatchCtrl"
                                         << "Exec.";
    }
    void translation()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, loaded);
        QFETCH(QString, title);
        QFETCH(QString, exec);
        Params p;
        p.parseArgs(QStringList("kelvadrome") + args);
        QTranslator tr;
        // Installed before the windows below are built, because they fetch their texts during
        // construction.
        QCOMPARE(installTranslation(tr, startupOptions(p)), loaded);
        BatchCtrl w;
        SelectDataFiles picker;
        Body body;
        // The texts are already set in the windows, so the translator can go before the checks.
        // Removing one that was never installed has no effect.
        QCoreApplication::removeTranslator(&tr);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.Exec->text(), exec);
        // Compares "differs from the English text" with loaded, so one line covers both cases
        // without fixing the translated wording.
        QCOMPARE(picker.LoadNewFiles->text() != "New", loaded);
        QCOMPARE(body.batchCtrl->Exec->text(), exec);
        QCOMPARE(body.SelectI1Files->Select->text() != "I1 Data", loaded);
        QCOMPARE(body.ShowXafsView->text() != "Show Spectrum", loaded);
        QCOMPARE(body.windowTitle(), QString("Kelvadrome"));

        // Texts that the program reads back as data stay as they are in every language.
        QCOMPARE(picker.Skip->text(), QString("1"));
        QCOMPARE(picker.CutFirst->text(), QString("0"));
        EOFSetup* e = picker.eofSetup;
        // A translated pattern would change which file names match. The empty alternative makes
        // the first digit optional, so 8980_1234 and 08980_1234 both fit.
        QCOMPARE(e->Pattern->text(), QString("(\\d|)\\d\\d\\d\\d_\\d\\d\\d\\d"));
        QCOMPARE(e->Start->text(), QString("8000"));
        QCOMPARE(e->NumOfPoints->text(), QString("1000"));
        QCOMPARE(e->DisplayUnit->itemText(0), QString("eV"));
        QCOMPARE(e->DisplayUnit->itemText(1), QString("keV"));
        QCOMPARE(e->DisplayUnit->itemText(2), QString("deg"));
        QCOMPARE(body.HWidth->text(), QString("10"));
        QCOMPARE(body.DeGlitchFactor->text(), QString("2.0"));
        QCOMPARE(body.DeGlitchRatio->text(), QString("0.1"));
        // Qt parses this string as a style sheet, so it has to stay the same in every language
        // too.
        QCOMPARE(body.Value->styleSheet(), QString("background-color: rgb(255, 255, 222);"));
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_StartUp.moc"
