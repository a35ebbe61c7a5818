#include "widgets/XafsFileSelect.h"

#include "core/Globals.h"

#include <QFileDialog>

XafsFileSelect::XafsFileSelect(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    Use->setChecked(true);
    Use->hide();

    fileDialog = new QFileDialog();
    fileDialog->setDirectory(dataRoot);
    fileDialog->setFileMode(QFileDialog::ExistingFile);
    fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog->setNameFilters({"XAFS Data File (*.dat)", "Any Files (* *.*)"});

    connect(Select, &QPushButton::clicked, fileDialog, &QFileDialog::show);
    connect(fileDialog, &QFileDialog::fileSelected, this, &XafsFileSelect::fileSelected);
    connect(Clear, &QPushButton::clicked, this, &XafsFileSelect::clear);
    connect(Use, &QCheckBox::toggled, this, &XafsFileSelect::changedUse);
}

XafsFileSelect::~XafsFileSelect()
{
    delete fileDialog;
}

void XafsFileSelect::load(QString fname)
{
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
