#pragma once
// The file dialog of image files: the stack pickers choose several files with it, the
// main window the dark image (through fileSelected, sent only for a single file).

#include <QFileDialog>

class SelectImgDialog : public QFileDialog {
    Q_OBJECT
public:
    SelectImgDialog();
};
