#include "analysis/EShiftMapDialog.h"

#include "core/Globals.h"

EShiftMapDialog::EShiftMapDialog(const QString& title, QWidget* parent)
    : QFileDialog(parent, QString(), QString(), QString())
{
    setWindowTitle(title);
    setDirectory(dataRoot);
    setNameFilters({"Energy Distribution Map File (*.emp)", "Any Files (* *.*)"});
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
}
