/*
 * Gives an image its energy by one of three rules chosen in the form: a number in the file's name,
 * a list of angles read from a reference file, or the image's index on an even grid of energies or
 * angles. energyOfFile picks the rule at each call and reads the form's fields afresh. Editing a
 * grid field recalculates End or Delta, so that End stays Start plus the number of points times
 * Delta. A reference file is turned into energies once, when it is selected, and replaces the list
 * in force only if it yields an entry.
 */
#include "app/EOFSetup.h"

#include "core/Globals.h"
#include "core/Monochromator.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {

// Six significant digits: 8979.1234 becomes 8979.12, and later calculations read that rounded text
// back from the field.
QString numText(double v)
{
    return QString::number(v, 'g', 6);
}

// The first entry is the pattern set at start-up; its (\d|) makes a fifth leading digit optional.
const char* const presetPatterns[] = {
    R"((\d|)\d\d\d\d_\d\d\d\d)", R"(\d\d\d\d_\d\d\d\d)", R"(\d\d\d\d_\d\d)",
    R"(\d\d\d\d_\d\deV)",        R"(\d\d\d\d\.\d\d\d\d)", R"(\d\d\d\d\.\d\d)",
    R"(\d\d\d\d\.\d\deV)",       R"(\d\d_\d\d\d\d\d\dKeV)", R"(\d_\d\d\d\d\d\dKeV)",
};

} // namespace

EOFSetup::EOFSetup(QWidget* parent) : QFrame(parent)
{
    units.d = kDefaultSpacingAngstrom;
    setupUi(this);

    // Each group is exclusive by itself, so choosing a source leaves the spacing choice alone.
    auto* sources = new QButtonGroup(this);
    sources->addButton(FromFileName);
    sources->addButton(FromFileNum);
    sources->addButton(FromRefFile);
    FromFileName->setChecked(true);
    auto* evenIn = new QButtonGroup(this);
    evenIn->addButton(EvenInEnergy);
    evenIn->addButton(EvenInAngle);
    EvenInAngle->setChecked(true);

    // Done before the signals are connected: the first item added to an empty combo box becomes
    // current at once and would already call newPatternSelected.
    for (const char* p : presetPatterns)
        PatternList->addItem(QString::fromLatin1(p));
    Pattern->setText(QString::fromLatin1(presetPatterns[0]));
    newPattern();

    connect(Start, SIGNAL(editingFinished()), this, SLOT(newStart()));
    connect(Delta, SIGNAL(editingFinished()), this, SLOT(newDelta()));
    connect(End, SIGNAL(editingFinished()), this, SLOT(newEnd()));
    connect(NumOfPoints, SIGNAL(editingFinished()), this, SLOT(newNumOfPoints()));
    connect(Pattern, SIGNAL(editingFinished()), this, SLOT(newPattern()));
    connect(PatternList, SIGNAL(currentIndexChanged(const QString&)), this,
            SLOT(newPatternSelected(QString)));
    refFileDialog.setFactory([this, dir = dataRoot] {
        QFileDialog* d = newFileDialog(dir, QFileDialog::AnyFile, QFileDialog::AcceptOpen,
                                       {"XAFS Data File (*.dat)", "Any Files (* *.*)"});
        connect(d, SIGNAL(fileSelected(const QString&)), this, SLOT(refFileSelected(QString)));
        return d;
    });
    connect(SelRefFile, &QPushButton::clicked, this, [this] { refFileDialog->show(); });
}

EOFSetup::~EOFSetup() = default;

// Bragg's law solved for the angle, in degrees. An energy of 0, or one too low for the spacing
// units.d, would need a sine above 1 and gives -1.
double EOFSetup::angleOf(double E) const
{
    const double s = kHcEVAngstrom / (E * 2 * units.d);
    if (std::fabs(s) > 1)
        return -1;
    return std::asin(s) * 180 / kPiRadPer180Deg;
}

// Inverse of angleOf. At 30 degrees the sine is 0.5, so the energy is kHcEVAngstrom / units.d.
double EOFSetup::energyOf(double theta) const
{
    return kHcEVAngstrom / (2 * units.d * std::sin(theta * kPiRadPer180Deg / 180));
}

double EOFSetup::energyOfFile(const QString& fname, int i)
{
    if (FromFileName->isChecked())
        return energyFromFileName(fname, i);
    if (FromRefFile->isChecked())
        return energyFromRefFile(i);
    return energyFromFileNo(i);
}

int EOFSetup::numOfPoints()
{
    const int n = NumOfPoints->text().toInt(nullptr, 10);
    if (n > 0) {
        lastNumOfPoints = n;
        return n;
    }
    // A rule of no steps divides by zero; the last usable count stays in force.
    qDebug() << "Number of points must be above 0:" << NumOfPoints->text() << "; keeping"
             << lastNumOfPoints;
    // setText does not emit editingFinished, so correcting the field starts no further slot.
    NumOfPoints->setText(QString::number(lastNumOfPoints));
    return lastNumOfPoints;
}

// Start 8, Delta 0.5 and 4 points give End 10: End lies one step past the last image, index 3 at
// 9.5.
void EOFSetup::newStart()
{
    const double s = Start->text().toDouble();
    const double d = Delta->text().toDouble();
    End->setText(numText(s + numOfPoints() * d));
}

void EOFSetup::newDelta()
{
    newStart();
}

void EOFSetup::newEnd()
{
    const double s = Start->text().toDouble();
    const double e = End->text().toDouble();
    Delta->setText(numText((e - s) / numOfPoints()));
}

// Start and End stay and Delta gives way: from 8 to 10, going from 4 to 5 points turns 0.5 into
// 0.4.
void EOFSetup::newNumOfPoints()
{
    newEnd();
}

double EOFSetup::energyFromFileNo(int i)
{
    const double s = Start->text().toDouble();
    const double e = End->text().toDouble();
    const double d = Delta->text().toDouble();
    const QString unit = DisplayUnit->currentText();
    // In degrees the steps are even in angle whatever the spacing choice, and End plays no part.
    if (unit == "deg")
        return energyOf(s + i * d);
    const double scale = unit == "keV" ? 1000.0 : 1.0;
    if (EvenInEnergy->isChecked())
        return (s + i * d) * scale;
    // Start and End are converted to angles and the range between them is cut into n steps; Delta
    // is not used. Index 0 gives Start again, and index n would give End.
    const int n = numOfPoints();
    const double ts = angleOf(s * scale);
    const double te = angleOf(e * scale);
    return energyOf(ts + (te - ts) / n * i);
}

// With the pattern \d_\d\d\d\d\d\dKeV, "8_979000KeV" becomes 8.979000 and, times the factor 1000,
// 8979. A name without a match starts from the index i instead.
double EOFSetup::energyFromFileName(const QString& fname, int i)
{
    // Only the file's own name: a folder named like a pattern ("2023_0815") would
    // otherwise give every file of it the same energy.
    const QString name = QFileInfo(fname).fileName();
    const QRegularExpressionMatch m = QRegularExpression(Pattern->text()).match(name);
    double v = i;
    if (m.hasMatch()) {
        QString t = m.captured(0).toUpper();
        t.replace("_", ".");
        // KEV goes first: removing EV from it would leave a K, and the text would no longer
        // convert.
        t.remove("KEV");
        t.remove("EV");
        v = t.toDouble();
    }
    const double f = Factor->text().toDouble();
    if (f > 0)
        v *= f;
    return v;
}

// Overwrites Factor, also one typed by hand. Selecting the list entry can call newPatternSelected
// and so this method again; that second pass finds the entry already current, which emits nothing,
// and the recursion ends.
void EOFSetup::newPattern()
{
    const QString p = Pattern->text();
    Factor->setText(p.toUpper().contains("KEV") ? "1000" : "1");
    for (int k = 0; k < PatternList->count(); ++k) {
        if (PatternList->itemText(k) == p) {
            PatternList->setCurrentIndex(k);
            return;
        }
    }
    PatternList->addItem(p);
    PatternList->setCurrentIndex(PatternList->count() - 1);
}

void EOFSetup::newPatternSelected(QString pattern)
{
    Pattern->setText(pattern);
    newPattern();
}

// Indices past either end take the nearest entry: with 3 energies, index 5 gets the third.
double EOFSetup::energyFromRefFile(int i)
{
    const int n = refEnergies.size();
    if (n == 0)
        return 8000 + i;
    if (i < 0)
        return refEnergies.first();
    if (i >= n)
        return refEnergies.last();
    return refEnergies[i];
}

// The list and refEnergiesFile change together, since keepEarlierList reports that name as the
// source of the energies in force.
void EOFSetup::clearRefFile()
{
    refEnergies.clear();
    refEnergiesFile.clear();
    RefFilePath->clear();
}

void EOFSetup::keepEarlierList(const QString& fname, const QString& why)
{
    // The caller may have written the new name already (the picker's setter and the
    // batch command do): the path shown goes back to the list that stays in force.
    RefFilePath->setText(refEnergiesFile);
    if (refEnergiesFile.isEmpty())
        qDebug().noquote() << QString("Ref file %1 not taken: %2; no reference energies are in force")
                                  .arg(fname, why);
    else
        qDebug().noquote() << QString("Ref file %1 not taken: %2; the %3 energies of %4 stay in force")
                                  .arg(fname, why)
                                  .arg(refEnergies.size())
                                  .arg(refEnergiesFile);
}

void EOFSetup::refFileSelected(QString fname)
{
    QFile f(fname);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open ref file" << fname;
        keepEarlierList(fname, f.errorString());
        return;
    }
    // The readers clear refEnergies before they fill it, so the copy is what a failed read is
    // undone from.
    const QVector<double> oldEnergies = refEnergies;
    QTextStream in(&f);
    readingFile = fname;
    readingLine = 1;
    const QStringList first = in.readLine().simplified().split(' ');
    if (first.value(0) == "9809")
        readRef9809(in);
    else
        readRefEnergies(in, "", 0);
    // Status and error text are taken before close, which can reset them.
    const bool readFailed = in.status() != QTextStream::Ok || f.error() != QFileDevice::NoError;
    const QString error = f.errorString();
    f.close();
    readingFile.clear();
    if (readFailed || refEnergies.isEmpty()) {
        // A file that does not read as a list of angles must not replace a good list
        // by nothing (every file would silently get 8000 + its index).
        refEnergies = oldEnergies;
        keepEarlierList(fname, readFailed ? QString("reading failed (%1)").arg(error)
                                          : QString("it holds no energy entries"));
        return;
    }
    refEnergiesFile = fname;
    RefFilePath->setText(fname);
}

void EOFSetup::readRef9809(QTextStream& in)
{
    refEnergies.clear();
    readRefEnergies(in, "Offset", 1);
}

// Appends one energy per accepted line, taken from the field at column, counted from 0. With a
// key, lines up to and including the first that starts with it are skipped.
void EOFSetup::readRefEnergies(QTextStream& in, const QString& key, int column)
{
    qDebug() << "reading simple";
    refEnergies.clear();
    bool reading = key.isEmpty();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++readingLine;
        const QString simple = line.simplified();
        if (!reading) {
            reading = simple.startsWith(key);
            continue;
        }
        if (line.startsWith('#'))
            continue;
        const QStringList fields = simple.split(' ', Qt::SkipEmptyParts);
        if (fields.size() <= column)
            continue;
        bool ok = false;
        const double theta = fields[column].toDouble(&ok);
        if (!ok) // a heading or a stray word is no angle
            continue;
        const double E = energyOf(theta);
        if (!std::isfinite(theta) || !std::isfinite(E)) {
            // An angle of 0, or one that is not a number, would put an infinite or
            // undefined energy on an image.
            qDebug().noquote() << QString("Ref file %1 line %2: angle %3 gives no energy; entry refused")
                                      .arg(readingFile)
                                      .arg(readingLine)
                                      .arg(fields[column]);
            continue;
        }
        // Skipped lines take no index, so image i gets the i-th accepted entry. The energy is
        // fixed here with the present units.d.
        refEnergies.append(E);
    }
}
