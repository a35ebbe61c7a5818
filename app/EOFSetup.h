#pragma once
// The energy window of one image stack: tells the stack's picker the X-ray energy of
// each file that loads, taken from a number in the file name, from a start/step rule
// over the file's index (even in energy or in monochromator angle, in eV, keV or
// degrees), or from a list of monochromator angles read from a reference scan file.

#include "widgets/LazyDialog.h"
#include "widgets/Units.h"
#include "ui_EOFSetup.h"

#include <QFileDialog>
#include <QFrame>
#include <QVector>

class QTextStream;

class EOFSetup : public QFrame, public Ui_EngOfFilesSetup {
    Q_OBJECT
public:
    explicit EOFSetup(QWidget* parent = nullptr);
    ~EOFSetup() override;

    Units units;                 // crystal spacing of every angle-energy conversion here
    QVector<double> refEnergies; // eV, from the last reference file, in file order
    LazyDialog<QFileDialog> refFileDialog; // built when first opened or touched

    // Energy in eV of file fname at index i of its selection, by the checked source.
    double energyOfFile(const QString& fname, int i);

    // Monochromator angle (degrees) of energy E (eV), -1 when the crystal cannot reach E.
    double angleOf(double E) const;
    // Energy (eV) of a monochromator angle in degrees.
    double energyOf(double theta) const;
    // No reference list in force: the list and the path shown are emptied together.
    void clearRefFile();

public slots:
    void newStart();
    void newDelta();
    void newEnd();
    void newNumOfPoints();
    void newPattern();
    void newPatternSelected(QString pattern);
    void refFileSelected(QString fname);

private:
    double energyFromFileName(const QString& fname, int i);
    double energyFromFileNo(int i);
    double energyFromRefFile(int i);
    void readRefEnergies(QTextStream& in, const QString& key, int column);
    void readRef9809(QTextStream& in);
    // The path shown goes back to the file of the list in force, with a debug line
    // saying why the file fname was not taken.
    void keepEarlierList(const QString& fname, const QString& why);

    // The file the energies of refEnergies came from; RefFilePath shows it whenever a
    // reference file has been chosen, so the path and the list always belong together.
    QString refEnergiesFile;
    // While a reference file is read: its name and the number of its last line read,
    // for the messages about entries that are refused.
    QString readingFile;
    int readingLine = 0;

    // The number of steps of the index rule: the field when it holds a count above 0,
    // otherwise the last count that did (the field is put back to it).
    int numOfPoints();
    int lastNumOfPoints = 1000;
};
