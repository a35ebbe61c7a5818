#pragma once
// The main window's executor of batch lines: each line the interpreter sends is carried
// out by setting the widgets of the main window and of the windows it holds, or by
// calling their own slots, and answered with the main window's finishBatchExec(). Most
// commands answer at once; a file load answers when the loader has ended the request
// that the line sent, and quit never answers.
//
// The commands are handled by area, one member function each, every one a switch on
// BatchCmd: data input and energies (BatchExecutorData.cpp), views, colour bar and
// saving (BatchExecutorViews.cpp), the Analyzer (BatchExecutorAnalyzer.cpp), and the
// calibration and save options (BatchExecutorCalib.cpp). A command that cannot do its
// work (no file name given, a file that did not read or was not written, a window this
// build does not have yet) is answered after an "Err:" line in the batch log, which
// also goes to standard error, so that a script never looks as if it had succeeded.

#include "batch/CmdLine.h"
#include "batch/CmdName.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class Body;

class BatchExecutor {
    Q_DECLARE_TR_FUNCTIONS(BatchExecutor)
public:
    explicit BatchExecutor(Body& body);

    // One line from the interpreter: carried out unless inRem (a line only to be
    // acknowledged), then answered as the command says.
    void exec(const CmdLine& cmd, bool inRem);

    // The main window reports each load request it hands to a loader and each end of
    // one, so that the end of the load a batch line started can be told from the end
    // of a load the user started from the window (which answers no script).
    void loadRequested(bool i1);
    void loadEnded(bool i1);

    // The area a command belongs to, which decides the member function that runs it.
    enum class Area { DataInput, Views, Saving, Analyzer, Calibration, SaveOptions, Quit, NotACommand };
    static Area areaOf(BatchCmd c);

    // Argument conversions, which never report an error: what is no number reads as 0,
    // and a flag is set only by the integer 1. Reals go into line edits as 'g' 6.
    static int toInt(const QString& s) { return s.toInt(); }
    static double toReal(const QString& s) { return s.toDouble(); }
    static bool toFlag(const QString& s) { return s.toInt() == 1; }
    static QString g6(double v) { return QString::number(v, 'g', 6); }

    // The files of a directory matching any of the wildcard filters (all files without
    // one), in name order, each joined to the directory as written (with a separator
    // when the text has none at its end).
    static QStringList filesOfPattern(const QString& dirText, const QStringList& filters);

private:
    // When the line is answered: now, by the end of the work it started, or never.
    enum class Answer { Now, Later, Never };

    Answer dataInput(BatchCmd c, const CmdLine& cmd);
    Answer views(BatchCmd c, const CmdLine& cmd);
    Answer saving(BatchCmd c, const CmdLine& cmd);
    Answer analyzer(BatchCmd c, const CmdLine& cmd);
    Answer calibration(BatchCmd c, const CmdLine& cmd);
    Answer saveOptions(BatchCmd c, const CmdLine& cmd);

    // The "Err:" line of a command that this build does not carry out.
    Answer notCarriedOut(const CmdLine& cmd);
    // An "Err: message" line in the batch log (and on standard error).
    void logErr(const QString& message);
    // The command word as the line wrote it, for the error lines.
    static QString wordOf(const CmdLine& cmd);
    // False, after an error line, when a command that writes or reads file got none.
    bool fileGiven(const CmdLine& cmd, const QString& file);

    // Starts a load for a batch line; Later when the answer waits for its end.
    Answer loadForBatch(bool i1, const QStringList& files, const QString& mode);

    Body& b;

    // Load requests of one stack: sent, ended, and the one a batch line waits for (its
    // number counted from 1; 0 when no line waits).
    struct Loads {
        int sent = 0;
        int ended = 0;
        int awaited = 0;
    };
    Loads i1Loads;
    Loads i0Loads;
};
