/*
 * Sets up a file dialog for opening one existing map file; the shorter constructor passes on the
 * current dataRoot, and the owner can change the modes afterwards.
 */
#include "analysis/EShiftMapDialog.h"

#include "core/Globals.h"

EShiftMapDialog::EShiftMapDialog(const QString& title, QWidget* parent)
    : EShiftMapDialog(title, parent, dataRoot)
{
}

EShiftMapDialog::EShiftMapDialog(const QString& title, QWidget* parent, const QString& directory)
    : QFileDialog(parent, QString(), QString(), QString())
{
    setWindowTitle(title);
    setDirectory(directory);
    setNameFilters({"Energy Distribution Map File (*.emp)", "Any Files (* *.*)"});
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
}
