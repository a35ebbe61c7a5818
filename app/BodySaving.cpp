// The save dialogs and the save-options panel, and the save slots, which gather what is
// shown and selected and hand it to Saving.

#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "app/Body.h"
#include "app/SaveDataCfg.h"
#include "app/Saving.h"
#include "core/Globals.h"
#include "widgets/ColorBar.h"
#include "widgets/XafsFileSelect.h"

#include <QDir>
#include <QFileDialog>
#include <QStatusBar>

// Has to run before any of the save slots below: they use the Saving object and the options panel
// made here without checking that either exists.
void Body::setupSaveDialogs()
{
    saving = std::make_unique<Saving>();
    connect(saving.get(), &Saving::failed, this,
            [this](const QString& message) { statusBar()->showMessage(message); });

    // The start directory is captured by value, so a change of dataRoot after this setup does not
    // reach the dialogs.
    saveImgDialog.setFactory([this, dir = dataRoot] {
        QFileDialog* d = newFileDialog(dir, QFileDialog::AnyFile, QFileDialog::AcceptSave,
                                       {"Image File (*.png)", "Any Files (* *.*)"});
        connect(d, &QFileDialog::fileSelected, this, &Body::saveImage);
        return d;
    });
    connect(SaveImage, &QPushButton::clicked, this, [this] { saveImgDialog->show(); });

    saveDataDialog.setFactory([this, dir = dataRoot] {
        // Its filters follow the save options each time it is shown.
        QFileDialog* d = newFileDialog(dir, QFileDialog::AnyFile, QFileDialog::AcceptSave);
        connect(d, &QFileDialog::fileSelected, this, &Body::saveData);
        return d;
    });

    saveDataCfg = new SaveDataCfg();
    connect(SaveDataCfgB, &QPushButton::clicked, saveDataCfg, &SaveDataCfg::show);
    connect(SaveData, &QPushButton::clicked, this, &Body::showSaveDataDialog);
    connect(SaveFlatDark, &QPushButton::clicked, this, &Body::saveFlatDark);
}

// Gives the index of the first reference whose Show button is checked: with only the third of
// three checked the result is 2. A 0 can also mean that none is checked, that the list is empty or
// that there is no analyzer, so it is not proof that a row exists.
int Body::shownRefIndex() const
{
    if (!analyzer)
        return 0;
    for (int i = 0; i < analyzer->lcfRefs.size(); ++i)
        if (analyzer->lcfRefs[i]->Show->isChecked())
            return i;
    return 0;
}

void Body::saveImage(QString fname)
{
    saving->saveImage(fname, dispA->viewImage(), CBar->pixmap);
}

void Body::saveImageWNum(QString fname, QString num)
{
    saving->saveImageWNum(fname, num, dispA->viewImage(), CBar->pixmap);
}

void Body::saveAllImages(QString fname)
{
    QVector<Saving::RefRowMaps> rows;
    if (analyzer) {
        // Unused references get a row too, with a false flag, so that a row's position stays the
        // reference's index in lcfRefs.
        for (const LCFReference* r : analyzer->lcfRefs)
            rows.append({r->XFS->selected && r->XFS->Use->isChecked(), r->results});
    }
    saving->saveAllImages(fname, rows, analyzer ? analyzer->nResKinds : 0);
}

void Body::showSaveDataDialog()
{
    // The filters are replaced on every opening, before the dialog shows, because the Tiff choice
    // may have changed since the last one.
    if (saveDataCfg->SaveAsTiff->isChecked())
        saveDataDialog->setNameFilters({"Tiff File (*.tif)", "Any Files (* *.*)"});
    else
        saveDataDialog->setNameFilters({"Data File (*.dat)", "Any Files (* *.*)"});
    saveDataDialog->show();
}

void Body::saveData(QString fname)
{
    // The options are read when the file name arrives, not when the dialog opens. The map is null
    // without an analyzer.
    saving->saveData(fname, shownRefIndex(), analyzer ? analyzer->selectedRes() : nullptr,
                     saveDataCfg->options(), CBar->pixmap);
}

void Body::saveDataAsTiff(QString fname, int ext)
{
    saving->saveDataAsTiff(fname, ext, analyzer ? analyzer->selectedRes() : nullptr,
                           saveDataCfg->options());
}

void Body::saveDataAsText(QString fname, int ext)
{
    saving->saveDataAsText(fname, ext, analyzer ? analyzer->selectedRes() : nullptr,
                           saveDataCfg->options());
}

void Body::saveFlatDark()
{
    // No dialog is involved: the target is the process's working directory at the moment of the
    // click, not dataRoot.
    saving->saveFlatDark(QDir::currentPath(), imgW, imgH);
}
