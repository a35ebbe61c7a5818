/*
 * Lets the user pick a data file and tracks whether it was loaded. A choice in the dialog passes
 * through load(), which shows the name and emits newFile; setLoaded() then records the outcome and
 * removes the name on failure.
 */
#include "widgets/XafsFileSelect.h"

#include "core/Globals.h"

#include <QFileDialog>

XafsFileSelect::XafsFileSelect(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    // Set before toggled is connected below, so construction emits no changedUse.
    Use->setChecked(true);
    Use->hide();

    // The start directory is copied now; later changes to dataRoot do not reach the dialog.
    fileDialog.setFactory([this, dir = dataRoot] {
        QFileDialog* d = newFileDialog(dir, QFileDialog::ExistingFile, QFileDialog::AcceptOpen,
                                       {"XAFS Data File (*.dat)", "Any Files (* *.*)"});
        connect(d, &QFileDialog::fileSelected, this, &XafsFileSelect::fileSelected);
        return d;
    });

    connect(Select, &QPushButton::clicked, this, [this] { fileDialog->show(); });
    connect(Clear, &QPushButton::clicked, this, &XafsFileSelect::clear);
    connect(Use, &QCheckBox::toggled, this, &XafsFileSelect::changedUse);
}

XafsFileSelect::~XafsFileSelect() = default;

void XafsFileSelect::load(QString fname)
{
    // Cleared before newFile, so a slot calling setLoaded() during the signal has the last word.
    selected = false;
    Selected->setText(fname);
    emit newFile(fname);
}

void XafsFileSelect::fileSelected(QString fname)
{
    load(fname);
}

void XafsFileSelect::clear()
{
    Selected->clear();
    selected = false;
    emit cleared();
}

void XafsFileSelect::setUse(bool f)
{
    Use->setChecked(f);
}

void XafsFileSelect::showUse(bool f)
{
    Use->setVisible(f);
}

void XafsFileSelect::setLoaded(bool ok)
{
    selected = ok;
    if (!ok)
        Selected->clear();
}
