// The main window's side of the analyses over an area: the area every one of them
// works on, the spectrum of one block, and the slots of the point-by-point LCF and
// element runs, which app/AreaRuns carries out.

#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/CalibCtrl.h"
#include "app/AreaRuns.h"

#include <QStatusBar>

bool Body::getAnalyzeCond(AnalyzeCond& ac)
{
    if (i1Data.isEmpty())
        return false;
    const QRectF area = dispA->areaSelected ? dispA->selectedArea : dispA->viewW;
    const TiffData* first = i1Data.first();
    ac.set(first->width, first->height, HWidth->text().toInt(), VWidth->text().toInt(), area,
           -1, -1);
    return true;
}

void Body::askAnalyzeCond(AnalyzeCond& ac)
{
    getAnalyzeCond(ac);
}

XafsSpectrum Body::blockSpectrum(const AnalyzeCond& ac)
{
    // valueAt is 0 outside the shift map's own area and for a map without values.
    const double shift = eShiftMap.valueAt(ac.cx, ac.cy);
    const bool victoreen = calibCtrl && calibCtrl->TargetBGVictreen->isChecked();
    return XafsSpectrum(muTSpectrumAt(ac.cx, ac.cy, ac.xw, ac.yw), "Body-AaP", victoreen, shift);
}

void Body::setupAreaRuns()
{
    AreaRuns::State state{analyzing2D, lcfCond, elemCond, lcfMaps, elemMaps};
    AreaRuns::Source source{[this](AnalyzeCond& ac) { return getAnalyzeCond(ac); },
                            [this](const AnalyzeCond& ac) { return blockSpectrum(ac); }};
    areaRuns = std::make_unique<AreaRuns>(*analyzer, state, source);
    connect(areaRuns.get(), &AreaRuns::overlayChanged, this,
            [this](Analyzed2DRes* map) { dispA->overlayer = map; });
    connect(areaRuns.get(), &AreaRuns::repaintView, dispA, QOverload<>::of(&QWidget::update));
    connect(areaRuns.get(), &AreaRuns::answerBatch, this, &Body::finishBatchExec);
    connect(areaRuns.get(), &AreaRuns::message, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
}

bool Body::startLCF2DAnalysis()
{
    return areaRuns->startLCF();
}

void Body::stop2DAnalysis()
{
    areaRuns->stopLCF();
}

void Body::analyzeASpectrumFinished()
{
    areaRuns->lcfAnswered();
}

void Body::recordResForAPoint()
{
    areaRuns->recordLCF();
}

void Body::generateResImages()
{
    areaRuns->renderLCF();
}

bool Body::startElems2DAnalysis()
{
    return areaRuns->startElems();
}

void Body::stopElems2DAnalysis()
{
    areaRuns->stopElems();
}

void Body::analyzeElemsFinished()
{
    areaRuns->elemsAnswered();
}

void Body::recordElemsResForAPoint()
{
    areaRuns->recordElems();
}

void Body::generateElemsResImages()
{
    areaRuns->renderElems();
}
