#pragma once
// File dialog of energy-shift map files (".emp"), opened in the data directory. It opens
// one existing file; an owner that saves switches it to any file name and saving.

#include <QFileDialog>

class EShiftMapDialog : public QFileDialog {
    Q_OBJECT
public:
    // Opens in the data directory of this moment.
    EShiftMapDialog(const QString& title, QWidget* parent);
    // Opens in directory, for an owner that builds the dialog later than it took the
    // data directory.
    EShiftMapDialog(const QString& title, QWidget* parent, const QString& directory);
};
