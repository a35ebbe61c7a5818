// The Analyzer's requests to its worker and its LCF side: reference rows, the LCF
// answers, and the small setters of the batch commands.

#include "analysis/AElemsConds.h"
#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "core/Globals.h"
#include "widgets/XafsView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>

void Analyzer::addNewRef()
{
    if (contAccess) {
        debugLogWithTime("Add Ref refused: a point-by-point run is in progress");
        return;
    }
    auto* row = new LCFReference();
    lcfRefs.append(row);
    const int n = lcfRefs.size();
    row->XFS->Select->setText(tr("Select Ref%1").arg(n));
    const bool use = n <= 2;
    row->XFS->setUse(use);
    row->use = use;
    static_cast<QGridLayout*>(RefBase->layout())->addWidget(row, n - 1, 0);
    resize(width(), height() + 22);
    imgSelGroup->addButton(row->Show, n - 1);
    view->others << row;
    view->allSpectra << row;
    connect(row, &LCFReference::newFileSelected, view, &XafsView::update);
    connect(row, &LCFReference::newDeltaE, this, &Analyzer::reAnalyzeSpectrum);
    // Every edit of the row that changes what a request sends of it.
    connect(row, &LCFReference::newFileSelected, this, &Analyzer::dropRunInputs);
    connect(row, &LCFReference::newDeltaE, this, &Analyzer::dropRunInputs);
    connect(row->XFS->Use, &QAbstractButton::toggled, this, &Analyzer::dropRunInputs);
    connect(row->IsVictreen, &QAbstractButton::toggled, this, &Analyzer::dropRunInputs);
}

QVector<LCFRefInput> Analyzer::lcfInputs() const
{
    QVector<LCFRefInput> refs;
    refs.reserve(lcfRefs.size());
    for (const LCFReference* row : lcfRefs) {
        LCFRefInput in;
        in.used = row->XFS->selected && row->XFS->Use->isChecked();
        in.spectrum = *row;
        refs.append(in);
    }
    return refs;
}

const Analyzer::LCFInputs& Analyzer::lcfRequestInputs()
{
    // Kept only during a run; a single request reads the panel afresh.
    if (runInputs.valid && contAccess)
        return runInputs;
    runInputs.refs = lcfInputs();
    runInputs.sE0 = LCFRange1->text().toDouble();
    runInputs.eE0 = LCFRange2->text().toDouble();
    runInputs.valid = contAccess;
    return runInputs;
}

quint64 Analyzer::analyzeSpectrum(XafsSpectrum& s)
{
    quint64 id = 0;
    // The worker leaves a spectrum without points unanswered; sent, it would only
    // stand for an answer that never comes.
    if (SelMLCFA->isChecked() && !s.points.empty()) {
        const LCFInputs& in = lcfRequestInputs();
        id = awaitedLCF = ++lastRequestId;
        emit analyzeSpectrum0(s, in.refs, MLCF->isChecked(), in.sE0, in.eE0, id);
    }
    if (SelElemA->isChecked()) {
        QVector<ElemCtrlCond> conds;
        conds.reserve(elems.size());
        for (const ElemCtrl* e : elems)
            conds.append(e->cond());
        const int mainT = mainTargetGroup ? mainTargetGroup->checkedId() : 0;
        id = awaitedElems = ++lastRequestId;
        emit analyzeSpectrumElems0(s, conds, mainT, AElemsCds->values(), id);
    }
    return id;
}

void Analyzer::analyzeAndShowSpectrum(XafsSpectrum s)
{
    aSpectrum = s;
    analyzeSpectrum(aSpectrum);
    view->setXafsSpectrum(aSpectrum);
}

void Analyzer::reAnalyzeSpectrum()
{
    // During a point-by-point run the one request in flight is the run's block; a fit
    // of the shown spectrum would take its place. The next block uses the new shift.
    if (contAccess)
        return;
    analyzeSpectrum(aSpectrum);
}

void Analyzer::noticedNewZ(double z)
{
    DispZansa->setText(QString::number(z, 'g', 6));
}

void Analyzer::showRunZ()
{
    if (!runZPending)
        return;
    runZPending = false;
    noticedNewZ(runZ);
}

void Analyzer::takeRunFit()
{
    if (!lcfFit.fittedPending)
        return;
    lcfFit.normaliseFitted();
    lcfResult = lcfFit.fitted;
}

void Analyzer::analyzeSpectrumFinished(const LCFFitResult& r)
{
    // The worker leaves the residual of a 2-D run's blocks to the record; like its
    // own signal, every answer's residual is shown, also one that is dropped below.
    if (r.continuous) {
        runZ = r.z;
        runZPending = true;
        if (!contAccess)
            showRunZ();
    }
    // Only the answer to the latest request counts: an older one would be taken by a
    // point-by-point run as the value of its current block.
    if (r.requestId != awaitedLCF)
        return;
    lcfFit = r;
    // While the run goes on, its fitted curves wait for its end; the spectrum window
    // keeps the curve it shows.
    if (!contAccess || !r.fittedPending) {
        lcfFit.normaliseFitted();
        lcfResult = lcfFit.fitted;
    }
    if (!r.continuous) {
        for (int k = 0; k < r.refIndex.size(); ++k) {
            const int i = r.refIndex[k];
            if (i < 0 || i >= lcfRefs.size() || k >= r.coefs.size() || k >= r.coefsXJump.size())
                continue;
            lcfRefs[i]->setR(r.coefs[k]);
            lcfRefs[i]->setT(r.coefsXJump[k]);
        }
    }
    if (!contAccess)
        view->update();
    emit finished();
}

void Analyzer::selectedNewRef(int)
{
    emit changedSelection();
}

int Analyzer::selectedMapType()
{
    if (SelDMut->isChecked())
        return 0;
    return SelRatio->isChecked() ? 1 : 0;
}

void Analyzer::setSelectedMapType(int n)
{
    if (n == 0)
        SelRatio->setChecked(true);
    else if (n == 1)
        SelDMut->setChecked(true);
}

void Analyzer::setLCFStd(int no, bool use, double dE, QString fname, QString isVic)
{
    if (no >= 0 && no < lcfRefs.size())
        lcfRefs[no]->setStd(use, dE, fname, isVic);
    dropRunInputs();
}

void Analyzer::setLCFMode(int f)
{
    MLCF->setChecked(f == 1);
}
