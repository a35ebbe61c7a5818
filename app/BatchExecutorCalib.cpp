// Batch commands of the calibration window and the energy-shift map, and of the
// save-options panel.

#include "app/BatchExecutor.h"

#include "app/Body.h"

BatchExecutor::Answer BatchExecutor::calibration(BatchCmd c, const CmdLine& cmd)
{
    switch (c) {
    case BatchCmd::CalibShowWindow:
    case BatchCmd::CalibLoadStd:
    case BatchCmd::CalibSetEdgeEV:
    case BatchCmd::CalibExec:
    case BatchCmd::CalibLoadMap:
    case BatchCmd::CalibClearMap:
    case BatchCmd::CalibSaveMap:
    default:
        return notCarriedOut(cmd);
    }
}

BatchExecutor::Answer BatchExecutor::saveOptions(BatchCmd c, const CmdLine& cmd)
{
    switch (c) {
    case BatchCmd::SaveDataCfgShowWindow:
    case BatchCmd::SaveDataCfgSaveAsTiff:
    case BatchCmd::SaveDataCfgSaveAsText:
    case BatchCmd::SaveDataCfgTiffFixScale:
    case BatchCmd::SaveDataCfgTiffScaleMin:
    case BatchCmd::SaveDataCfgTiffScaleMax:
    case BatchCmd::SaveDataCfgTiffAsAnalyzed:
    case BatchCmd::SaveDataCfgTextAsCsv:
    case BatchCmd::SaveDataCfgTextAsSsv:
    case BatchCmd::SaveDataCfgTextAsXyz:
    case BatchCmd::SaveDataCfgTextAsVals:
    default:
        return notCarriedOut(cmd);
    }
}
