#include "batch/BatchDispatcher.h"
#include "batch/CmdName.h"
#include "core/Globals.h"

#include <QThread>
#include <QTimer>
#include <QtTest>

// Stands in for the main window's executor: records every line it is sent and answers
// it at once, later from a timer, or only when the test says so.
class Executor : public QObject {
    Q_OBJECT
public:
    enum Mode { Now, Later, Manual };
    Mode mode = Now;
    QStringList sent; // "~raw line" for lines only to acknowledge, else "command arg arg"
    QString log;
    int received = 0;
    int answered = 0;
    bool overlapped = false; // a line arrived while an earlier one was unanswered

public slots:
    void execCmdSlot(CmdLine cmd, bool inRem)
    {
        if (received > answered)
            overlapped = true;
        ++received;
        QString s = cmd.command;
        for (const QString& a : cmd.args)
            s += " " + a;
        sent << (inRem ? "~" + cmd.rawLine : s);
        if (mode == Now)
            answer();
        else if (mode == Later)
            QTimer::singleShot(1, this, &Executor::answer);
    }
    void addLog(QString text) { log += text; }
    void answer()
    {
        ++answered;
        emit finishBatchExec();
    }

signals:
    void finishBatchExec();
};

class TestBatchDispatcher : public QObject {
    Q_OBJECT

    QThread* thread = nullptr;
    BatchDispatcher* dispatcher = nullptr;
    Executor* ex = nullptr;

    void start(const QString& script) { emit doDispatchCmds(script.split('\n')); }

    // Lets everything the interpreter has sent so far arrive: a call through its thread
    // comes back only after it has handled every answer posted before, and what it sent
    // in reply is then delivered here.
    void quiet()
    {
        QMetaObject::invokeMethod(dispatcher, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents();
    }

    // Runs until the script waits for nothing: every line is answered and a round trip
    // through the interpreter's thread brings no further line.
    bool settle()
    {
        for (int round = 0; round < 100000; ++round) {
            if (!QTest::qWaitFor([this] { return ex->answered == ex->received; }))
                return false;
            const int before = ex->received;
            quiet();
            if (ex->received == before)
                return true;
        }
        return false;
    }

    QStringList loopValues(const QStringList& sent)
    {
        QStringList v;
        for (const QString& s : sent) {
            if (s.startsWith("save_image "))
                v << s.mid(11);
        }
        return v;
    }

    static void addScript(const char* name, const QString& script, const QStringList& sent,
                          const QString& log, const QStringList& debug = {})
    {
        QTest::newRow(QByteArray(name).append(" / answered at once"))
            << int(Executor::Now) << script << sent << log << debug;
        QTest::newRow(QByteArray(name).append(" / answered later"))
            << int(Executor::Later) << script << sent << log << debug;
    }

signals:
    void doDispatchCmds(QStringList cmdLines);
    void stop();

private slots:
    void initTestCase()
    {
        installCmdNames();
        initGlobals();
    }

    void init()
    {
        // Wired as the main window and the batch window wire the interpreter.
        thread = new QThread;
        dispatcher = new BatchDispatcher;
        dispatcher->moveToThread(thread);
        connect(thread, &QThread::finished, dispatcher, &QObject::deleteLater);
        thread->start();
        ex = new Executor;
        QVERIFY(connect(dispatcher, SIGNAL(execCmdSig(CmdLine, bool)), ex,
                        SLOT(execCmdSlot(CmdLine, bool))));
        QVERIFY(connect(ex, SIGNAL(finishBatchExec()), dispatcher, SLOT(finishBatchExec())));
        QVERIFY(connect(dispatcher, SIGNAL(Log(QString)), ex, SLOT(addLog(QString))));
        QVERIFY(connect(this, SIGNAL(doDispatchCmds(QStringList)), dispatcher,
                        SLOT(doDispatchCmds(QStringList))));
        QVERIFY(connect(this, SIGNAL(stop()), dispatcher, SLOT(batchStopSlot())));
    }

    void cleanup()
    {
        thread->quit();
        thread->wait();
        delete thread;
        delete ex;
    }

    void script_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("debug");

        addScript("loop", ":for i $i 1 3\nsave_image a$i.png\n:next i",
                  {":for i $i 1 3", "save_image a1.png", ":next i", "save_image a2.png", ":next i",
                   "save_image a3.png", ":next i"},
                  "for i : $i = 1\nsave_image : a1.png\nnext i : $i = 2\nsave_image : a2.png\n"
                  "next i : $i = 3\nsave_image : a3.png\nnext i : $i = 3\n");
        addScript("nested loops",
                  ":for i $i 1 2\n:for j $j 1 2\nsave_image f$i_$j\n:next j\n:next i",
                  {":for i $i 1 2", ":for j $j 1 2", "save_image f1_1", ":next j", "save_image f1_2",
                   ":next j", ":next i", ":for j $j 1 2", "save_image f2_1", ":next j",
                   "save_image f2_2", ":next j", ":next i"},
                  "for i : $i = 1\nfor j : $j = 1\nsave_image : f1_1\nnext j : $j = 2\n"
                  "save_image : f1_2\nnext j : $j = 2\nnext i : $i = 2\nfor j : $j = 1\n"
                  "save_image : f2_1\nnext j : $j = 2\nsave_image : f2_2\nnext j : $j = 2\n"
                  "next i : $i = 2\n");
        // Loops replace in the order their :for lines last ran, each seeing what the
        // earlier ones inserted; bounds are taken as written.
        addScript("placeholder order",
                  ":for p $p $q 0\n:for q $q 7 7\nsave_image $p\n:for p $p $q 0\nsave_image $p",
                  {":for p $p $q 0", ":for q $q 7 7", "save_image 7", ":for p $p $q 0",
                   "save_image $q"},
                  "for p : $p = $q\nfor q : $q = 7\nsave_image : 7\nfor p : $p = $q\n"
                  "save_image : $q\n");
        addScript("bound of a nested loop not replaced",
                  ":for i $i 2 2\n:for j $j 1 $i\nsave_image $j\n:next j",
                  {":for i $i 2 2", ":for j $j 1 $i", "save_image 1", ":next j", "save_image 0",
                   ":next j"},
                  "for i : $i = 2\nfor j : $j = 1\nsave_image : 1\nnext j : $j = 0\n"
                  "save_image : 0\nnext j : $j = 0\n");
        addScript("placeholder after the loop, twice, not in the command word",
                  ":for i image 1 2\n:next i\nsave_image image-image",
                  {":for i image 1 2", ":next i", ":next i", "save_image 2-2"},
                  "for i : image = 1\nnext i : image = 2\nnext i : image = 2\nsave_image : 2-2\n");
        addScript("empty placeholder", ":for e\nsave_image ab\n:next e",
                  {":for e", "save_image ab", ":next e"},
                  "for e :  = \nsave_image : ab\nnext e :  = \n");
        addScript("keywords without case, loop names with case",
                  ":FOR I $I 1 2\nSAVE_IMAGE $I\n:Next i",
                  {":FOR I $I 1 2", "SAVE_IMAGE 1", ":Next i"},
                  "for I : $I = 1\nSAVE_IMAGE : 1\nnext  :  = \n");
        addScript("no command, no loop, blanks",
                  ":for x $x 5 5\n:next nope\nfrobnicate $x\n   \nsave_image $x",
                  {":for x $x 5 5", ":next nope", "frobnicate $x", "", "save_image 5"},
                  "for x : $x = 5\nnext  :  = \nsave_image : 5\n");
        addScript("quoted command word", "\"save_image x\" a", {"save_image x a"},
                  "save_image x : a\n");
        addScript("percent signs kept", ":for i %1 5 5\nsave_image %1%2 %3",
                  {":for i %1 5 5", "save_image 5%2 %3"}, "for i : %1 = 5\nsave_image : 5%2 %3\n");
        addScript("continuation lines",
                  "save_image a\\\nb.png \\  \nc\n:for i $i \\\n1 2\nsave_image $i\n:next i\n"
                  "save_image z \\",
                  {"save_image ab.png c", ":for i $i 1 2", "save_image 1", ":next i", "save_image 2",
                   ":next i", "save_image z"},
                  "save_image : ab.png c\nfor i : $i = 1\nsave_image : 1\nnext i : $i = 2\n"
                  "save_image : 2\nnext i : $i = 2\nsave_image : z\n");
        addScript("comments and empty lines",
                  "# header\nsave_image a.png # behind\n\n  # indented\nsave_image b",
                  {"~# header", "save_image a.png", "~", "", "save_image b"},
                  "save_image : a.png\nsave_image : b\n");
        addScript("rem block",
                  "save_image a\n:REM_START\nsave_image b\n:echo hidden\n:rem_end\nsave_image c",
                  {"save_image a", "~:REM_START", "~save_image b", "~:echo hidden", ":rem_end",
                   "save_image c"},
                  "save_image : a\nsave_image : c\n");
        addScript(":end", "save_image a\n:end\nsave_image b", {"save_image a"}, "save_image : a\n");
        addScript(":end inside a rem block", ":rem_start\n:End\nsave_image x", {"~:rem_start"}, "");
        // Each of six loops puts sixteen times its placeholder in its place: 16 M
        // characters would replace the one of the argument.
        {
            QString loops;
            QStringList sent;
            QString log;
            for (int k = 0; k < 6; ++k) {
                const QString line = QString(":for L%1 a %2 1").arg(k).arg(QString(16, 'a'));
                loops += line + "\n";
                sent << line;
                log += QString("for L%1 : a = %2\n").arg(k).arg(QString(16, 'a'));
            }
            addScript("loop values growing an argument past 1 M characters stop the run",
                      loops + "save_image a\nsave_image b", sent,
                      log + "Err: the loop values make an argument of line 7 longer than 1048576 "
                            "characters; the run stops\n");
        }
        addScript(":echo", ":for i $i 1 1\n:echo v=$i\n:echo\nsave_image z",
                  {":for i $i 1 1", ":echo v=1", ":echo", "save_image z"},
                  "for i : $i = 1\necho v=1echo save_image : z\n", {"echo v=1", "echo "});
    }

    void script()
    {
        QFETCH(int, mode);
        QFETCH(QString, script);
        QFETCH(QStringList, debug);
        for (const QString& d : debug)
            QTest::ignoreMessage(QtDebugMsg, d.toUtf8().constData());
        ex->mode = Executor::Mode(mode);
        start(script);
        QVERIFY(settle());
        QTEST(ex->sent, "sent");
        QTEST(ex->log, "log");
        QVERIFY(!ex->overlapped);
    }

    void loopValues_data()
    {
        QTest::addColumn<QString>("bounds");
        QTest::addColumn<QString>("values");
        QTest::newRow("up") << "1 3" << "1 2 3";
        QTest::newRow("down") << "3 1" << "3 2 1";
        QTest::newRow("one pass") << "5 5" << "5";
        QTest::newRow("step") << "1 10 4" << "1 5 9";
        QTest::newRow("step down") << "10 1 4" << "10 6 2";
        QTest::newRow("step 0 counts as 1") << "1 3 0" << "1 2 3";
        QTest::newRow("step no number") << "1 3 x" << "1 2 3";
        QTest::newRow("bound no number") << "a 2" << "a 1 2";
        QTest::newRow("zero padding") << "001 010" << "001 002 003 004 005 006 007 008 009 010";
        QTest::newRow("padding outgrown") << "01 100 33" << "01 34 67 100";
        QTest::newRow("single 0 not padded") << "0 10 5" << "0 5 10";
        QTest::newRow("padded below zero") << "002 -2" << "002 001 000 -01 -02";
        // A step written against the direction of the bounds is taken by its size.
        QTest::newRow("negative step up") << "1 10 -4" << "1 5 9";
        QTest::newRow("negative step down") << "3 1 -1" << "3 2 1";
        QTest::newRow("up to the top") << "2147483646 2147483647" << "2147483646 2147483647";
        QTest::newRow("down to the bottom") << "-2147483647 -2147483648" << "-2147483647 -2147483648";
        QTest::newRow("step past the top") << "0 2147483647 2147483647" << "0 2147483647";
        QTest::newRow("lowest step") << "0 5 -2147483648" << "0";
        QTest::newRow("lowest step down") << "5 0 -2147483648" << "5";
    }

    void loopValues()
    {
        QFETCH(QString, bounds);
        start(":for i $i " + bounds + "\nsave_image $i\n:next i");
        QVERIFY(settle());
        QTEST(loopValues(ex->sent).join(' '), "values");
    }

    void stopAndRestart()
    {
        ex->mode = Executor::Manual;
        auto answerAndWait = [this](int lines) {
            ex->answer();
            quiet();
            return ex->received == lines;
        };
        // An answer while nothing waits changes nothing.
        QVERIFY(answerAndWait(0));

        // A run that ends inside a rem block.
        start("save_image a\n:rem_start\nsave_image b");
        QVERIFY(QTest::qWaitFor([this] { return ex->received == 1; }));
        QVERIFY(answerAndWait(2));
        QVERIFY(answerAndWait(3));
        QVERIFY(answerAndWait(3));

        // The rem block is not carried into the next run. Stop while its first line is in
        // flight: that line completes and nothing further runs.
        start("save_image a\nsave_image c");
        QVERIFY(QTest::qWaitFor([this] { return ex->received == 4; }));
        emit stop();
        quiet();
        QVERIFY(answerAndWait(4));

        // Exec again starts at the first line.
        start("save_image a\nsave_image c");
        QVERIFY(QTest::qWaitFor([this] { return ex->received == 5; }));
        QVERIFY(answerAndWait(6));

        // Stop and Exec while a line is in flight: the stopped line's answer does not
        // advance the new run, whichever of the two answers comes first.
        emit stop();
        start("save_image p\nsave_image q");
        QVERIFY(QTest::qWaitFor([this] { return ex->received == 7; }));
        QVERIFY(answerAndWait(7));
        QVERIFY(answerAndWait(8));
        QVERIFY(answerAndWait(8)); // the script's end: nothing waits
        QVERIFY(answerAndWait(8));

        // Exec during a run, without Stop, restarts it in the same way.
        start("save_image e1\nsave_image e2");
        QVERIFY(QTest::qWaitFor([this] { return ex->received == 9; }));
        start("save_image e1\nsave_image e2");
        QVERIFY(QTest::qWaitFor([this] { return ex->received == 10; }));
        QVERIFY(answerAndWait(10));
        QVERIFY(answerAndWait(11));
        QVERIFY(answerAndWait(11));

        QCOMPARE(ex->sent, (QStringList{"save_image a", "~:rem_start", "~save_image b",
                                        "save_image a", "save_image a", "save_image c",
                                        "save_image p", "save_image q", "save_image e1",
                                        "save_image e1", "save_image e2"}));
        QCOMPARE(ex->log, QString("save_image : a\nsave_image : a\nsave_image : a\n"
                                  "save_image : c\nsave_image : p\nsave_image : q\n"
                                  "save_image : e1\nsave_image : e1\nsave_image : e2\n"));
    }

    void stopWhileAnsweredLater()
    {
        // Stop as the timer-answered executor works through a long loop: the run halts
        // on the line in flight and no line follows its answer.
        ex->mode = Executor::Later;
        start(":for i $i 1 1000000\nsave_image $i\n:next i");
        QVERIFY(QTest::qWaitFor([this] { return ex->received >= 5; }));
        emit stop();
        quiet();
        const int sentBeforeStop = ex->received;
        QVERIFY(settle());
        QCOMPARE(ex->received, sentBeforeStop);
        QVERIFY(!ex->overlapped);
    }
};

QTEST_GUILESS_MAIN(TestBatchDispatcher)
#include "tst_BatchDispatcher.moc"
