#include "app/AreaRuns.h"

#include "analysis/Analyzer.h"
#include "analysis/ElemCtrl.h"
#include "analysis/LCFReference.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"

#include <QCheckBox>
#include <QDebug>
#include <QRadioButton>

#include <algorithm>
#include <utility>

AreaRuns::AreaRuns(Analyzer& analyzer, State state, Source source, QObject* parent)
    : QObject(parent), an(analyzer), st(state), src(std::move(source))
{
}

bool AreaRuns::startLCF(Origin origin)
{
    return start(Kind::LCF, origin);
}

bool AreaRuns::startElems(Origin origin)
{
    return start(Kind::Elems, origin);
}

void AreaRuns::stopLCF()
{
    stop(true);
}

void AreaRuns::stopElems()
{
    stop(false);
}

bool AreaRuns::inMode(Kind k) const
{
    return k == Kind::LCF ? an.SelMLCFA->isChecked() : an.SelElemA->isChecked();
}

QString AreaRuns::modeName(Kind k) const
{
    return (k == Kind::LCF ? an.SelMLCFA : an.SelElemA)->text();
}

void AreaRuns::setFlags(bool on)
{
    st.analyzing2D = on;
    an.setContAccess(on);
}

void AreaRuns::setProgress(double perCent)
{
    if (kind_ == Kind::LCF)
        an.setProgress(perCent);
    else
        an.setElemsProgress(perCent);
}

bool AreaRuns::start(Kind k, Origin origin)
{
    if (running()) {
        stop(k == Kind::LCF);
        return false;
    }
    AnalyzeCond area;
    if (!src.area(area))
        return false;
    // In another mode the Analyzer would send another kind of request, or none, and the
    // run would wait for an answer that never comes.
    if (!inMode(k)) {
        const QString what = k == Kind::LCF ? tr("LCF run") : tr("Element run");
        const QString text =
            tr("%1 not started: the Analyzer is not in \"%2\" mode.").arg(what, modeName(k));
        qDebug().noquote() << text;
        emit message(text);
        return false;
    }

    kind_ = k;
    origin_ = origin;
    setFlags(true);
    setProgress(0);
    cond() = area;
    if (k == Kind::LCF) {
        debugLogWithTime("2da 1:");
        resetLCFMaps();
        debugLogWithTime("2da 2:");
    } else {
        resetElemMaps();
    }

    // The first block is taken as it is when its centre lies inside the image; the
    // walk of the blocks ahead starts just before it.
    ready_.clear();
    readyHead_ = 0;
    ahead_ = cond();
    walkDone_ = false;
    bool newRow = false;
    if (!inside(ahead_) && !advance(ahead_, &newRow)) {
        finish();
        return true;
    }
    int x = ahead_.cx, y = ahead_.cy;
    src.spectra(1, &x, &y, ahead_.xw, ahead_.yw, &current_);
    cond() = ahead_;
    sendCurrent();
    return true;
}

// A map a run has just reset shows its new values: a processed copy left by an earlier
// deglitch is all zeros now, and showing it would render the new run blank.
void AreaRuns::showValues(Analyzed2DRes& m)
{
    m.showProc = false;
}

void AreaRuns::resetLCFMaps()
{
    st.lcfMaps.clear();
    const int n = an.lcfRefs.size();
    for (int k = 0; k < an.nResKinds; ++k) {
        for (int i = 0; i < n; ++i) {
            const QVector<Analyzed2DRes*>& results = an.lcfRefs[i]->results;
            Analyzed2DRes* m = k < results.size() ? results[k] : results[0];
            m->reset(st.lcfCond);
            showValues(*m);
            m->setNo(i + n * k);
            st.lcfMaps.append(m);
        }
    }
    an.zansaMap.reset(st.lcfCond);
    showValues(an.zansaMap);
    an.zansaMap.setNo(2 * n);
}

void AreaRuns::resetElemMaps()
{
    st.elemMaps.clear();
    const int n = an.elems.size();
    for (int k = 0; k < ElemCtrl::nMapKinds; ++k) {
        for (int e = 0; e < n; ++e) {
            Analyzed2DRes* m = an.elems[e]->mapOfKind(k);
            m->setNo(n * k + e);
            st.elemMaps.append(m);
        }
    }
    an.elemsCorMap.setNo(ElemCtrl::nMapKinds * n);
    an.elemsCorThMap.setNo(ElemCtrl::nMapKinds * n + 1);
    st.elemMaps.append(&an.elemsCorMap);
    st.elemMaps.append(&an.elemsCorThMap);
    for (Analyzed2DRes* m : st.elemMaps) {
        m->reset(st.elemCond);
        showValues(*m);
    }
}

bool AreaRuns::inside(const AnalyzeCond& walk)
{
    return walk.cx >= 0 && walk.cx < walk.W && walk.cy >= 0 && walk.cy < walk.H;
}

bool AreaRuns::advance(AnalyzeCond& walk, bool* newRow)
{
    *newRow = false;
    bool moved = false;
    while (walk.next(&moved)) {
        *newRow = *newRow || moved;
        if (inside(walk))
            return true;
    }
    return false;
}

void AreaRuns::sendCurrent()
{
    // The mode radios stay live during a run; a request of another kind would never
    // be answered to this run.
    if (!inMode(kind_)) {
        breakOff(tr("%1 stopped: the Analyzer left \"%2\" mode.")
                     .arg(kind_ == Kind::LCF ? tr("LCF run") : tr("Element run"),
                          modeName(kind_)));
        return;
    }
    awaited_ = an.analyzeSpectrum(current_);
    if (readyHead_ >= ready_.size())
        prepareNext();
}

void AreaRuns::prepareNext()
{
    const int asked = src.batch ? src.batch() : 0;
    const int batch = asked > 0 ? asked : 512;
    std::vector<Ready> next;
    next.reserve(size_t(batch));
    std::vector<int> xs, ys;
    while (!walkDone_ && int(next.size()) < batch) {
        Ready r;
        if (!advance(ahead_, &r.newRow)) {
            walkDone_ = true;
            break;
        }
        r.at = ahead_;
        xs.push_back(ahead_.cx);
        ys.push_back(ahead_.cy);
        next.push_back(std::move(r));
    }
    if (!next.empty()) {
        std::vector<XafsSpectrum> spectra(next.size());
        src.spectra(int(next.size()), xs.data(), ys.data(), ahead_.xw, ahead_.yw, spectra.data());
        for (size_t i = 0; i < next.size(); ++i)
            next[i].spectrum = std::move(spectra[i]);
    }
    // The spectra already sent are let go only now that the new ones are built: freed
    // earlier, their memory would go back to the system and the new spectra would
    // fault every page in again; freed now, it is what the batch after this one reuses.
    ready_.swap(next);
    readyHead_ = 0;
}

void AreaRuns::lcfAnswered()
{
    if (running() && kind_ == Kind::LCF)
        answered(an.lcfFit.requestId, an.awaitedLCF);
}

void AreaRuns::elemsAnswered()
{
    if (running() && kind_ == Kind::Elems)
        answered(an.elemsResult.requestId, an.awaitedElems);
}

void AreaRuns::answered(quint64 answerId, quint64 awaitedByAnalyzer)
{
    if (answerId != awaited_) {
        // A later request (a reference row's shift edited during the run) took the
        // Analyzer's attention, which drops the answer to this block: send it again.
        if (awaitedByAnalyzer != awaited_) {
            if (!inMode(kind_))
                sendCurrent(); // breaks the run off
            else
                awaited_ = an.analyzeSpectrum(current_);
        }
        return;
    }
    if (kind_ == Kind::LCF)
        recordLCF();
    else
        recordElems();

    if (readyHead_ >= ready_.size())
        prepareNext(); // the worker waits: only when the blocks are built one at a time
    if (readyHead_ >= ready_.size()) {
        finish();
        return;
    }
    Ready& next = ready_[readyHead_++];
    cond() = next.at;
    if (next.newRow) {
        const QCheckBox* onTime = kind_ == Kind::LCF ? an.DispOnTime : an.ElemsDispOnTime;
        if (onTime->isChecked()) {
            if (kind_ == Kind::LCF)
                renderLCF();
            else
                renderElems();
        }
        const AnalyzeCond& c = cond();
        setProgress(double(c.cy - c.y0) / (c.y1 - c.y0) * 100);
    }
    // The block sent last stays in the batch until the next batch is built.
    std::swap(current_, next.spectrum);
    sendCurrent();
}

void AreaRuns::recordLCF()
{
    const LCFFitResult& r = an.lcfFit;
    const AnalyzeCond& c = st.lcfCond;
    const int n = st.lcfMaps.size() / 2;
    const int entries = std::min(r.refIndex.size(), std::min(r.coefs.size(), r.coefsXJump.size()));
    for (int k = 0; k < entries; ++k) {
        const int i = r.refIndex[k];
        if (i < 0 || i >= n)
            continue;
        st.lcfMaps[i]->setData(c.cx, c.cy, c.xw, c.yw, r.coefsXJump[k]);
        st.lcfMaps[i + n]->setData(c.cx, c.cy, c.xw, c.yw, r.coefs[k]);
    }
    an.zansaMap.setData(c.cx, c.cy, c.xw, c.yw, r.z);
}

void AreaRuns::recordElems()
{
    const ElemsResult& r = an.elemsResult;
    const AnalyzeCond& c = st.elemCond;
    if (st.elemMaps.size() < 2)
        return;
    const int n = (st.elemMaps.size() - 2) / ElemCtrl::nMapKinds;
    const QVector<double>* kinds[ElemCtrl::nMapKinds] = {&r.dmut0, &r.dmutN, &r.mutPlus,
                                                         &r.mutMinus, &r.dE, &r.roi, &r.nroi};
    for (int k = 0; k < ElemCtrl::nMapKinds; ++k) {
        const QVector<double>& v = *kinds[k];
        for (int e = 0; e < n && e < v.size(); ++e)
            st.elemMaps[n * k + e]->setData(c.cx, c.cy, c.xw, c.yw, v[e]);
    }
    const double cor = an.correlation;
    st.elemMaps[ElemCtrl::nMapKinds * n]->setData(c.cx, c.cy, c.xw, c.yw, cor);
    st.elemMaps[ElemCtrl::nMapKinds * n + 1]->setData(c.cx, c.cy, c.xw, c.yw,
                                                      an.corTh > cor ? 0.0 : cor);
}

void AreaRuns::renderLCF()
{
    for (Analyzed2DRes* m : st.lcfMaps) {
        if (m->hasArrays())
            m->genImg();
    }
    if (an.zansaMap.hasArrays())
        an.zansaMap.genImg();
    emit overlayChanged(an.selectedRes());
}

void AreaRuns::renderElems()
{
    for (Analyzed2DRes* m : st.elemMaps) {
        if (m->hasArrays())
            m->genImg();
    }
    emit overlayChanged(an.selectedRes());
}

void AreaRuns::finish()
{
    if (kind_ == Kind::LCF)
        renderLCF();
    else
        renderElems();
    emit repaintView();
    setFlags(false);
    setProgress(100.0);
    if (kind_ == Kind::LCF)
        debugLogWithTime("2da 3:");
    releaseReady();
    if (origin_ == Origin::Batch)
        emit answerBatch();
}

void AreaRuns::stop(bool log)
{
    const bool batchWaits = batchWaiting();
    setFlags(false);
    releaseReady();
    if (log)
        debugLogWithTime("2da 4:");
    if (batchWaits)
        emit answerBatch();
}

void AreaRuns::releaseReady()
{
    ready_.clear();
    readyHead_ = 0;
    walkDone_ = true;
}

void AreaRuns::breakOff(const QString& why)
{
    qDebug().noquote() << why;
    emit message(why);
    stop(kind_ == Kind::LCF);
}
