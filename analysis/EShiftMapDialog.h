#pragma once
// File dialog of energy-shift map files (".emp"), opened in the data directory. It opens
// one existing file; an owner that saves switches it to any file name and saving.

#include <QFileDialog>

class EShiftMapDialog : public QFileDialog {
    Q_OBJECT
public:
    EShiftMapDialog(const QString& title, QWidget* parent);
};
