/*
 * Sets up an open dialog for several existing files, with an image filter before a catch-all.
 */
#include "app/SelectImgDialog.h"

SelectImgDialog::SelectImgDialog(const QString& directory)
    : QFileDialog(nullptr, QString(), directory)
{
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({"BQWZ Files, IMG Files, Tiff Files (*.dat *.img *.tif *.tiff)",
                    "Any Files (* *.*)"});
}
