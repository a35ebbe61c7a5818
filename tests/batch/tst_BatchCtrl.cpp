/*
 * Tests the batch window through its widgets, dialogs, slots and signals. Most tests build a fresh
 * window, drive it by clicks, direct calls or a dialog's fileSelected signal, then compare the
 * editor, the log or the list of lines sent for execution. The last test puts a real interpreter
 * on a second thread: lines go from the window to the interpreter, from there to a stub executor,
 * and the stub's answer lets the next line run.
 */
#include "batch/BatchCtrl.h"

#include "batch/BatchDispatcher.h"
#include "batch/CmdName.h"
#include "core/Globals.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>

// Answers lines the way the main window's executor does for words it does not act on:
// a word in neither table is reported in the batch log; every line is answered, unless
// the test holds the answers back.
class Answerer : public QObject {
    Q_OBJECT
public:
    BatchCtrl* ctrl = nullptr;
    bool hold = false;
    QStringList words;
    // Counts the answers held back while hold is set; release() sends one signal for each and
    // brings it back to 0.
    int owed = 0;
public slots:
    void execCmdSlot(CmdLine cmd, bool inRem)
    {
        // Lines that only need an acknowledgement, such as "# a script", are answered below but
        // never recorded in words.
        if (!inRem) {
            words << cmd.command;
            // The command word is parsed again on its own for the table lookups, while the error
            // shows the whole line: "bogus 1 # c" is looked up as "bogus" and reported with its
            // argument.
            CmdLine word;
            word.parse(cmd.command);
            if (cmdCode(word) == kCmdNotFound && !isCtrlCmd(word))
                ctrl->showCmdErr(cmd);
        }
        if (hold)
            ++owed;
        else
            emit finishBatchExec();
    }
    void release()
    {
        for (; owed > 0; --owed)
            emit finishBatchExec();
    }
signals:
    void finishBatchExec();
};

class TestBatchCtrl : public QObject {
    Q_OBJECT

    static void writeFile(const QString& name, const QByteArray& bytes)
    {
        // WriteOnly without Text keeps "\r\n" as given on any platform. The file is closed when f
        // goes out of scope, so the bytes are on disk before the caller loads them.
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        installCmdNames();
        initGlobals();
    }

    void form()
    {
        QTemporaryDir dir;
        // Set before the window is built, because both dialogs are expected to start in this
        // directory.
        batchRoot = dir.path();
        BatchCtrl w;
        QCOMPARE(w.objectName(), QString("BatchCtrl"));
        QCOMPARE(w.windowTitle(), QString("BatchCtrl"));
        QCOMPARE(w.size(), QSize(800, 658));
        QCOMPARE(w.tabWidget->currentIndex(), 0);
        QCOMPARE(w.tabWidget->tabText(0), QString("Batch Cmds"));
        QCOMPARE(w.tabWidget->tabText(1), QString("Progress Log"));
        QCOMPARE(w.BatchCmds->parentWidget(), w.tabWidget->widget(0));
        QCOMPARE(w.BatchLogs->parentWidget(), w.tabWidget->widget(1));
        QVERIFY(!w.BatchCmds->isReadOnly());
        QVERIFY(!w.BatchLogs->isReadOnly());
        QVERIFY(w.dispatcher == nullptr);

        // One row below the tabs, in this order, with a stretching gap after Save.
        w.show();
        // Button positions mean something only after the layout has run, so the window must be
        // shown first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QPair<QPushButton*, QString>> row = {
            {w.Load, "Load"}, {w.Save, "Save"}, {w.ClearLog, "Clear Log"},
            {w.Clear, "Clear"}, {w.Exec, "Exec."}, {w.Stop, "Stop"}};
        // Starts at -1 so that a first button at x = 0 still passes; after that each must lie
        // strictly further right.
        int x = -1;
        for (const auto& b : row) {
            QCOMPARE(b.first->text(), b.second);
            QVERIFY2(b.first->x() > x, qPrintable(b.second));
            QVERIFY(b.first->y() > w.tabWidget->geometry().bottom());
            x = b.first->x();
        }
        // Plain layout spacing is far below 100 pixels, so a gap this wide can only come from the
        // stretch.
        QVERIFY(w.ClearLog->x() - w.Save->geometry().right() > 100);

        for (QFileDialog* d : {w.saveDialog.get(), w.loadDialog.get()}) {
            QCOMPARE(d->directory().absolutePath(), QDir(dir.path()).absolutePath());
            QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
            QCOMPARE(d->nameFilters(), QStringList({"Batch File (*.bat)", "Any Files (* *.*)"}));
            // Smart pointers own the dialogs; a Qt parent would be a second owner.
            QVERIFY(d->parent() == nullptr);
        }
        QCOMPARE(w.saveDialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(w.loadDialog->acceptMode(), QFileDialog::AcceptOpen);

        // The buttons open the dialogs without blocking.
        QTest::mouseClick(w.Load, Qt::LeftButton);
        QTRY_VERIFY(w.loadDialog->isVisible());
        w.loadDialog->hide();
        QTest::mouseClick(w.Save, Qt::LeftButton);
        QTRY_VERIFY(w.saveDialog->isVisible());
        w.saveDialog->hide();
    }

    void loadAndExec_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("editor");
        // Splitting at line feeds leaves an empty last entry when the text ends in one: "a\nb\n"
        // gives "a", "b", "".
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("three lines")
            << QByteArray("a 1\nb\n:echo x\n") << "a 1\nb\n:echo x\n"
            << QStringList({"a 1", "b", ":echo x", ""});
        // Loading ends each line with a line feed, even a last one that had none in the file.
        QTest::newRow("no final line feed, blank line kept")
            << QByteArray("a\n\nb") << "a\n\nb\n" << QStringList({"a", "", "b", ""});
        QTest::newRow("CRLF line ends") << QByteArray("a\r\nb\r\n") << "a\nb\n"
                                        << QStringList({"a", "b", ""});
        QTest::newRow("empty file") << QByteArray() << "" << QStringList({""});
    }
    void loadAndExec()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, editor);
        QFETCH(QStringList, sent);
        QTemporaryDir dir;
        const QString name = dir.filePath("s.bat");
        writeFile(name, file);

        BatchCtrl w;
        // Must be gone after the load, which shows that loading replaces the text and does not
        // append.
        w.BatchCmds->setPlainText("old text");
        // Through the load dialog's choice, as the user makes it.
        emit w.loadDialog->fileSelected(name);
        QCOMPARE(w.BatchCmds->toPlainText(), editor);

        QSignalSpy spy(&w, &BatchCtrl::doDispatchCmds);
        w.show();
        QTest::mouseClick(w.Exec, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toStringList(), sent);
        QCOMPARE(w.cmdLines, sent);
        // "-x" runs the same way.
        w.execBatchSlot();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toStringList(), sent);
    }

    void unreadableFileLeavesEditor()
    {
        QTemporaryDir dir;
        BatchCtrl w;
        w.BatchCmds->setPlainText("keep\n");
        QVERIFY(!w.setBatchFile(dir.filePath("missing.bat")));
        // A directory cannot be opened for writing or reading as a file, so this takes the failure
        // path by another cause than a missing name.
        w.load(dir.path()); // a directory
        QCOMPARE(w.BatchCmds->toPlainText(), QString("keep\n"));
        QVERIFY(w.BatchLogs->toPlainText().isEmpty());
    }

    void saveThenLoadGivesSameLines()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("out.bat");
        // These 56 characters outnumber the script's 52, so a save that did not truncate the file
        // would leave a tail for the reload to show.
        writeFile(name, "a much longer earlier script that the save must replace\n");
        const QString script = ":for i $i 1 3\n  save_image \"a b$i.png\" # c\n\n:next i\n";
        BatchCtrl w;
        w.BatchCmds->setPlainText(script);
        emit w.saveDialog->fileSelected(name);
        QVERIFY(w.BatchLogs->toPlainText().isEmpty());
        w.clear();
        QVERIFY(w.BatchCmds->toPlainText().isEmpty());
        QVERIFY(w.setBatchFile(name));
        QCOMPARE(w.BatchCmds->toPlainText(), script);
    }

    void failedSaveSaysSo()
    {
        QTemporaryDir dir;
        // Opening a file for writing does not create missing parent directories, so this save has
        // to fail.
        const QString name = dir.filePath("no/such/dir/out.bat");
        BatchCtrl w;
        w.BatchCmds->setPlainText("a\n");
        w.save(name);
        QVERIFY(!QFile::exists(name));
        QVERIFY2(w.BatchLogs->toPlainText().startsWith("Cannot write batch file " + name),
                 qPrintable(w.BatchLogs->toPlainText()));
    }

    void logAppendsAtEnd()
    {
        BatchCtrl w;
        // The log's tab must be in front for its viewport to receive the click below.
        w.tabWidget->setCurrentIndex(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Log("first line\n");
        w.Log("echo x");
        // The user clicks into the top of the log and selects a word; texts still go
        // to the end, and a text without a line break is continued by the next.
        QTest::mouseClick(w.BatchLogs->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTextCursor c = w.BatchLogs->textCursor();
        c.movePosition(QTextCursor::Start);
        // With "first " selected, a log that inserted at the user's cursor would overwrite that
        // word.
        c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        w.BatchLogs->setTextCursor(c);
        w.Log("next i : $i = 2\n");
        // An error line also goes to standard error, as a warning.
        QTest::ignoreMessage(QtWarningMsg, "Err: bogus 1 ");
        // The comment is cut at the # but the space before it stays, hence "Err: bogus 1 " with a
        // trailing blank.
        w.showCmdErr([] { CmdLine l; l.parse("bogus 1 # comment"); return l; }());
        QCOMPARE(w.BatchLogs->toPlainText(),
                 QString("first line\necho xnext i : $i = 2\nErr: bogus 1 \n"));
        QVERIFY(w.BatchLogs->textCursor().atEnd());

        QTest::mouseClick(w.ClearLog, Qt::LeftButton);
        QVERIFY(w.BatchLogs->toPlainText().isEmpty());
        w.Log("after\n");
        QCOMPARE(w.BatchLogs->toPlainText(), QString("after\n"));
        w.BatchCmds->setPlainText("x");
        // Clear empties the editor only; the log must still hold "after".
        QTest::mouseClick(w.Clear, Qt::LeftButton);
        QVERIFY(w.BatchCmds->toPlainText().isEmpty());
        QCOMPARE(w.BatchLogs->toPlainText(), QString("after\n"));
    }

    // With the real interpreter on its own thread: Exec runs the script, the log fills
    // with the interpreter's texts and the error lines, and Stop ends a run in flight.
    void runsAndStopsThroughTheInterpreter()
    {
        QThread thread;
        // Created without a parent, since Qt refuses to move an object that has one to another
        // thread. It is deleted through the thread's finished signal.
        auto* d = new BatchDispatcher;
        d->moveToThread(&thread);
        connect(&thread, &QThread::finished, d, &QObject::deleteLater);
        thread.start();

        BatchCtrl w;
        Answerer ex;
        ex.ctrl = &w;
        // The test itself connects only the interpreter and the stub, so Exec, Stop and the log
        // depend on what this call sets up.
        w.setBatchDispatcher(d);
        QCOMPARE(w.dispatcher, d);
        // The two objects live on different threads, so these connections are queued: the stub's
        // slot runs only while the test processes events, as in the QTRY waits.
        connect(d, SIGNAL(execCmdSig(CmdLine, bool)), &ex, SLOT(execCmdSlot(CmdLine, bool)));
        connect(&ex, SIGNAL(finishBatchExec()), d, SLOT(finishBatchExec()));

        w.BatchCmds->setPlainText("# a script\nclear_I1_files\n:echo mark\nbogus 1 # c\n:end\nquit\n");
        w.show();
        QTest::mouseClick(w.Exec, Qt::LeftButton);
        // The comment line is only acknowledged, and :end finishes the run before quit is reached.
        QTRY_COMPARE(ex.words, QStringList({"clear_I1_files", ":echo", "bogus"}));
        // ":echo" logs no line break, so the error text follows "echo mark" on the same line.
        QTRY_COMPARE(w.BatchLogs->toPlainText(),
                     QString("clear_I1_files : \necho markErr: bogus 1 \n"));

        ex.words.clear();
        // With its answer held back, the first line stays in flight and the second cannot be sent
        // before Stop arrives.
        ex.hold = true;
        w.BatchCmds->setPlainText("clear_I0_files\nclear_I1_files\n");
        QTest::mouseClick(w.Exec, Qt::LeftButton);
        QTRY_COMPARE(ex.words, QStringList({"clear_I0_files"}));
        QTest::mouseClick(w.Stop, Qt::LeftButton);
        // The answer of the line in flight comes after the stop: nothing further runs.
        QMetaObject::invokeMethod(d, [] {}, Qt::BlockingQueuedConnection);
        ex.hold = false;
        ex.release();
        // Returns once the interpreter has handled the released answer; the next call then
        // delivers anything it sent in reply, so a wrongly sent second line would show in words.
        QMetaObject::invokeMethod(d, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ex.words, QStringList({"clear_I0_files"}));

        thread.quit();
        // The thread must have ended before its QThread object is destroyed at the end of this
        // scope.
        thread.wait();
    }
};

// Widgets need the QApplication this macro creates. The moc file is included because the Q_OBJECT
// classes are defined in this source file.
QTEST_MAIN(TestBatchCtrl)
#include "tst_BatchCtrl.moc"
