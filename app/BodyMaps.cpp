// The main window's side of the result maps: the Analyzer's selected map laid over the
// image (or its processed copy), whatever is shown re-rendered when the colour bar
// changes, the selected map's value under the mouse and a plain dump of it.

#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "core/Globals.h"
#include "widgets/ColorBar.h"

#include <QDebug>

namespace {

// The value the map shows at (x, y): its processed copy while it shows that, else its
// values; 0 outside it or where it holds none.
double shownValueAt(const Analyzed2DRes& m, int x, int y)
{
    if (!m.showProc)
        return m.valueAt(x, y);
    if (!m.proc || x < 0 || x >= m.area.W || y < 0 || y >= m.area.H)
        return 0.0;
    return m.proc[qint64(m.area.W) * y + x];
}

} // namespace

void Body::cBarUpdating()
{
    if (ShowShiftMap->isChecked()) {
        if (eShiftMap.valid)
            eShiftMap.genImg();
    } else if (ShowResAnalysis->isChecked()) {
        setupResAnalysisImage();
    } else if (TiffData* img = pickedImage(activeStack())) {
        img->makeImage();
    }
    dispA->update();
}

void Body::cBarUpdated()
{
    qDebug() << "cBarUpdated" << CBar->rmin << CBar->rmax;
    if (ShowShiftMap->isChecked()) {
        if (eShiftMap.valid)
            eShiftMap.genImg();
    } else if (ShowResAnalysis->isChecked()) {
        setupResAnalysisImage();
    } else if (pickedImage(activeStack())) {
        for (TiffData* img : activeStack())
            img->makeImage();
    }
    dispA->update();
}

void Body::setupResAnalysisImage()
{
    // A map that has never been filled has nothing to render.
    Analyzed2DRes* m = analyzer->selectedRes();
    if (m && m->hasArrays())
        m->genImg();
}

void Body::showResAnalysis(bool)
{
    // The radios decide, not the argument: the toggle that unchecks one radio of the
    // group and the one that checks the next both come here.
    dispA->overlayer = analyzer->selectedRes();
    dispA->showOverlayer = ShowShiftMap->isChecked() || ShowResAnalysis->isChecked();
    dispA->update();
}

void Body::selectedNewRef()
{
    showResAnalysis(true);
}

void Body::showProcImg(bool f)
{
    Analyzed2DRes* m = analyzer->selectedRes();
    if (!m)
        return;
    m->showProc = f;
    if (m->hasArrays())
        m->genImg();
    update();
    dispA->update();
}

void Body::showMapValue(int ix, int iy)
{
    if (const Analyzed2DRes* m = analyzer->selectedRes())
        Value->setText(withThousandsSep(
            QString("%1").arg(shownValueAt(*m, ix, iy), 0, 'f', 2, QLatin1Char(' '))));
}

void Body::showAnalyzedVals()
{
    const Analyzed2DRes* m = analyzer->selectedRes();
    if (!m)
        return;
    qDebug().noquote() << "vals of " + m->name;
    // A copy of a map that was never rendered keeps its size but holds no values.
    const bool values = m->data != nullptr;
    const bool processed = m->proc != nullptr;
    for (int y = 0; y < m->area.H; ++y) {
        for (int x = 0; x < m->area.W; ++x) {
            const qint64 i = qint64(m->area.W) * y + x;
            qDebug().noquote() << QString::asprintf("%4d %4d %15.6f %15.6f", x, y,
                                                    values ? m->data[i] : 0.0,
                                                    processed ? m->proc[i] : 0.0);
        }
    }
}
