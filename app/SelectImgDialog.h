#pragma once
// The file dialog of image files: the stack pickers choose several files with it, the
// main window the dark image (through fileSelected, sent only for a single file). It
// opens in the directory given, the data directory of the time its owner was made.

#include <QFileDialog>

class SelectImgDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit SelectImgDialog(const QString& directory);
};
