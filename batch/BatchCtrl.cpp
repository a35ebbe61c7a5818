#include "batch/BatchCtrl.h"

#include "batch/BatchDispatcher.h"
#include "core/Globals.h"

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextStream>

BatchCtrl::BatchCtrl(QWidget* parent) : QMainWindow(parent)
{
    setupUi(this);
    setupFileDialogs();
    connect(Exec, &QPushButton::clicked, this, &BatchCtrl::execCmdsSlot);
}

BatchCtrl::~BatchCtrl() = default;

void BatchCtrl::setupFileDialogs()
{
    connect(Clear, &QPushButton::clicked, this, &BatchCtrl::clear);
    connect(ClearLog, &QPushButton::clicked, this, &BatchCtrl::clearLog);

    // batchRoot already holds what start-up took from the configuration or "-br".
    auto scriptDialog = [this, dir = batchRoot](QFileDialog::AcceptMode mode,
                                                void (BatchCtrl::*chosen)(QString)) {
        return [this, dir, mode, chosen] {
            QFileDialog* d = newFileDialog(dir, QFileDialog::AnyFile, mode,
                                           {"Batch File (*.bat)", "Any Files (* *.*)"});
            connect(d, &QFileDialog::fileSelected, this, chosen);
            return d;
        };
    };
    saveDialog.setFactory(scriptDialog(QFileDialog::AcceptSave, &BatchCtrl::save));
    connect(Save, &QPushButton::clicked, this, [this] { saveDialog->show(); });
    loadDialog.setFactory(scriptDialog(QFileDialog::AcceptOpen, &BatchCtrl::load));
    connect(Load, &QPushButton::clicked, this, [this] { loadDialog->show(); });
}

void BatchCtrl::setBatchDispatcher(BatchDispatcher* d)
{
    dispatcher = d;
    connect(Stop, SIGNAL(clicked()), d, SLOT(batchStopSlot()));
    connect(this, SIGNAL(doDispatchCmds(QStringList)), d, SLOT(doDispatchCmds(QStringList)));
    connect(d, SIGNAL(Log(QString)), this, SLOT(Log(QString)));
}

void BatchCtrl::execCmdsSlot()
{
    execBatchSlot();
}

void BatchCtrl::execBatchSlot()
{
    // Empty parts are kept: an editor ending in a line feed gives an empty last line,
    // an empty editor one empty line; the interpreter only acknowledges them.
    cmdLines = BatchCmds->toPlainText().split(QLatin1Char('\n'));
    emit doDispatchCmds(cmdLines);
}

void BatchCtrl::clear()
{
    BatchCmds->clear();
}

void BatchCtrl::clearLog()
{
    BatchLogs->clear();
}

void BatchCtrl::save(QString fname)
{
    // Written whole or not at all, so that a failed save never leaves half a script.
    QSaveFile file(fname);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        out << BatchCmds->toPlainText();
        out.flush();
        if (out.status() == QTextStream::Ok && file.commit())
            return;
    }
    Log(QString("Cannot write batch file %1: %2\n").arg(fname, file.errorString()));
}

void BatchCtrl::load(QString fname)
{
    setBatchFile(fname);
}

bool BatchCtrl::setBatchFile(QString fname)
{
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString text;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line))
        text += line + QLatin1Char('\n');
    BatchCmds->setPlainText(text);
    return true;
}

void BatchCtrl::Log(QString LogMsg)
{
    // An error line also goes to standard error: a script run without a window (and
    // whoever started it) must see that something failed.
    for (const QString& line : LogMsg.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Err")))
            qWarning().noquote() << line;
    }
    // Always at the end, also when the user has clicked somewhere into the log.
    QTextCursor end(BatchLogs->document());
    end.movePosition(QTextCursor::End);
    end.insertText(LogMsg);
    BatchLogs->moveCursor(QTextCursor::End);
}

void BatchCtrl::showCmdErr(CmdLine cmd)
{
    Log(QString("Err: %1\n").arg(cmd.line));
}
