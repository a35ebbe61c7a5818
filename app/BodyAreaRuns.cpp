// The main window's side of the analyses over an area: the area every one of them
// works on, the spectrum of one block, and the slots of the point-by-point LCF and
// element runs, which app/AreaRuns carries out.

#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/CalibCtrl.h"
#include "app/AreaRuns.h"
#include "app/ForEachChunk.h"
#include "app/ImageStack.h"
#include "app/PixelSpectrum.h"

#include <QStatusBar>

#include <algorithm>

namespace {

// Blocks built together on one thread: neighbours share the image rows they read.
constexpr int kBlockChunk = 32;

} // namespace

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
    XafsSpectrum s;
    blockSpectra(1, &ac.cx, &ac.cy, ac.xw, ac.yw, &s);
    return s;
}

void Body::blockSpectra(int n, const int* xs, const int* ys, int xw, int yw, XafsSpectrum* out)
{
    // Neighbouring blocks are built together, chunk by chunk on every core; each block's
    // spectrum is the one it would have alone.
    const BoxSpectra boxes(i1Data, i1Stack->energyIndex, i0Data, i0Stack->energyIndex, darkData,
                           imgW, imgH, FluoType->isChecked());
    const bool victoreen = calibCtrl && calibCtrl->TargetBGVictreen->isChecked();
    const QString name = QStringLiteral("Body-AaP");
    const int threads = std::max(1, std::min(usableCores(), (n + kBlockChunk - 1) / kBlockChunk));
    forEachChunk(n, kBlockChunk, threads, [&](int begin, int end) {
        Spectrum mu[kBlockChunk];
        boxes.muT(end - begin, xs + begin, ys + begin, xw, yw, mu);
        for (int j = begin; j < end; ++j) {
            // valueAt is 0 outside the shift map's own area and for a map without values.
            out[j] = XafsSpectrum(mu[j - begin], name, victoreen, eShiftMap.valueAt(xs[j], ys[j]));
        }
    });
}

void Body::setupAreaRuns()
{
    AreaRuns::State state{analyzing2D, lcfCond, elemCond, lcfMaps, elemMaps};
    AreaRuns::Source source{[this](AnalyzeCond& ac) { return getAnalyzeCond(ac); },
                            [this](int n, const int* xs, const int* ys, int xw, int yw,
                                   XafsSpectrum* out) { blockSpectra(n, xs, ys, xw, yw, out); },
                            // One chunk per core: a larger batch of spectra outgrows the
                            // cache before the worker reads them.
                            [] { return kBlockChunk * usableCores(); }};
    areaRuns = std::make_unique<AreaRuns>(*analyzer, state, source);
    connect(areaRuns.get(), &AreaRuns::overlayChanged, this,
            [this](Analyzed2DRes* map) {
                dispA->overlayer = map;
                syncShowProcImg(); // a run shows its maps' new values, not a processed copy
            });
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
