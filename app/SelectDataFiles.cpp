/*
 * Carries the user's file choice out and the loaded files back in. A selection in the dialog
 * leaves through filesSelected() with the New or Add choice; the receiver then calls addFile() for
 * a loaded file, which asks eofSetup for the energy and appends to Selected. Changes of the list's
 * index go out as currentIndexChanged() while ShowLatest is checked. The setters write into the
 * same widgets that the user edits.
 */
#include "app/SelectDataFiles.h"

#include "core/Globals.h"

#include <QButtonGroup>

SelectDataFiles::SelectDataFiles(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    // The group is exclusive by default, so checking one button clears the other and
    // onDialogFilesSelected() need read LoadNewFiles alone.
    auto* mode = new QButtonGroup();
    mode->setParent(this); // goes with the picker
    mode->addButton(LoadNewFiles);
    mode->addButton(AddFiles);
    LoadNewFiles->setChecked(true);
    // dataRoot is copied now, not when the dialog opens, so it has to be set before this widget is
    // built.
    fileDialog.setFactory([this, dir = dataRoot] {
        auto* d = new SelectImgDialog(dir);
        connect(d, &QFileDialog::filesSelected, this, &SelectDataFiles::onDialogFilesSelected);
        return d;
    });
    eofSetup = new EOFSetup(nullptr);

    connect(Selected, SIGNAL(currentIndexChanged(int)), this, SLOT(newImageSelected(int)));
    connect(Select, &QPushButton::clicked, this, [this] { fileDialog->show(); });
    // The button merely emits clear(); the list stays until clearFiles() is called.
    connect(Clear, &QPushButton::clicked, this, &SelectDataFiles::clear);
    connect(EngOfFilesSetup, &QPushButton::clicked, eofSetup, &QWidget::show);
}

SelectDataFiles::~SelectDataFiles()
{
    // Neither window is a child of this widget, so Qt would not delete them with it.
    if (SelectImgDialog* d = fileDialog.release())
        d->deleteLater();
    eofSetup->deleteLater();
}

double SelectDataFiles::addFile(const QString& fname, int fNo)
{
    const double e = eofSetup->energyOfFile(fname, fNo);
    Selected->addItem(fname, QVariant(e));
    Count->setText(QString::number(Selected->count()));
    return e;
}

void SelectDataFiles::onDialogFilesSelected(QStringList files)
{
    emit filesSelected(files, LoadNewFiles->isChecked());
}

void SelectDataFiles::newImageSelected(int i)
{
    // i is -1 when the list has just been emptied, and is passed on as such.
    if (ShowLatest->isChecked())
        emit currentIndexChanged(i);
}

void SelectDataFiles::clearFiles()
{
    Selected->clear();
    Count->setText(QString::number(Selected->count()));
}

void SelectDataFiles::prev()
{
    if (Selected->currentIndex() > 0)
        Selected->setCurrentIndex(Selected->currentIndex() - 1);
}

void SelectDataFiles::next()
{
    // An empty list has index -1 and count 0, and -1 < -1 is false, so nothing happens.
    if (Selected->currentIndex() < Selected->count() - 1)
        Selected->setCurrentIndex(Selected->currentIndex() + 1);
}

void SelectDataFiles::select(int idx)
{
    if (idx >= 0 && idx < Selected->count())
        Selected->setCurrentIndex(idx);
}

void SelectDataFiles::setSkip(int skip)
{
    Skip->setText(QString::number(skip));
}

void SelectDataFiles::setCutF(int cutF)
{
    CutFirst->setText(QString::number(cutF));
}

void SelectDataFiles::setCutL(int cutL)
{
    CutLast->setText(QString::number(cutL));
}

void SelectDataFiles::setShowLatest(bool f)
{
    ShowLatest->setChecked(f);
}

void SelectDataFiles::setEngByName(bool f)
{
    eofSetup->FromFileName->setChecked(f);
}

void SelectDataFiles::setEngByCalc(bool f)
{
    eofSetup->FromFileNum->setChecked(f);
}

void SelectDataFiles::setEngCalcStart(double start)
{
    // Six significant digits survive: 8979.1234 becomes 8979.12. Setting the text is no user edit,
    // so newStart() is called to have the value taken up.
    eofSetup->Start->setText(QString::number(start, 'g', 6));
    eofSetup->newStart();
}

void SelectDataFiles::setEngCalcDelta(double delta)
{
    eofSetup->Delta->setText(QString::number(delta, 'g', 6));
    eofSetup->newStart();
}

void SelectDataFiles::setEngCalcEnd(double end)
{
    eofSetup->End->setText(QString::number(end, 'g', 6));
    eofSetup->newEnd();
}

void SelectDataFiles::setEngCalcNum(int n)
{
    eofSetup->NumOfPoints->setText(QString::number(n));
    // NumOfPoints and End share newEnd(), as Delta and Start share newStart().
    eofSetup->newEnd();
}

void SelectDataFiles::setEvenInEng(bool f)
{
    eofSetup->EvenInEnergy->setChecked(f);
}

void SelectDataFiles::setEvenInDeg(bool f)
{
    eofSetup->EvenInAngle->setChecked(f);
}

void SelectDataFiles::setDispUnit(int idx)
{
    if (idx >= 0 && idx < eofSetup->DisplayUnit->count())
        eofSetup->DisplayUnit->setCurrentIndex(idx);
}

void SelectDataFiles::setEngByNameRegExp(QString pattern)
{
    eofSetup->Pattern->setText(pattern);
}

void SelectDataFiles::setEngByNameFactor(double factor)
{
    eofSetup->Factor->setText(QString::number(factor, 'g', 6));
}

void SelectDataFiles::setEngByRef(QString fname)
{
    eofSetup->FromRefFile->setChecked(!fname.isEmpty());
    // The energy window shows a reference path only with the energies read from it.
    if (fname.isEmpty())
        eofSetup->clearRefFile();
    else
        eofSetup->refFileSelected(fname);
}
