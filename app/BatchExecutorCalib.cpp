// Batch commands of the calibration window and the energy-shift map, and of the
// save-options panel.

#include "app/BatchExecutor.h"

#include "analysis/CalibCtrl.h"
#include "analysis/EMPHeader.h"
#include "app/Body.h"
#include "app/SaveDataCfg.h"

#include <QDebug>

// Every path gives Answer::Now, failures included: an error only adds a line to the batch log,
// then exec() emits finishBatchExec() and the script goes on to its next line.
BatchExecutor::Answer BatchExecutor::calibration(BatchCmd c, const CmdLine& cmd)
{
    CalibCtrl* calib = b.calibCtrl;
    // Read once for the three commands that take a file name; fileGiven() turns an empty one away
    // before anything is loaded or written.
    const QString file = cmd.arg(0);
    switch (c) {
    case BatchCmd::CalibShowWindow:
        calib->show();
        return Answer::Now;
    case BatchCmd::CalibLoadStd:
        if (!fileGiven(cmd, file))
            return Answer::Now;
        calib->SelectStd->load(file);
        if (!calib->std)
            logErr(tr("%1: %2 could not be read as a standard spectrum").arg(wordOf(cmd), file));
        return Answer::Now;
    case BatchCmd::CalibSetEdgeEV: // the text as written, not read as a number
        calib->setEdgeEV(cmd.arg(0));
        return Answer::Now;
    case BatchCmd::CalibExec:
        b.execCalibration();
        // With images loaded, the calibration leaves its message empty only after a run.
        if (b.i1Data.isEmpty())
            logErr(tr("%1: no I1 image is loaded").arg(wordOf(cmd)));
        else if (!calib->CalibMessage->text().isEmpty())
            logErr(QString("%1: %2").arg(wordOf(cmd), calib->CalibMessage->text()));
        return Answer::Now;
    // The braces give header its own scope; without them the later case labels would jump past its
    // initialisation, which C++ does not allow.
    case BatchCmd::CalibLoadMap: {
        if (!fileGiven(cmd, file))
            return Answer::Now;
        EMPHeader header;
        b.loadMap(file, b.eShiftMap, header);
        // The header is local and serves only to tell whether the file was read; it is dropped
        // when the case ends.
        if (!header.valid)
            logErr(tr("%1: %2 could not be read as an energy-shift map").arg(wordOf(cmd), file));
        return Answer::Now;
    }
    case BatchCmd::CalibClearMap:
        b.clearShiftMap();
        return Answer::Now;
    case BatchCmd::CalibSaveMap:
        if (!fileGiven(cmd, file))
            return Answer::Now;
        if (!b.saveEMap(file))
            logErr(tr("%1: the energy-shift map was not written to %2").arg(wordOf(cmd), file));
        return Answer::Now;
    default:
        return notCarriedOut(cmd);
    }
}

// Cases that break share the Answer::Now at the end; only a code without a case returns earlier,
// after its error line.
BatchExecutor::Answer BatchExecutor::saveOptions(BatchCmd c, const CmdLine& cmd)
{
    SaveDataCfg* cfg = b.saveDataCfg;
    switch (c) {
    case BatchCmd::SaveDataCfgShowWindow:
        cfg->show();
        break;
    case BatchCmd::SaveDataCfgSaveAsTiff:
        qDebug() << "setting save as tiff";
        cfg->setSaveAsTiff();
        break;
    case BatchCmd::SaveDataCfgSaveAsText:
        qDebug() << "setting save as text";
        cfg->setSaveAsText();
        break;
    case BatchCmd::SaveDataCfgTiffFixScale:
        // Only the integer 1 turns this on: "1" gives true, while "2", "true" or an empty argument
        // gives false.
        cfg->setSaveTiffScaleFixed(toFlag(cmd.arg(0)));
        break;
    case BatchCmd::SaveDataCfgTiffScaleMin:
        // Text that is no number sets the limit to 0 without an error line: "1.5e3" gives 1500,
        // "abc" gives 0.
        cfg->setSaveTiffScaleMin(toReal(cmd.arg(0)));
        break;
    case BatchCmd::SaveDataCfgTiffScaleMax:
        cfg->setSaveTiffScaleMax(toReal(cmd.arg(0)));
        break;
    case BatchCmd::SaveDataCfgTiffAsAnalyzed:
        cfg->setSaveTiffAsAnalyzed(toFlag(cmd.arg(0)));
        break;
    case BatchCmd::SaveDataCfgTextAsCsv:
        // The text layouts read no argument, so a 0 after the command does not switch the layout
        // off.
        cfg->setSaveTextAsCSV();
        break;
    case BatchCmd::SaveDataCfgTextAsSsv:
        cfg->setSaveTextAsSSV();
        break;
    case BatchCmd::SaveDataCfgTextAsXyz:
        cfg->setSaveTextAsXYVal();
        break;
    case BatchCmd::SaveDataCfgTextAsVals:
        cfg->setSaveTextAsValValVal();
        break;
    default:
        return notCarriedOut(cmd);
    }
    return Answer::Now;
}
