// The frame that every batch command shares: dispatch by area, answering, the error
// lines of words that are no command, quit, and the loads that answer at their end.

#include "app/BatchExecutor.h"

#include "app/Body.h"
#include "batch/BatchCtrl.h"

#include <QDir>

BatchExecutor::BatchExecutor(Body& body) : b(body) {}

BatchExecutor::Area BatchExecutor::areaOf(BatchCmd c)
{
    switch (c) {
    case BatchCmd::SaveImage:
    case BatchCmd::SaveImageWNum:
    case BatchCmd::SaveAllImages:
    case BatchCmd::SaveData:
    case BatchCmd::SaveDataAsTiff:
    case BatchCmd::SaveSpectra:
        return Area::Saving;
    case BatchCmd::Quit:
        return Area::Quit;
    case BatchCmd::NotFound:
        return Area::NotACommand;
    default:
        break;
    }
    // The other codes come in blocks of one area each.
    if (c < BatchCmd::ClearI1Files || c > BatchCmd::Quit)
        return Area::NotACommand;
    if (c <= BatchCmd::SetBandH)
        return Area::DataInput;
    if (c <= BatchCmd::XafsViewEnerugyCorrection)
        return Area::Views;
    if (c <= BatchCmd::AnalyzerExecElems)
        return Area::Analyzer;
    if (c <= BatchCmd::CalibSaveMap)
        return Area::Calibration;
    return Area::SaveOptions;
}

void BatchExecutor::exec(const CmdLine& cmd, bool inRem)
{
    if (inRem) {
        emit b.finishBatchExec();
        return;
    }
    // The code belongs to the first item of the command word; the arguments are those
    // of the line, with the loop placeholders already replaced.
    CmdLine word;
    word.parse(cmd.command);
    const BatchCmd c = batchCmdOf(word);

    Answer answer = Answer::Now;
    switch (areaOf(c)) {
    case Area::DataInput:
        answer = dataInput(c, cmd);
        break;
    case Area::Views:
        answer = views(c, cmd);
        break;
    case Area::Saving:
        answer = saving(c, cmd);
        break;
    case Area::Analyzer:
        answer = analyzer(c, cmd);
        break;
    case Area::Calibration:
        answer = calibration(c, cmd);
        break;
    case Area::SaveOptions:
        answer = saveOptions(c, cmd);
        break;
    case Area::Quit:
        // The program closes; lines after it never run.
        emit b.finishing();
        answer = Answer::Never;
        break;
    case Area::NotACommand:
        // A control keyword reaches here only to be acknowledged; any other word
        // (an empty one included) is reported and the run goes on.
        if (!isCtrlCmd(word))
            b.batchCtrl->showCmdErr(cmd);
        break;
    }
    if (answer == Answer::Now)
        emit b.finishBatchExec();
}

BatchExecutor::Answer BatchExecutor::notCarriedOut(const CmdLine& cmd)
{
    logErr(QString("%1 is not carried out by this build").arg(wordOf(cmd)));
    return Answer::Now;
}

void BatchExecutor::logErr(const QString& message)
{
    b.batchCtrl->Log(QString("Err: %1\n").arg(message));
}

QString BatchExecutor::wordOf(const CmdLine& cmd)
{
    CmdLine word;
    word.parse(cmd.command);
    return word.command;
}

bool BatchExecutor::fileGiven(const CmdLine& cmd, const QString& file)
{
    if (!file.isEmpty())
        return true;
    logErr(tr("%1: no file name given").arg(wordOf(cmd)));
    return false;
}

void BatchExecutor::loadRequested(bool i1)
{
    ++(i1 ? i1Loads : i0Loads).sent;
}

void BatchExecutor::loadEnded(bool i1)
{
    Loads& loads = i1 ? i1Loads : i0Loads;
    ++loads.ended;
    if (loads.awaited > 0 && loads.ended >= loads.awaited) {
        loads.awaited = 0;
        emit b.finishBatchExec();
    }
}

BatchExecutor::Answer BatchExecutor::loadForBatch(bool i1, const QStringList& files,
                                                  const QString& mode)
{
    Loads& loads = i1 ? i1Loads : i0Loads;
    const int before = loads.sent;
    const bool isNew = mode.toUpper() == QLatin1String("NEW");
    if (i1)
        b.readI1Files(files, isNew);
    else
        b.readI0Files(files, isNew);
    if (loads.sent == before)
        return Answer::Now; // nothing went to the loader, so no end will come
    loads.awaited = loads.sent;
    return Answer::Later;
}

// The energies by file number follow this order, and a listing's own order is
// arbitrary, so the names are sorted.
QStringList BatchExecutor::filesOfPattern(const QString& dirText, const QStringList& filters)
{
    QDir dir(dirText);
    if (!filters.isEmpty())
        dir.setNameFilters(filters);
    QString prefix = dirText;
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QLatin1Char('\\')))
        prefix += QLatin1Char('/');
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        names << prefix + name;
    return names;
}
