#pragma once
// The batch window: the script editor, the progress log and the buttons that load, save,
// clear, run and stop a script. It holds no interpreter logic: Exec hands the editor's
// lines to the interpreter on its own thread, whose progress texts and the executor's
// error lines come back into the log.

#include "batch/CmdLine.h"
#include "widgets/LazyDialog.h"
#include "ui_BatchCtrl.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

class BatchDispatcher;
class QFileDialog;

class BatchCtrl : public QMainWindow, public Ui_BatchCtrl {
    Q_OBJECT
public:
    explicit BatchCtrl(QWidget* parent = nullptr);
    ~BatchCtrl() override;

    // Connects Stop, the script hand-over and the progress log to the interpreter d.
    void setBatchDispatcher(BatchDispatcher* d);

    BatchDispatcher* dispatcher = nullptr;
    // The lines of the last Exec.
    QStringList cmdLines;
    LazyDialog<QFileDialog> saveDialog; // built when first opened or touched
    LazyDialog<QFileDialog> loadDialog;

signals:
    // A script to run, one entry per physical line.
    void doDispatchCmds(QStringList cmdLines);

public slots:
    void clear();
    void clearLog();
    void save(QString fname);
    void load(QString fname);
    // Puts the file's lines into the editor, each ended by a line feed. A file that
    // cannot be read leaves the editor as it was and gives false.
    bool setBatchFile(QString fname);
    // Appends a progress text at the end of the log, wherever the user's cursor is.
    // Each of its lines that begins with "Err" also goes to standard error.
    void Log(QString LogMsg);
    // Reports a line whose word is neither a command nor a control keyword.
    void showCmdErr(CmdLine cmd);
    // Runs the editor's script (the start-up option "-x").
    void execBatchSlot();

private slots:
    void execCmdsSlot();

private:
    void setupFileDialogs();
};
