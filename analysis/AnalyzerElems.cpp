// The Analyzer's element page: the element rows built from the typed list, the
// element answers of the worker, the correlation with a standard pattern and its
// maps, and the setters of the batch commands.

#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "core/ElementTable.h"
#include "core/Globals.h"
#include "widgets/XafsView.h"

#include <QButtonGroup>

#include <cmath>

namespace {

// A value that is no finite number never reaches a field or a map: it is shown and
// stored as 0.
double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

void makeFinite(QVector<double>& v)
{
    for (double& x : v)
        x = finiteOr0(x);
}

// The cosine between the rows' ratios N and their standard ratios S; 0 when either
// vector is all zero or no row is in use.
struct CorrelationSums {
    double snn = 0.0, sss = 0.0, sns = 0.0;
    void add(double n, double s)
    {
        snn += n * n;
        sss += s * s;
        sns += n * s;
    }
    double value() const
    {
        // Only the pattern of the ratios counts, not their scale: ratios 1, 2 against standards 2,
        // 4 give 10 / sqrt(5 * 20) = 1. Testing both sums first keeps the division away from zero.
        return snn > 0.0 && sss > 0.0 ? finiteOr0(sns / std::sqrt(snn * sss)) : 0.0;
    }
};

} // namespace

// Needs proc to exist and runs before any element row does, so the recalcCorMap() below stores
// nothing yet.
void Analyzer::setupElemsAnalysis()
{
    CorTh->setText(QString::number(0.999, 'g', 6));
    corAbove = false;
    corTh = 0.999;
    recalcCorMap();

    connect(AskAnalyzeElems, &QPushButton::clicked, this, &Analyzer::askAnalyzeElems);
    connect(this, &Analyzer::analyzeSpectrumElems0, proc, &AnalyzeProc::analyzeSpectrumElems0);
    connect(proc, &AnalyzeProc::finishedAElems, this, &Analyzer::analyzeSpectrumElemsFinished);

    connect(SetSTD, SIGNAL(clicked()), this, SLOT(setElemsStd()));
    // Direct: the main window's run reads the correlation of the block it just
    // recorded right after the element answer.
    connect(this, SIGNAL(setNewCorrelation(double)), this, SLOT(setCorrelation(double)),
            Qt::DirectConnection);
    connect(CorTh, SIGNAL(editingFinished()), this, SLOT(newCorTh()));
    connect(ReCalcCor, SIGNAL(clicked()), this, SLOT(recalcCorMap()));

    // The view gets the list itself, not a copy, so it follows each rebuild without being told.
    view->elemMarkers = &elems;

    connect(AElemNames, SIGNAL(editingFinished()), this, SLOT(newElems()));

    elemsImgTypeGroup = new QButtonGroup();
    elemsImgTypeGroup->setExclusive(true);
    for (QRadioButton* b : elemsImgTypeRadios())
        elemsImgTypeGroup->addButton(b);
    ShowElemsDMut0->setChecked(true);
    // buttonClicked comes from user clicks only, not from setChecked(), which is why the batch
    // setters emit changedSelection() themselves.
    connect(elemsImgTypeGroup, SIGNAL(buttonClicked(int)), this, SIGNAL(changedSelection()));

    mainTargetGroup = nullptr;
    elemsShowGroup = nullptr;
}

QVector<QRadioButton*> Analyzer::elemsImgTypeRadios() const
{
    return {ShowElemsDMut0,   ShowElemsDMutN,    ShowElemsCorr, ShowElemsCorrTh, ShowElemsMutPlus,
            ShowElemsMutMinus, ShowElemsDE, ShowElemsROI,  ShowElemsNROI};
}

QVector<Analyzer::ElemItem> Analyzer::parseElemNames(const QString& text)
{
    QVector<ElemItem> items;
    const QStringList parts = QString(text).replace(",", " ").simplified().split(" ");
    for (const QString& part : parts) {
        ElemItem item;
        item.symbol = part;
        item.edge = "K";
        const int dash = part.indexOf('-');
        // Splits at the first dash: "Cu-L3" gives Cu and L3. A leading dash does not split, so
        // "-K" stays whole as the symbol.
        if (dash > 0) {
            item.symbol = part.left(dash);
            item.edge = part.mid(dash + 1);
        }
        item.z = atomicNumberOf(item.symbol);
        items.append(item);
    }
    return items;
}

// Each accepted call makes new rows, even for unchanged text, so the standard ratios and maps held
// by the old rows go with them.
void Analyzer::newElems()
{
    // A run writes into the maps of the rows it started with, which a rebuild deletes.
    if (contAccess) {
        debugLogWithTime("Target elements not changed: a point-by-point run is in progress");
        AElemNames->setText(elemsListInForce);
        return;
    }
    elemsListInForce = AElemNames->text();

    for (QButtonGroup** g : {&mainTargetGroup, &elemsShowGroup}) {
        // Groups and rows are deleted later, from the event loop, so a signal handler of theirs
        // still running can finish first.
        if (*g)
            (*g)->deleteLater();
        *g = new QButtonGroup();
        (*g)->setExclusive(true);
    }
    for (ElemCtrl* row : elems) {
        AElemBaseLayout->removeWidget(row);
        // Hidden at once because the deferred deletion would otherwise leave the old row visible
        // for a while.
        row->hide();
        row->deleteLater();
    }
    elems.clear();
    connect(elemsShowGroup, SIGNAL(buttonClicked(int)), this, SIGNAL(changedSelection()));

    for (const ElemItem& item : parseElemNames(AElemNames->text())) {
        // Skipped items take no position: in "Fe, Xx, Cu" the copper row gets index 1. An empty
        // list leaves no rows at all.
        if (item.z < 1)
            continue;
        auto* row = new ElemCtrl();
        row->setElement(item.z, item.symbol, item.edge);
        mainTargetGroup->addButton(row->MainTarget);
        elemsShowGroup->addButton(row->Show);
        elems.append(row);
    }

    // Selection sort by atomic number: 26, 29, 22 becomes 22, 29, 26 and then 22, 26, 29. Rows of
    // equal number may change places.
    if (SortByANo->isChecked()) {
        const int n = elems.size();
        for (int i = 0; i < n - 1; ++i) {
            int m = i;
            for (int j = i + 1; j < n; ++j) {
                if (elems[j]->z < elems[m]->z)
                    m = j;
            }
            if (m != i)
                std::swap(elems[i], elems[m]);
        }
    }
    // Ids are given after sorting, so a group's checked id is directly an index into elems and
    // matches the row's place in the layout.
    for (int i = 0; i < elems.size(); ++i) {
        mainTargetGroup->setId(elems[i]->MainTarget, i);
        elemsShowGroup->setId(elems[i]->Show, i);
        AElemBaseLayout->addWidget(elems[i], i, 0);
    }
    if (!elems.isEmpty()) {
        elems[0]->MainTarget->setChecked(true);
        elems[0]->Show->setChecked(true);
    }
}

// The rows are filled first, then the correlation is brought up to date, and
// analyzeElemsFinished() comes last, so its receivers find both ready.
void Analyzer::analyzeSpectrumElemsFinished(const ElemsResult& answer)
{
    // Only the answer to the latest request counts (see analyzeSpectrumFinished).
    if (answer.requestId != awaitedElems)
        return;
    ElemsResult res = answer;
    for (QVector<double>* v : {&res.dmut0, &res.dmutN, &res.mutPlus, &res.mutMinus, &res.dE,
                               &res.roi, &res.nroi})
        makeFinite(*v);
    elemsResult = res;

    // The shortest list limits the loop, so no index runs past a result list or the rows; rows
    // beyond it keep their earlier values.
    int n = elems.size();
    for (const QVector<double>* v : {&res.dmut0, &res.dmutN, &res.mutPlus, &res.mutMinus,
                                     &res.dE, &res.roi, &res.nroi})
        n = std::min(n, v->size());
    auto g6 = [](double v) { return QString::number(v, 'g', 6); };
    for (int i = 0; i < n; ++i) {
        ElemCtrl* row = elems[i];
        // The row's fields keep full precision while the texts show six digits; the correlation
        // reads the fields.
        row->dmut = res.dmut0[i];
        row->DMuT->setText(g6(row->dmut));
        row->ratio = res.dmutN[i];
        row->Ratio->setText(g6(row->ratio));
        row->muPlus = res.mutPlus[i];
        row->muMinus = res.mutMinus[i];
        row->DE->setText(g6(res.dE[i]));
        row->ROI->setText(g6(res.roi[i]));
        row->NROI->setText(g6(res.nroi[i]));
    }
    calcCorrelation();
    emit analyzeElemsFinished();
}

void Analyzer::calcCorrelation()
{
    CorrelationSums sums;
    for (const ElemCtrl* row : elems) {
        // Rows not in use are left out of all three sums, so they change neither the product nor
        // the lengths.
        if (row->Use->isChecked())
            sums.add(row->ratio, row->stdRatio);
    }
    emit setNewCorrelation(sums.value());
}

void Analyzer::setCorrelation(double cor)
{
    correlation = cor;
    // A nested call still updates the stored value above but leaves the widgets to the outer call.
    if (settingCorrelation)
        return;
    settingCorrelation = true;
    ElemsCorrelation->setText(QString::number(cor, 'g', 6));
    // A value equal to the threshold is not above it. The style sheet is set only when this state
    // changes, not for every block of a run.
    const bool above = cor > corTh;
    if (above != corAbove) {
        ElemsCorrelation->setStyleSheet(above ? "background-color: rgb(211, 255, 241);"
                                              : "background-color: rgb(176, 192, 192);");
        corAbove = above;
    }
    settingCorrelation = false;
}

void Analyzer::setElemsStd()
{
    // Rows not in use get a standard too, so one switched on later is compared with the same
    // measurement.
    for (ElemCtrl* row : elems) {
        row->stdRatio = row->ratio;
        row->StdRatio->setText(QString::number(row->ratio, 'g', 6));
    }
    recalcCorMap();
}

void Analyzer::newCorTh()
{
    // Text that is no number reads as 0; the field is rewritten so that it shows the value taken.
    const double v = CorTh->text().toDouble();
    CorTh->setText(QString::number(v, 'g', 6));
    corTh = v;
    recalcCorMap();
}

// Works from the ratios already stored in each row's mapN, so a new standard or threshold needs no
// new fit of the spectra.
void Analyzer::recalcCorMap()
{
    // The walk moves its own copy of the area, leaving the map's area to setData().
    AnalyzeCond ac = elemsCorMap.area;
    ac.toFirst();
    auto progress = [&] {
        const double rows = ac.y1 - ac.y0;
        // With y0 = 10, y1 = 50 and cy = 20 this shows 25 %. An area without height shows 0
        // instead of dividing by zero.
        setElemsProgress(rows > 0 ? (ac.cy - ac.y0) / rows * 100 : 0.0);
    };
    progress();
    bool newLine = false;
    do {
        if (!elems.isEmpty()) {
            CorrelationSums sums;
            for (ElemCtrl* row : elems) {
                if (row->Use->isChecked())
                    sums.add(row->mapN.valueAt(ac.cx, ac.cy), row->stdRatio);
            }
            const double r = sums.value();
            elemsCorMap.setData(ac.cx, ac.cy, ac.xw, ac.yw, r);
            // Values below the threshold become 0, others stay as they are: with 0.999, 0.998 is
            // stored as 0 and 0.9995 unchanged.
            elemsCorThMap.setData(ac.cx, ac.cy, ac.xw, ac.yw, r < corTh ? 0.0 : r);
        }
        if (!ac.next(&newLine))
            break;
        // Progress is written once per line, not per point, to spare the label needless updates.
        if (newLine)
            progress();
    } while (true);
    setElemsProgress(100.0);
    // A map that has never been filled has nothing to render.
    for (Analyzed2DRes* m : {&elemsCorMap, &elemsCorThMap}) {
        if (m->hasArrays())
            m->genImg();
    }
    emit changedSelection();
}

ElemCtrl* Analyzer::findElem(const QString& nameOrIndex) const
{
    // A name wins over a position, and of two rows with the same name the first is found. With
    // three rows, "2" gives the last and "3" gives null.
    for (ElemCtrl* row : elems) {
        if (row->Name->text() == nameOrIndex)
            return row;
    }
    const int i = nameOrIndex.toInt();
    return i >= 0 && i < elems.size() ? elems[i] : nullptr;
}

void Analyzer::setMainTarget(const QString& nameOrIndex)
{
    if (ElemCtrl* row = findElem(nameOrIndex)) {
        row->MainTarget->setChecked(true);
        emit changedSelection();
    }
}

void Analyzer::showElem(const QString& nameOrIndex)
{
    if (ElemCtrl* row = findElem(nameOrIndex))
        row->Show->setChecked(true);
    emit changedSelection();
}

void Analyzer::setElemUse(const QString& nameOrIndex, bool on)
{
    if (ElemCtrl* row = findElem(nameOrIndex))
        row->Use->setChecked(on);
}

void Analyzer::setElemNoNeg(const QString& name, bool on)
{
    // Unlike setElemUse(), this goes by name alone: every row of that name is set, and an unknown
    // name changes nothing instead of falling back to row 0.
    for (ElemCtrl* row : elems) {
        if (row->Name->text() == name)
            row->NoNeg->setChecked(on);
    }
}

void Analyzer::setElemThDMut(const QString& name, double th)
{
    for (ElemCtrl* row : elems) {
        if (row->Name->text() == name)
            row->ThDMut->setText(QString::number(th, 'g', 6));
    }
}

void Analyzer::setElemROI(const QString& name, double start, double end)
{
    for (ElemCtrl* row : elems) {
        if (row->Name->text() == name) {
            // The limits go in as text with six significant digits, so 7112.346 becomes 7112.35.
            row->ROIs->setText(QString::number(start, 'g', 6));
            row->ROIe->setText(QString::number(end, 'g', 6));
        }
    }
}

void Analyzer::setAllPrePostDE(double dE)
{
    for (ElemCtrl* row : elems)
        row->PrePostDE->setText(QString::number(dE, 'g', 6));
}

void Analyzer::selectElemsImgType(int type)
{
    const QVector<QRadioButton*> radios = elemsImgTypeRadios();
    // A number outside 0 to 8 leaves the checked radio alone, but the signal is still sent.
    if (type >= 0 && type < radios.size())
        radios[type]->setChecked(true);
    emit changedSelection();
}

void Analyzer::setSortByANo(bool on)
{
    // newElems() reads this box while it builds the rows, so set it before setTargetElements() for
    // that list to be sorted.
    SortByANo->setChecked(on);
}

void Analyzer::setTargetElements(QString elements)
{
    AElemNames->setText(elements);
    // setText() does not emit editingFinished, so the rebuild is called here; during a run it is
    // refused and the field gets the old list back.
    newElems();
}
