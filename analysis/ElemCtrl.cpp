/*
 * Connects the row's input fields with the settings and maps of one element. setElement fills the
 * fields and names the maps, cond reads the fields afresh for each request, and mapOfKind gives
 * access to the maps by index.
 */
#include "analysis/ElemCtrl.h"

#include "analysis/PanelText.h"
#include "core/ElementTable.h"
#include "core/VictoreenTable.h"

ElemCtrl::ElemCtrl(QWidget* parent)
    : QFrame(parent), map0("Elem Ctrl 0"), mapN("Elem Ctrl N"), mapMP("Elem Ctrl MP"),
      mapMM("Elem Ctrl MM"), mapDE("Elem Ctrl DE"), mapROI("Elem Ctrl ROI"),
      mapNROI("Elem Ctrl NROI")
{
    setupUi(this);
    z = 0;
    edge = 0;
    dmut = 0.0;
    muPlus = 0.0;
    muMinus = 0.0;
    ratio = 1.0;
    stdRatio = 1.0;
    connect(StdRatio, SIGNAL(editingFinished()), this, SLOT(newStdRatio()));
}

ElemCtrl::~ElemCtrl() = default;

ElemCtrlCond ElemCtrl::cond() const
{
    ElemCtrlCond c;
    c.eng = panelNumber(Eng->text());
    c.prePostDE = panelNumber(PrePostDE->text());
    c.thDMut = panelNumber(ThDMut->text());
    c.roiStart = panelNumber(ROIs->text());
    c.roiEnd = panelNumber(ROIe->text());
    c.noNeg = NoNeg->isChecked();
    return c;
}

Analyzed2DRes* ElemCtrl::mapOfKind(int kind)
{
    // The order here defines the kind numbers, and the patterns in nameMaps must follow it, or
    // maps would carry each other's names.
    Analyzed2DRes* maps[nMapKinds] = {&map0, &mapN, &mapMP, &mapMM, &mapDE, &mapROI, &mapNROI};
    return kind >= 0 && kind < nMapKinds ? maps[kind] : nullptr;
}

void ElemCtrl::nameMaps(const QString& elemName)
{
    const char* patterns[nMapKinds] = {"%1 Elem Ctrl 0",  "%1 Elem Ctrl N",   "%1 Elem Ctrl MP",
                                       "%1 Elem Ctrl MM", "%1 Elem Ctrl DE",  "%1 Elem Ctrl ROI",
                                       "%1 Elem Ctrl NROI"};
    for (int k = 0; k < nMapKinds; ++k)
        mapOfKind(k)->name = QString(patterns[k]).arg(elemName);
}

void ElemCtrl::setElement(int Z, const QString& symbol, const QString& edgeText)
{
    z = Z;
    edge = edgeIndexOf(edgeText);
    const QString name = QString("%1-%2").arg(symbol, edgeText);
    Name->setText(name);
    nameMaps(name);
    No->setText(QString::number(Z));
    // The table value is multiplied by 1000 for the field, so 7.112 is shown as 7112.
    Eng->setText(QString::number(1000 * edgeEnergyOf(Z, edgeText), 'g', 6));
}

void ElemCtrl::newStdRatio()
{
    stdRatio = panelNumber(StdRatio->text());
    // Writing the text back shows what was understood; setText does not emit editingFinished, so
    // the slot is not called again.
    StdRatio->setText(QString::number(stdRatio, 'g', 6));
}
