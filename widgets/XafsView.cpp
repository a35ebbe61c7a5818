#include "widgets/XafsView.h"

#include "core/Globals.h"

#include <QDebug>
#include <QFileDialog>

XafsView::XafsView(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    markerEnergy = -1.0;
    allSpectra << &target << &stdSpectrum;
    Xafs->zoomEnabled = false; // the window zooms in x itself
    Xafs->panEnabled = false;
    connect(Xafs, &DispA::drawImage1, this, &XafsView::draw);

    fileDialog.setFactory([this, dir = dataRoot] {
        QFileDialog* d = newFileDialog(dir, QFileDialog::AnyFile, QFileDialog::AcceptSave,
                                       {"Data File (*.dat)", "Any Files (* *.*)"});
        connect(d, &QFileDialog::fileSelected, this, &XafsView::saveData);
        return d;
    });
    connect(Save, &QPushButton::clicked, this, [this] { fileDialog->show(); });

    xafsMouse = &Xafs->mouse;
    connect(Xafs, &DispA::mouseMoved0, this, &XafsView::onMouseMoved);
    connect(Xafs, &DispA::wheelMoved0, this, &XafsView::onWheelMoved);
    connect(ResetXScale, &QPushButton::clicked, this, &XafsView::resetXScale);
}

XafsView::~XafsView() = default;

double XafsView::setXafsSpectrum(const XafsSpectrum& s)
{
    target = s;
    // A spectrum without points has no extent to take: the ranges stay as they were.
    if (autoXRange && !target.dnpb.points.empty()) {
        const double shift = target.dnpb.appliedShift();
        dispXMin = fullXMin = target.dnpb.min.x - shift;
        dispXMax = fullXMax = target.dnpb.max.x - shift;
    }
    Xafs->update();
    emit updated();
    return stdSpectrum.points.empty() ? 0.0 : target.E0 - stdSpectrum.E0;
}

void XafsView::setRawSpectrum(const Spectrum& s)
{
    rawSpectrum = s;
    Xafs->update();
    emit updated();
}

void XafsView::mapTargetArea()
{
    coord.setScreenArea(0, Xafs->height(), Xafs->width(), 0);
    coord.applyMargins();
    double xLo = dispXMin, xHi = dispXMax;
    ChCoord::widenRange(xLo, xHi);
    double yLo, yHi;
    plotYRange(Normalized->isChecked() ? target.dnpb : target, yLo, yHi);
    coord.setRealArea(xLo, yLo, xHi, yHi);
}

void XafsView::onMouseMoved()
{
    if (target.points.empty())
        return;
    mapTargetArea();
    const QPoint m = xafsMouse->curPos;
    const double x = coord.s2rx(m.x()), y = coord.s2ry(m.y());
    XVal->setText(QString("%1").arg(x, 0, 'f', 1));
    YVal->setText(QString("%1").arg(y, 0, 'f', 3));

    // The point nearest to the mouse among the energies the target is drawn at: its raw
    // energies less the shift, and less the energy correction while that is shown.
    const double probe = x + target.appliedShift() + (ECorrect->isChecked() ? target.dE : 0.0);
    const int n = target.count();
    const SpectrumPoint* pts = target.points.constData();
    int index = n - 1;
    for (int i = 0; i < n - 1; ++i) {
        if ((pts[i].x + pts[i + 1].x) / 2 > probe) {
            index = i;
            break;
        }
    }
    Position->setText(QString::number(index));

    // The raw views plot against the point number: a drag there must not move the
    // hidden energy range.
    if (!ShowRaw->isChecked() && xafsMouse->isPressed
        && MouseC::buttonCode(xafsMouse->pressButton, xafsMouse->pressModifiers) == 0) {
        // The curve follows the mouse.
        const double d = coord.s2rx(xafsMouse->prevPos.x()) - coord.s2rx(m.x());
        dispXMin += d;
        dispXMax += d;
        emit updated();
    }
}

void XafsView::onWheelMoved()
{
    // In the raw views the mapping of the last paint is by point number and frequency
    // index: zooming the energy range about such a value would empty the energy views.
    if (target.points.empty() || ShowRaw->isChecked())
        return;
    // The real x range is the one of the last paint or move.
    coord.setScreenArea(0, Xafs->height(), Xafs->width(), 0);
    coord.applyMargins();
    const QPoint m = xafsMouse->curPos;
    const double x0 = coord.s2rx(m.x());
    const double z = xafsMouse->zoomFactor;
    dispXMin = (dispXMin - x0) * z + x0;
    dispXMax = (dispXMax - x0) * z + x0;
    double xLo = dispXMin, xHi = dispXMax;
    ChCoord::widenRange(xLo, xHi);
    coord.setRealX(xLo, xHi);
    XVal->setText(QString::number(coord.s2rx(m.x()), 'g', 6));
    YVal->setText(QString::number(coord.s2ry(m.y()), 'g', 6));
    Xafs->update();
    emit updated();
}

void XafsView::resetXScale()
{
    dispXMin = fullXMin;
    dispXMax = fullXMax;
    Xafs->update();
    emit updated();
}

void XafsView::update()
{
    Xafs->update();
    emit updated();
}

void XafsView::saveData(QString fname)
{
    // An empty name would write "-T.dat" and its companions into the working directory.
    if (fname.isEmpty()) {
        qDebug() << "Spectra not saved: no file name given";
        return;
    }
    auto save = [&](const XafsSpectrum& s, const QString& tag, bool correctE) {
        const QString name = withDefaultSuffix(insertNameTag(fname, tag), "dat");
        if (!s.save(name, correctE))
            qDebug().noquote() << "Cannot write spectrum file" << name;
    };
    save(target, "T", true);
    save(stdSpectrum, "std", false);
    for (int i = 0; i < others.size(); ++i)
        save(*others[i], QString("other%1").arg(i), false);
}

void XafsView::setNormalize(bool f)
{
    Normalized->setChecked(f);
}

void XafsView::setEnergyCorrection(bool f)
{
    ECorrect->setChecked(f);
}
