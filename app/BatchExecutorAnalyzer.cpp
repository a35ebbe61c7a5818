// Batch commands of the Analyzer: reference spectra and LCF, residual absorption, map
// selection and scales, its spectrum window, and the element analysis. The LCF and
// element runs answer at their normal end (Answer::Later), or at once when the call
// starts no run.

#include "app/BatchExecutor.h"

#include "app/Body.h"

BatchExecutor::Answer BatchExecutor::analyzer(BatchCmd c, const CmdLine& cmd)
{
    switch (c) {
    case BatchCmd::AnalyzerShowWindow:
    case BatchCmd::AnalyzerSetLCFStd:
    case BatchCmd::AnalyzerSetLCFMode:
    case BatchCmd::AnalyzerExecLCF:
    case BatchCmd::AnalyzerSelectImage:
    case BatchCmd::AnalyzerSelectImageType:
    case BatchCmd::AnalyzerSetRaEnergy:
    case BatchCmd::AnalyzerSetRaFactor:
    case BatchCmd::AnalyzerExecRa:
    case BatchCmd::AnalyzerSetFixedScale:
    case BatchCmd::AnalyzerSetScaleMax:
    case BatchCmd::AnalyzerSetScaleMin:
    case BatchCmd::AnalyzerSetDMutScaleMax:
    case BatchCmd::AnalyzerSetDMutScaleMin:
    case BatchCmd::AnalyzerSetRatioScaleMax:
    case BatchCmd::AnalyzerSetRatioScaleMin:
    case BatchCmd::AnalyzerViewNormalize:
    case BatchCmd::AnalyzerViewEnerugyCorrection:
    case BatchCmd::AnalyzerTargetElements:
    case BatchCmd::AnalyzerSelectAnalysisMode:
    case BatchCmd::AnalyzerElemsSelectTarget:
    case BatchCmd::AnalyzerElemsSelectShow:
    case BatchCmd::AnalyzerElemsSetDeVs:
    case BatchCmd::AnalyzerElemsSetCorrTh:
    case BatchCmd::AnalyzerElemsSelectDispMode:
    case BatchCmd::AnalyzerElemsSetUse:
    case BatchCmd::AnalyzerElemsSortByAn:
    case BatchCmd::AnalyzerElemsRoi:
    case BatchCmd::AnalyzerElemsThdmut:
    case BatchCmd::AnalyzerElemsNoNeg:
    case BatchCmd::AnalyzerElemsBgDMut:
    case BatchCmd::AnalyzerElemsBgDMutR:
    case BatchCmd::AnalyzerElemsBgDE:
    case BatchCmd::AnalyzerElemsBgROI:
    case BatchCmd::AnalyzerElemsBgNROI:
    case BatchCmd::AnalyzerExecElems:
    default:
        return notCarriedOut(cmd);
    }
}
