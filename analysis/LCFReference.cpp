#include "analysis/LCFReference.h"

#include "analysis/PanelText.h"
#include "core/Analyzed2DRes.h"

LCFReference::LCFReference(QWidget* parent) : QFrame(parent), XafsSpectrum()
{
    setupUi(this);
    results << new Analyzed2DRes("LCF Ref 1") << new Analyzed2DRes("LCF Ref 2");
    XFS->showUse(true);
    shiftOn = true;
    editedDeltaE();
    ratio = 0.0;

    connect(XFS, &XafsFileSelect::newFile, this, &LCFReference::newFile);
    connect(XFS, &XafsFileSelect::changedUse, this, &LCFReference::changedUse);
    // A cleared picker has no file any more; the row forgets the spectrum with it, so
    // that it is neither fitted nor drawn.
    connect(XFS, &XafsFileSelect::cleared, this, [this] {
        dropSpectrum();
        emit newFileSelected();
    });
    connect(DeltaE, &QLineEdit::editingFinished, this, &LCFReference::editedDeltaE);
    connect(IsVictreen, &QCheckBox::toggled, this, &LCFReference::toggledIsVictreen);
}

LCFReference::~LCFReference()
{
    qDeleteAll(results);
}

void LCFReference::setR(double r)
{
    ratio = r;
    R->setText(QString::asprintf("%5.2f", r * 100));
}

void LCFReference::setT(double v)
{
    T->setText(QString::number(v, 'g', 6));
}

// The fits read a reference's curves at the sample's energy plus the row's shift, so the
// curves must lie at the measured energies: they are always made with the shift out of
// force. The shift then acts exactly once, whether DeltaE was edited before or after the
// file was loaded or the background model changed.
void LCFReference::normalize()
{
    const bool on = shiftOn;
    shiftOn = false;
    useVictoreen = IsVictreen->isChecked();
    analyze(useVictoreen);
    shiftOn = on;
}

void LCFReference::dropSpectrum()
{
    XafsSpectrum empty;
    empty.use = use;
    empty.shiftOn = shiftOn;
    empty.shift = shift;
    empty.dE = dE;
    empty.useVictoreen = useVictoreen;
    static_cast<XafsSpectrum&>(*this) = empty;
}

void LCFReference::newFile(QString fname)
{
    // A file that does not read leaves no spectrum behind: the row shows no file and
    // takes no part, instead of fitting with the spectrum loaded before.
    const bool ok = load(fname);
    if (!ok)
        dropSpectrum();
    XFS->setLoaded(ok);
    normalize();
    if (ok) {
        DMut->setText(QString::number(dMut, 'g', 6));
        MidE->setText(QString::number(E0, 'g', 6));
    }
    emit newFileSelected();
}

void LCFReference::changedUse(bool f)
{
    use = f;
}

void LCFReference::editedDeltaE()
{
    const double d = panelNumber(DeltaE->text());
    dE = d;
    shift = d;
    emit newDeltaE();
}

void LCFReference::toggledIsVictreen(bool)
{
    normalize();
}

void LCFReference::setStd(bool use_, double dE_, QString fname, QString isVic)
{
    const bool vic = isVic.isEmpty() || isVic.toUpper() == "VIC" || isVic.toInt() > 0;
    IsVictreen->setChecked(vic);
    XFS->load(fname);
    XFS->setUse(use_);
    use = use_;
    const double d = std::isfinite(dE_) ? dE_ : 0.0;
    shift = d;
    dE = d;
    DeltaE->setText(QString::number(d, 'g', 6));
}
