#pragma once
// The batch interpreter. It lives on a thread of its own, takes a script from the batch
// window, joins continuation lines, runs the control keywords itself (loops with text
// placeholders, rem blocks, echo, end) and hands every other line to the executor on
// the GUI thread, one at a time: the next line is taken only when the executor has
// answered the line in flight with finishBatchExec().

#include "batch/CmdLine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// One loop of a run. Bounds and step stay as the script wrote them and are read as
// 32-bit integers (a text that is no whole number reads as 0) whenever they are used.
struct ForLoop {
    QString name;        // what :next refers to, compared with case
    int startLine = 0;   // index of the :for line (its last physical line when continued)
    QString placeholder; // replaced in arguments by current
    QString from;
    QString to;
    QString current;     // the value of the pass in progress, as substituted
    QString step;        // empty when not given

    // Advances the loop from a :next line at lineIndex; returns the line the run goes on
    // from: startLine while the loop goes on, lineIndex once it has ended.
    int next(int lineIndex);
    // The text of a loop value: padded with '0' to the length of from when from is
    // written with a leading zero ("001"), the sign staying in front.
    QString format(qint64 n) const;
};

class BatchDispatcher : public QObject {
    Q_OBJECT
public:
    explicit BatchDispatcher(QObject* parent = nullptr);

public slots:
    // Starts a run of cmdList (one entry per physical line) at its first line.
    void doDispatchCmds(QStringList cmdList);
    void batchStopSlot();
    // The executor's answer to the line in flight.
    void finishBatchExec();

signals:
    void execNextLineSig();
    // One line for the executor; inRem true means: only acknowledge it.
    void execCmdSig(CmdLine cmd, bool inRem);
    // A progress text for the batch log, carrying its own line break where it has one.
    void Log(QString);

private slots:
    void execNextLineSlot();

private:
    int nextLoop(int lineIndex, const QString& name, ForLoop& rec);
    // False, with the arguments partly replaced, when a replacement would make an
    // argument longer than maxArgLength.
    bool substituteLoopVars(CmdLine& cmd) const;
    // Ends the run with an error line when the line's arguments grew too long.
    void stopOnLongArgument();
    void forgetLineInFlight();

    bool running = false;
    bool inRem = false;
    QStringList lines;
    int lineNo = 0;
    QVector<ForLoop> loops;
    // A line of this run has been sent and not answered yet.
    bool lineInFlight = false;
    // Answers still owed for lines of runs that were stopped or restarted; they are
    // swallowed so that they do not advance the run that follows.
    int staleAnswers = 0;
};
