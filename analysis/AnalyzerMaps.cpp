// The Analyzer's result maps: which one the radios select, their colour scales, and
// the map processing that combines two maps (loaded or captured) into a third.

#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "core/Globals.h"

#include <QButtonGroup>
#include <QDebug>

#include <cmath>
#include <cstdlib>

// Picks the map that the checked radios stand for, going down from the analysis mode to the map
// within it; null means nothing can be shown or captured. Callers get a pointer to the live map,
// not a copy. The mode checks run in order and the first checked one decides, so a mode without a
// usable map returns null and does not fall through to the next mode. Only the three SelRAA maps
// are also tested for valid; the others are returned even when not filled.
Analyzed2DRes* Analyzer::selectedRes()
{
    if (SelMLCFA->isChecked()) {
        if (ShowZ->isChecked())
            return &zansaMap;
        const int id = imgSelGroup->checkedId();
        // Row radios carry ids from 0 in the order of lcfRefs. With nothing checked the id is -1,
        // and such an id must not index the list.
        if (id < 0 || id >= lcfRefs.size())
            return nullptr;
        const QVector<Analyzed2DRes*>& results = lcfRefs[id]->results;
        const int kind = selectedMapType();
        if (kind >= 0 && kind < results.size())
            return results[kind];
        // A row that has fewer result maps than the kind asks for shows its first one.
        return results.isEmpty() ? nullptr : results[0];
    }
    if (SelRAA->isChecked()) {
        if (ShowDMuT->isChecked() && raDMutMap.valid)
            return &raDMutMap;
        if (ShowRest->isChecked() && raRestMap.valid)
            return &raRestMap;
        if (ShowRatio->isChecked() && raRatioMap.valid)
            return &raRatioMap;
        return nullptr;
    }
    if (SelElemA->isChecked()) {
        if (ShowElemsCorr->isChecked())
            return &elemsCorMap;
        if (ShowElemsCorrTh->isChecked())
            return &elemsCorThMap;
        if (!elemsShowGroup)
            return nullptr;
        const int e = elemsShowGroup->checkedId();
        if (e < 0 || e >= elems.size())
            return nullptr;
        ElemCtrl* row = elems[e];
        // The table pairs each radio with its map in this row, so a new kind needs one more entry
        // here and no further branch.
        const QList<QPair<QRadioButton*, Analyzed2DRes*>> kinds{
            {ShowElemsDMut0, &row->map0},  {ShowElemsDMutN, &row->mapN},
            {ShowElemsMutPlus, &row->mapMP}, {ShowElemsMutMinus, &row->mapMM},
            {ShowElemsDE, &row->mapDE},    {ShowElemsROI, &row->mapROI},
            {ShowElemsNROI, &row->mapNROI}};
        for (const auto& k : kinds) {
            if (k.first->isChecked())
                return k.second;
        }
        return nullptr;
    }
    if (SelSumUp->isChecked())
        return &sumUpMap;
    if (SelProcMaps->isChecked()) {
        if (ShowProcessedMap->isChecked())
            return &processedMap;
        if (ShowMap2->isChecked())
            return &eShiftMap2;
        if (ShowMap1->isChecked())
            return &eShiftMap1;
    }
    return nullptr;
}

// Selects a map by one running number. With three rows, 0 to 2 are the rows and 3 to 6 the fixed
// radios, whose group ids count downwards: 4 gives kShowDMuTId - 1. A number outside the range
// leaves the radios as they are, but the signal is still sent.
void Analyzer::selectImage(int id)
{
    // Rows first, then the four fixed radios, numbered on from the rows.
    const int n = lcfRefs.size();
    QAbstractButton* b = nullptr;
    if (id >= 0 && id < n)
        b = imgSelGroup->button(id);
    else if (id >= n && id < n + 4)
        b = imgSelGroup->button(kShowDMuTId - (id - n));
    if (b)
        b->setChecked(true);
    emit changedSelection();
}

void Analyzer::selectedImgChanged(bool)
{
    emit changedSelection();
}

// The one list of maps that follow the scale fields, rebuilt on each call because rows can be
// added. dmutScale chooses between the two pairs of fields: a row's first result takes the DMut
// pair, its further results the Ratio pair. The summed, processed and operand maps are not in it.
QVector<Analyzer::ScaledMap> Analyzer::scaledMaps()
{
    QVector<ScaledMap> maps;
    for (LCFReference* row : lcfRefs) {
        for (int k = 0; k < row->results.size(); ++k)
            maps.append({row->results[k], k == 0, false});
    }
    maps.append({&zansaMap, true, false});
    maps.append({&raDMutMap, true, false});
    maps.append({&raRestMap, true, false});
    maps.append({&raRatioMap, false, false});
    for (ElemCtrl* row : elems) {
        for (int k = 0; k < ElemCtrl::nMapKinds; ++k)
            maps.append({row->mapOfKind(k), true, true});
    }
    return maps;
}

void Analyzer::scaleChanged()
{
    for (const ScaledMap& m : scaledMaps()) {
        if (m.dmutScale)
            m.map->setScale(DMutScaleMin->text().toDouble(), DMutScaleMax->text().toDouble());
        else
            m.map->setScale(RatioScaleMin->text().toDouble(), RatioScaleMax->text().toDouble());
    }
    emit changedSelection();
}

// Passes the fixed-scale choice to each listed map and gives the field limits to those outside the
// element rows. The element maps keep their present limits here and take the fields' values in
// scaleChanged.
void Analyzer::scalePolicyChanged(bool f)
{
    for (const ScaledMap& m : scaledMaps()) {
        m.map->setFixedScale(f);
        if (m.elemRow)
            continue;
        if (m.dmutScale)
            m.map->setScale(DMutScaleMin->text().toDouble(), DMutScaleMax->text().toDouble());
        else
            m.map->setScale(RatioScaleMin->text().toDouble(), RatioScaleMax->text().toDouble());
    }
    emit changedSelection();
}

void Analyzer::setFixedScale(bool f)
{
    FixedScale->setChecked(f);
}

// The field is written first because scaleChanged reads the limits back from the text. The limit
// applied is therefore rounded to six significant digits: 0.12345678 acts as 0.123457. The three
// setters below work the same way.
void Analyzer::setDMutScaleMax(double v)
{
    DMutScaleMax->setText(QString::number(v, 'g', 6));
    scaleChanged();
}

void Analyzer::setDMutScaleMin(double v)
{
    DMutScaleMin->setText(QString::number(v, 'g', 6));
    scaleChanged();
}

void Analyzer::setRatioScaleMax(double v)
{
    RatioScaleMax->setText(QString::number(v, 'g', 6));
    scaleChanged();
}

void Analyzer::setRatioScaleMin(double v)
{
    RatioScaleMin->setText(QString::number(v, 'g', 6));
    scaleChanged();
}

// Copies the selected map into an operand. Selecting the processed map and capturing it feeds a
// result into the next operation. With nothing selected, or the operand itself selected, dst stays
// as it is and the field shows its present name.
void Analyzer::capture(Analyzed2DRes& dst, QLineEdit* nameField)
{
    Analyzed2DRes* src = selectedRes();
    if (src && src != &dst)
        dst.copyFrom(src);
    nameField->setText(dst.name);
}

void Analyzer::captureAsMap1()
{
    capture(eShiftMap1, Map1Name);
}

void Analyzer::captureAsMap2()
{
    capture(eShiftMap2, Map2Name);
}

// The receiver of loadMap fills map and header through the references, so it must be connected
// directly: header is read as soon as emit returns. It starts invalid, so a load that fails or
// goes unanswered keeps the old name in the field.
void Analyzer::loadMapFromFile(const QString& fname, Analyzed2DRes& map, QLineEdit* nameField)
{
    EMPHeader header;
    emit loadMap(fname, map, header);
    if (header.valid)
        nameField->setText(fname);
}

void Analyzer::loadMap1FromFile(const QString& fname)
{
    loadMapFromFile(fname, eShiftMap1, Map1Name);
}

void Analyzer::loadMap2FromFile(const QString& fname)
{
    loadMapFromFile(fname, eShiftMap2, Map2Name);
}

namespace {

// Sum of a map's values over the block's pixels that lie inside the map.
double blockSum(const Analyzed2DRes& m, int cx, int cy, int xw, int yw)
{
    // The half sizes may be negative; without abs the loops would not run and the sum would be 0.
    // With cx = 10 and xw = -2 the columns are 8 to 12.
    const int ax = std::abs(xw);
    const int ay = std::abs(yw);
    double sum = 0.0;
    for (int y = cy - ay; y <= cy + ay; ++y) {
        for (int x = cx - ax; x <= cx + ax; ++x)
            sum += m.valueAt(x, y);
    }
    return sum;
}

} // namespace

// Combines the two operands block by block over the scan that askAnalyzeCond describes, and does
// nothing until both are valid. The receiver must fill ac before emit returns, since processedMap
// is reset from it.
void Analyzer::processMaps()
{
    if (!eShiftMap1.valid || !eShiftMap2.valid)
        return;
    AnalyzeCond ac;
    emit askAnalyzeCond(ac);
    enum { Sub, Div, Mask } op = Sub;
    if (ProcTypeSub->isChecked())
        op = Sub;
    else if (ProcTypeDiv->isChecked())
        op = Div;
    else if (ProcTypeMask->isChecked())
        op = Mask;

    processedMap.reset(ac);
    ac.toFirst();
    bool newLine = false;
    do {
        const double s1 = blockSum(eShiftMap1, ac.cx, ac.cy, ac.xw, ac.yw);
        const double s2 = blockSum(eShiftMap2, ac.cx, ac.cy, ac.xw, ac.yw);
        double v = 0.0;
        // With s1 = 6 and s2 = 3, Sub gives 3, Div 2 and Mask 6. Both sums cover the same pixels,
        // so Div is also the ratio of the block means. A zero divisor gives 1, and Mask passes s1
        // only where s2 is positive.
        switch (op) {
        case Sub: v = s1 - s2; break;
        case Div: v = s2 == 0.0 ? 1.0 : s1 / s2; break;
        case Mask: v = s2 > 0.0 ? s1 : 0.0; break;
        }
        // An operand holding infinities would put no number into the map.
        if (!std::isfinite(v))
            v = 0.0;
        processedMap.setData(ac.cx, ac.cy, ac.xw, ac.yw, v);
        qDebug() << ac.cx << ac.cy << v << processedMap.valueAt(ac.cx, ac.cy) << ac.xw << ac.yw
                 << ac.W << ac.H;
    } while (ac.next(&newLine));
    processedMap.genImg();
}

void Analyzer::setupMapsProcessing()
{
    // Each set of radios gets its own group, so choosing an operation does not uncheck the map on
    // view.
    auto* viewGroup = new QButtonGroup(this);
    for (QRadioButton* b : {ShowMap1, ShowMap2, ShowProcessedMap})
        viewGroup->addButton(b);
    ShowProcessedMap->setChecked(true);
    connect(viewGroup, SIGNAL(buttonClicked(int)), this, SIGNAL(changedSelection()));

    auto* opGroup = new QButtonGroup(this);
    for (QRadioButton* b : {ProcTypeSub, ProcTypeDiv, ProcTypeMask})
        opGroup->addButton(b);
    ProcTypeSub->setChecked(true);

    // Returns a factory for either operand, differing only in the slot that receives the file
    // name. dir is copied now, so a dialog built later still opens in the data directory of this
    // moment.
    auto mapDialog = [this, dir = dataRoot](void (Analyzer::*load)(const QString&)) {
        return [this, dir, load] {
            auto* d = new EShiftMapDialog(QString(), nullptr, dir);
            d->setFileMode(QFileDialog::ExistingFile);
            d->setAcceptMode(QFileDialog::AcceptOpen);
            connect(d, &QFileDialog::fileSelected, this, load);
            return d;
        };
    };
    map1Dialog.setFactory(mapDialog(&Analyzer::loadMap1FromFile));
    map2Dialog.setFactory(mapDialog(&Analyzer::loadMap2FromFile));
    connect(SelMap1, &QPushButton::clicked, this, [this] { map1Dialog->show(); });
    connect(SelMap2, &QPushButton::clicked, this, [this] { map2Dialog->show(); });
    connect(CaptureAsMap1, &QPushButton::clicked, this, &Analyzer::captureAsMap1);
    connect(CaptureAsMap2, &QPushButton::clicked, this, &Analyzer::captureAsMap2);
    connect(AskProcessMaps, &QPushButton::clicked, this, &Analyzer::processMaps);
}
