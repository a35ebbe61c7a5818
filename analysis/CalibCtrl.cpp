/*
 * Keeps the calibration standard and turns the window's controls into values and signals for its
 * owner. A file chosen in the picker reaches newFile, which loads and normalises it, stores it in
 * std, writes its E0 into the edge field and only then announces it. Calibrating, clearing,
 * loading and saving the map are merely passed on as signals. std is either null or a spectrum
 * already analysed, and dropStd brings it back to null.
 */
#include "analysis/CalibCtrl.h"

#include "analysis/EShiftMapDialog.h"
#include "core/Globals.h"
#include "core/XafsSpectrum.h"

namespace {
struct Crystal {
    const char* name;
    double d; // lattice spacing in Angstrom
};
// A third-order reflection has a third of the first-order spacing: 3.1355316 / 3 = 1.0451772 for
// silicon.
const Crystal crystals[] = {
    {"Si(111)", 3.1355316}, {"Si(311)", 1.637478},  {"Si(333)", 1.0451772},
    {"Ge(111)", 3.2663822}, {"Ge(333)", 1.0887941},
};
} // namespace

CalibCtrl::CalibCtrl(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    for (const Crystal& c : crystals)
        SelCrystal->addItem(c.name, c.d);

    loadMapDialog.setFactory([this, dir = dataRoot] {
        auto* d = new EShiftMapDialog(QString(), nullptr, dir);
        connect(d, SIGNAL(fileSelected(const QString&)), this, SIGNAL(loadEMap(const QString&)));
        return d;
    });
    connect(LoadMap, &QPushButton::clicked, this, [this] { loadMapDialog->show(); });

    saveMapDialog.setFactory([this, dir = dataRoot] {
        auto* d = new EShiftMapDialog(QString(), nullptr, dir);
        // The dialog starts out accepting existing files only, which would rule out saving under a
        // new name.
        d->setFileMode(QFileDialog::AnyFile);
        d->setAcceptMode(QFileDialog::AcceptSave);
        connect(d, SIGNAL(fileSelected(const QString&)), this, SIGNAL(saveEMap(const QString&)));
        return d;
    });
    connect(SaveMap, &QPushButton::clicked, this, [this] { saveMapDialog->show(); });

    SelectStd->Select->setText(tr("Select Std."));

    connect(SelectStd, SIGNAL(newFile(const QString&)), this, SLOT(newFile(const QString&)));
    // The picker's Clear forgets the file, so the window forgets the standard with it.
    connect(SelectStd, &XafsFileSelect::cleared, this, &CalibCtrl::dropStd);
    connect(ExecCalib, SIGNAL(clicked()), this, SIGNAL(execCalibration()));
    connect(StdBGVictreen, SIGNAL(toggled(bool)), this, SLOT(stdBGToggled(bool)));
    connect(ClearMap, &QPushButton::clicked, this, &CalibCtrl::clearMap);
}

// The dialogs are built without a parent widget, so Qt's deletion of child widgets does not reach
// them.
CalibCtrl::~CalibCtrl()
{
    delete std;
    loadMapDialog.reset();
    saveMapDialog.reset();
}

double CalibCtrl::crystalSpacing() const
{
    return SelCrystal->currentData().toDouble();
}

double CalibCtrl::edgeEnergy() const
{
    return EdgeEeV->text().toDouble();
}

void CalibCtrl::newFile(const QString& fname)
{
    // The old standard goes first, so a failed load cannot leave it in use under the new file's
    // name.
    dropStd();
    auto* s = new XafsSpectrum;
    if (!s->load(fname)) {
        delete s;
        SelectStd->setLoaded(false);
        return;
    }
    s->useVictoreen = StdBGVictreen->isChecked();
    s->analyze(s->useVictoreen);
    std = s;
    SelectStd->setLoaded(true);
    // Six significant digits: an E0 of 12345.678 is shown, and later read by edgeEnergy, as
    // 12345.7.
    EdgeEeV->setText(QString::number(std->E0, 'g', 6));
    emit newStdFileLoaded();
}

void CalibCtrl::stdBGToggled(bool)
{
    // Without a standard nothing is lost, since newFile reads the checkbox itself.
    if (!std)
        return;
    std->useVictoreen = StdBGVictreen->isChecked();
    std->analyze(std->useVictoreen);
}

void CalibCtrl::loadStd(const QString& fname)
{
    SelectStd->load(fname);
}

void CalibCtrl::setEdgeEV(const QString& eV)
{
    EdgeEeV->setText(eV);
}

void CalibCtrl::dropStd()
{
    delete std;
    std = nullptr;
}
