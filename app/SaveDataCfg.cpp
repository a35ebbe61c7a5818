/*
 * A settings panel that keeps its state in its widgets alone: the setters change buttons and text
 * fields, and options() reads them afresh at each call. The choice between TIFF and text also
 * drives, through a signal, which of the two option groups is enabled.
 */
#include "app/SaveDataCfg.h"

#include <QButtonGroup>

SaveDataCfg::SaveDataCfg(QWidget* parent) : QFrame(parent)
{
    setupUi(this);

    // A button group is exclusive by default, so checking one button unchecks its partner;
    // options() relies on this, as it reads one button of each pair.
    auto* separators = new QButtonGroup(this);
    separators->addButton(DataCommaSeparated);
    separators->addButton(DataSpaceSeparated);
    DataCommaSeparated->setChecked(true);
    auto* layouts = new QButtonGroup(this);
    layouts->addButton(DataXYVal);
    layouts->addButton(DataValValVal);
    DataXYVal->setChecked(true);

    // The signal fires only on a change, so the initial state has to be applied by hand.
    toggledSaveAs(SaveAsTiff->isChecked());
    connect(SaveAsTiff, &QRadioButton::toggled, this, &SaveDataCfg::toggledSaveAs);
}

SaveDataOptions SaveDataCfg::options() const
{
    SaveDataOptions o;
    o.asTiff = SaveAsTiff->isChecked();
    o.fixedScale = TiffFixedScale->isChecked();
    // Text that is no number reads as 0.
    o.scaleMin = TiffScaleMin->text().toDouble();
    o.scaleMax = TiffScaleMax->text().toDouble();
    o.asAnalyzed = TiffAsAnalyzed->isChecked();
    o.commaSeparated = DataCommaSeparated->isChecked();
    o.xyValLines = DataXYVal->isChecked();
    return o;
}

void SaveDataCfg::toggledSaveAs(bool f)
{
    // Disabling only blocks input; options() still reports the values of the disabled group.
    TiffCfg->setEnabled(f);
    TextCfg->setEnabled(!f);
}

void SaveDataCfg::setSaveAsTiff()
{
    SaveAsTiff->setChecked(true);
}

void SaveDataCfg::setSaveAsText()
{
    // Since options() tests SaveAsTiff alone, this works through that button becoming unchecked.
    SaveAsTextData->setChecked(true);
}

void SaveDataCfg::setSaveTiffScaleFixed(bool f)
{
    TiffFixedScale->setChecked(f);
}

void SaveDataCfg::setSaveTiffScaleMin(double min)
{
    // Six significant digits are kept: 1234567 becomes 1.23457e+06 and is read back as 1234570.
    TiffScaleMin->setText(QString::number(min, 'g', 6));
}

void SaveDataCfg::setSaveTiffScaleMax(double max)
{
    TiffScaleMax->setText(QString::number(max, 'g', 6));
}

void SaveDataCfg::setSaveTiffAsAnalyzed(bool f)
{
    TiffAsAnalyzed->setChecked(f);
}

void SaveDataCfg::setSaveTextAsCSV()
{
    DataCommaSeparated->setChecked(true);
}

void SaveDataCfg::setSaveTextAsSSV()
{
    DataSpaceSeparated->setChecked(true);
}

void SaveDataCfg::setSaveTextAsXYVal()
{
    DataXYVal->setChecked(true);
}

void SaveDataCfg::setSaveTextAsValValVal()
{
    DataValValVal->setChecked(true);
}
