#include "app/SelectImgDialog.h"

#include "core/Globals.h"

SelectImgDialog::SelectImgDialog() : QFileDialog(nullptr, QString(), dataRoot)
{
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({"BQWZ Files, IMG Files, Tiff Files (*.dat *.img *.tif *.tiff)",
                    "Any Files (* *.*)"});
}
