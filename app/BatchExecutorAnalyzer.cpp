// Batch commands of the Analyzer: reference spectra and LCF, residual absorption, map
// selection and scales, its spectrum window, and the element analysis. The LCF and
// element runs answer at their normal end (Answer::Later), or at once when the call
// starts no run.

#include "app/BatchExecutor.h"

#include "analysis/AElemsConds.h"
#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "app/AreaRuns.h"
#include "app/Body.h"
#include "batch/BatchCtrl.h"
#include "widgets/XafsFileSelect.h"

#include <QDebug>

BatchExecutor::Answer BatchExecutor::analyzer(BatchCmd c, const CmdLine& cmd)
{
    Analyzer* a = b.analyzer;
    switch (c) {
    case BatchCmd::AnalyzerShowWindow:
        a->show();
        return Answer::Now;
    case BatchCmd::AnalyzerSetLCFStd: { // no use dE file vic
        const QString file = cmd.arg(3);
        if (!fileGiven(cmd, file))
            return Answer::Now;
        const int no = toInt(cmd.arg(0));
        a->setLCFStd(no, toFlag(cmd.arg(1)), toReal(cmd.arg(2)), file, cmd.arg(4));
        if (no >= 0 && no < a->lcfRefs.size() && !a->lcfRefs[no]->XFS->selected)
            logErr(tr("%1: %2 could not be read as a reference spectrum").arg(wordOf(cmd), file));
        return Answer::Now;
    }
    case BatchCmd::AnalyzerSetLCFMode:
        a->setLCFMode(toFlag(cmd.arg(0)) ? 1 : 0);
        return Answer::Now;
    case BatchCmd::AnalyzerSelectImage:
        a->selectImage(toInt(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSelectImageType: {
        const int n = toInt(cmd.arg(0));
        qDebug() << "Selecting img Type" << n;
        a->setSelectedMapType(n);
        return Answer::Now;
    }
    case BatchCmd::AnalyzerSetRaEnergy:
        a->setRaEnergy(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetRaFactor:
        a->setRaFactor(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetFixedScale:
        a->setFixedScale(toFlag(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetScaleMax:
        a->setDMutScaleMax(toReal(cmd.arg(0)));
        a->setRatioScaleMax(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetScaleMin:
        a->setDMutScaleMin(toReal(cmd.arg(0)));
        a->setRatioScaleMin(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetDMutScaleMax:
        a->setDMutScaleMax(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetDMutScaleMin:
        a->setDMutScaleMin(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetRatioScaleMax:
        a->setRatioScaleMax(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerSetRatioScaleMin:
        a->setRatioScaleMin(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerViewNormalize:
        a->setNormalize(toFlag(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerViewEnerugyCorrection:
        a->setEnergyCorrection(toFlag(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerTargetElements: // one argument: "Fe,Cr" or "\"Fe Cr\""
        a->setTargetElements(cmd.arg(0));
        return Answer::Now;
    case BatchCmd::AnalyzerSelectAnalysisMode:
        a->selectAnalysisMode(toInt(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsSetDeVs:
        a->setAllPrePostDE(toReal(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsSetCorrTh: {
        const double th = toReal(cmd.arg(0));
        a->CorTh->setText(g6(th));
        a->corTh = th;
        a->recalcCorMap();
        return Answer::Now;
    }
    case BatchCmd::AnalyzerElemsSelectDispMode:
        a->selectElemsImgType(toInt(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsSetUse: // element on
        a->setElemUse(cmd.arg(0), toFlag(cmd.arg(1)));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsSortByAn:
        a->setSortByANo(toFlag(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsRoi: // element start end
        a->setElemROI(cmd.arg(0), toReal(cmd.arg(1)), toReal(cmd.arg(2)));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsThdmut: // element threshold
        a->setElemThDMut(cmd.arg(0), toReal(cmd.arg(1)));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsNoNeg: // element on
        a->setElemNoNeg(cmd.arg(0), toFlag(cmd.arg(1)));
        return Answer::Now;
    // The background values: the first argument is not read, the value is the second.
    case BatchCmd::AnalyzerElemsBgDMut:
        a->AElemsCds->BGVDMut->setText(g6(toReal(cmd.arg(1))));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsBgDMutR:
        a->AElemsCds->BGVDMutR->setText(g6(toReal(cmd.arg(1))));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsBgDE:
        a->AElemsCds->BGVDE->setText(g6(toReal(cmd.arg(1))));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsBgROI:
        a->AElemsCds->BGVROI->setText(g6(toReal(cmd.arg(1))));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsBgNROI:
        a->AElemsCds->BGVNROI->setText(g6(toReal(cmd.arg(1))));
        return Answer::Now;
    case BatchCmd::AnalyzerElemsSelectTarget: // element name or row index
        a->setMainTarget(cmd.arg(0));
        b.showResAnalysis(true);
        return Answer::Now;
    case BatchCmd::AnalyzerElemsSelectShow:
        a->showElem(cmd.arg(0));
        b.showResAnalysis(true);
        return Answer::Now;
    case BatchCmd::AnalyzerExecLCF:
        return startRun(cmd, true);
    case BatchCmd::AnalyzerExecElems:
        return startRun(cmd, false);
    case BatchCmd::AnalyzerExecRa: // runs to its end before the answer
        if (b.i1Data.isEmpty())
            logErr(tr("%1: no I1 image is loaded").arg(wordOf(cmd)));
        b.startRA2DAnalysis();
        return Answer::Now;
    default:
        return notCarriedOut(cmd);
    }
}

BatchExecutor::Answer BatchExecutor::startRun(const CmdLine& cmd, bool lcf)
{
    if (b.i1Data.isEmpty())
        logErr(tr("%1: no I1 image is loaded").arg(wordOf(cmd)));
    // Why a run does not start (the Analyzer in another mode), or why it is broken off
    // while the script waits for it, goes into the batch log.
    const QString word = wordOf(cmd);
    QObject::disconnect(runMessages);
    runMessages = QObject::connect(b.areaRuns.get(), &AreaRuns::message, b.batchCtrl,
                                   [this, word](const QString& why) { logErr(QString("%1: %2").arg(word, why)); });
    const bool started = lcf ? b.areaRuns->startLCF(AreaRuns::Origin::Batch)
                             : b.areaRuns->startElems(AreaRuns::Origin::Batch);
    if (!started) {
        QObject::disconnect(runMessages);
        // No images, or a run in progress that the call stopped instead: nothing will
        // answer later.
        return Answer::Now;
    }
    QObject::disconnect(runEnd);
    runEnd = QObject::connect(b.areaRuns.get(), &AreaRuns::answerBatch, b.batchCtrl, [this] {
        QObject::disconnect(runMessages);
        QObject::disconnect(runEnd);
    });
    return Answer::Later;
}
