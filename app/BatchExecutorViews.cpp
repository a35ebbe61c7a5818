// Batch commands of the main image view, its colour bar, the main spectrum window and
// saving. Each calls the slot of the window it drives.

#include "app/BatchExecutor.h"

#include "app/Body.h"

BatchExecutor::Answer BatchExecutor::views(BatchCmd c, const CmdLine& cmd)
{
    switch (c) {
    case BatchCmd::MovePosition: // x y
        b.movePosition(toInt(cmd.arg(0)), toInt(cmd.arg(1)));
        return Answer::Now;
    case BatchCmd::SelectDispImage:
    case BatchCmd::SeekImage:
    case BatchCmd::CbarSetRange:
    case BatchCmd::CbarSetAll:
    case BatchCmd::SelectRegion:
    case BatchCmd::ScaleReset:
    case BatchCmd::ZoomIn:
    case BatchCmd::XafsViewNormalize:
    case BatchCmd::XafsViewEnerugyCorrection:
    default:
        return notCarriedOut(cmd);
    }
}

BatchExecutor::Answer BatchExecutor::saving(BatchCmd c, const CmdLine& cmd)
{
    switch (c) {
    case BatchCmd::SaveSpectra: // file
        b.xafsView->saveData(cmd.arg(0));
        return Answer::Now;
    case BatchCmd::SaveImage:
    case BatchCmd::SaveImageWNum:
    case BatchCmd::SaveAllImages:
    case BatchCmd::SaveData:
    case BatchCmd::SaveDataAsTiff:
    default:
        return notCarriedOut(cmd);
    }
}
