#pragma once
// One-line picker of one XAFS data file: an optional use box, the chosen name, a Select
// button with an open-file dialog and a Clear button. It only passes the name on;
// loading is the owner's business, and the owner tells the picker whether the file
// loaded, so that a file that did not load never counts as selected.

#include "widgets/LazyDialog.h"
#include "ui_XafsFileSelect.h"

#include <QFrame>
#include <QString>

class QFileDialog;

class XafsFileSelect : public QFrame, public Ui_XafsFileSelect {
    Q_OBJECT
public:
    explicit XafsFileSelect(QWidget* parent = nullptr);
    ~XafsFileSelect() override;

    // A file has been loaded by the owner (confirmed through setLoaded(true)).
    bool selected = false;
    LazyDialog<QFileDialog> fileDialog; // built when first opened or touched

signals:
    void changedUse(bool f);
    // A file was chosen or loaded by name: the owner reads it and answers setLoaded().
    void newFile(QString fname);
    // The selection was cleared: no file is selected any more.
    void cleared();

public slots:
    // Shows fname and asks the owner to read it; nothing is selected until it confirms.
    void load(QString fname);
    void fileSelected(QString fname);
    // Empties the shown name and the selection and tells the owner.
    void clear();
    void setUse(bool f);
    void showUse(bool f);
    // The owner's answer to newFile: a file that failed to load is not selected and
    // its name is not shown.
    void setLoaded(bool ok);
};
