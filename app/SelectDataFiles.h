#pragma once
// The strip through which the user chooses the image files of one stack: New or Add,
// the Skip and cut options, the list of loaded files with their energies, stepping
// through that list, and the stack's energy window. It only selects and lists; the
// main window loads the files and reports each one back through addFile().

#include "app/EOFSetup.h"
#include "app/SelectImgDialog.h"
#include "widgets/LazyDialog.h"
#include "ui_SelectDataFiles.h"

#include <QFrame>
#include <QStringList>

class SelectDataFiles : public QFrame, public Ui_SelectDataFiles {
    Q_OBJECT
public:
    explicit SelectDataFiles(QWidget* parent = nullptr);
    ~SelectDataFiles() override;

    LazyDialog<SelectImgDialog> fileDialog; // built when first opened or touched
    EOFSetup* eofSetup; // parentless top-level window

    // Appends fname with its energy (from the energy window, fNo being the file's
    // index in its selection) to Selected and returns that energy in eV.
    double addFile(const QString& fname, int fNo);

signals:
    void currentIndexChanged(int idx);
    void filesSelected(QStringList files, bool newFile);
    void clear();

private slots:
    void newImageSelected(int i);

public slots:
    void clearFiles();
    void prev();
    void next();
    void select(int idx);
    void setSkip(int skip);
    void setCutF(int cutF);
    void setCutL(int cutL);
    void setShowLatest(bool f);
    void setEngByName(bool f);
    void setEngByCalc(bool f);
    void setEngCalcStart(double start);
    void setEngCalcDelta(double delta);
    void setEngCalcEnd(double end);
    void setEngCalcNum(int n);
    void setEvenInEng(bool f);
    void setEvenInDeg(bool f);
    void setDispUnit(int idx);
    void setEngByNameRegExp(QString pattern);
    void setEngByNameFactor(double factor);
    void setEngByRef(QString fname);

public:
    void onDialogFilesSelected(QStringList files);
};
