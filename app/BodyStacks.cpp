// The main window's image stacks: loading them on the two loader threads, the energy
// of each arriving image, the dark image, and choosing and browsing the image shown.

#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "app/BatchExecutor.h"
#include "app/ImageStack.h"
#include "core/Globals.h"

#include <QDebug>
#include <QLayout>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

namespace {

// CPU time the calling thread has used so far, in ms; 0 where the system keeps none
// per thread (follows are then spaced by frames alone).
double threadCpuMs()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#endif
    return 0.0;
}

// Taking an image adds to its picker's list and count and widens the slider's range;
// while a follow is due, those widgets repaint, and the picker lays out its row again
// (which lays out the whole window), with that follow instead of for every image.
std::array<QWidget*, 3> changedByTakes(SelectDataFiles* picker, QWidget* slider)
{
    return {picker->Selected, picker->Count, slider};
}

void holdRepaints(SelectDataFiles* picker, QWidget* slider)
{
    for (QWidget* w : changedByTakes(picker, slider))
        if (w)
            w->setUpdatesEnabled(false);
    picker->layout()->setEnabled(false);
}

void releaseRepaints(SelectDataFiles* picker, QWidget* slider)
{
    QLayout* l = picker->layout();
    if (!l->isEnabled()) {
        l->setEnabled(true);
        l->activate();
    }
    for (QWidget* w : changedByTakes(picker, slider))
        if (w && !w->updatesEnabled())
            w->setUpdatesEnabled(true);
}

} // namespace

void Body::setupDataLoading()
{
    SelectI1Files->Select->setText(tr("I1 Data"));
    SelectI1Files->eofSetup->setWindowTitle(tr("I1 Data"));
    SelectI0Files->Select->setText(tr("I0 Data"));
    SelectI0Files->eofSetup->setWindowTitle(tr("I0 Data"));

    startLoader(loadI1Thread, loadI1, &Body::loadI1Files, &Body::loadedI1, true);
    connect(loadI1, &LoadTiff::finishLoadFiles, this, &Body::finishedLoadI1Files,
            Qt::QueuedConnection);
    startLoader(loadI0Thread, loadI0, &Body::loadI0Files, &Body::loadedI0, false);
    connect(loadI0, &LoadTiff::finishLoadFiles, this, [this] { i0Stack->requestEnded(); },
            Qt::QueuedConnection);
    i1Stack = std::make_unique<ImageStack>(i1Data, SelectI1Files, loadI1, CBar);
    i0Stack = std::make_unique<ImageStack>(i0Data, SelectI0Files, loadI0, CBar);

    connect(SelectI1Files, &SelectDataFiles::filesSelected, this, &Body::readI1Files);
    connect(SelectI0Files, &SelectDataFiles::filesSelected, this, &Body::readI0Files);
    connect(SelectI1Files, &SelectDataFiles::clear, this, &Body::clearI1Files);
    connect(SelectI0Files, &SelectDataFiles::clear, this, &Body::clearI0Files);
    connect(SelectI1Files, &SelectDataFiles::currentIndexChanged, this, &Body::showData);

    darkData = nullptr;
    selectDarkDialog.setFactory([this, dir = dataRoot] {
        auto* d = new SelectImgDialog(dir);
        connect(d, &QFileDialog::fileSelected, this, &Body::selectedDark);
        return d;
    });
    connect(SelectDark, &QPushButton::clicked, this, [this] { selectDarkDialog->show(); });
    connect(ClearDark, &QPushButton::clicked, this, &Body::clearDark);
}

void Body::startLoader(QThread*& thread, LoadTiff*& loader,
                       void (Body::*requests)(QStringList, int, int, int),
                       void (Body::*taken)(TiffData*, int), bool i1)
{
    thread = new QThread();
    loader = new LoadTiff();
    loader->busy = false;
    loader->moveToThread(thread);
    connect(this, requests, loader, &LoadTiff::loadTiffs, Qt::QueuedConnection);
    connect(loader, &LoadTiff::loaded, &loadedReceiver, [this, taken](TiffData* d, int fNo) {
        if (closing)
            delete d;
        else
            (this->*taken)(d, fNo);
    }, Qt::QueuedConnection);
    // The end of a load answers a batch line only when that line started it.
    connect(loader, &LoadTiff::finishLoadFiles, this, [this, i1] { batchExecutor->loadEnded(i1); },
            Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
}

void Body::setupViewConnections()
{
    connect(ShowData, &QRadioButton::toggled, this, &Body::selectedDataI0);
    connect(Prev, &QToolButton::clicked, this, &Body::prev);
    connect(Next, &QToolButton::clicked, this, &Body::next);
    connect(SeekBar, &QSlider::sliderMoved, this, &Body::sliderMoved);
    connect(ZoomIn, &QPushButton::clicked, dispA, &ImgDispA::setViewWAsSelectedArea);
    connect(ResetScale, &QPushButton::clicked, dispA, &ImgDispA::resetImageViewWindow);
    connect(dispA, SIGNAL(mouseMoved(double, double)), this, SLOT(showXafsSpectrum(double, double)));
    connect(dispA, SIGNAL(drawImage2(QPainter*)), this, SLOT(draw(QPainter*)));
    dispA->overlayArea = [this] { return overlayArea(); };
    connect(dispA, SIGNAL(mouseMoved0()), this, SLOT(onMouseMovedInDispA()));
}

void Body::setupXafsView()
{
    xafsView = new XafsView(nullptr);
    xafsView->setWindowTitle(tr("Spectrum at the position"));
    xafsView->show();
    xafsViews.append(xafsView);
    connect(ShowXafsView, &QPushButton::clicked, xafsView, &QWidget::show);
}

QVector<TiffData*>& Body::activeStack()
{
    return ShowData->isChecked() ? i1Data : i0Data;
}

SelectDataFiles* Body::activePicker()
{
    return ShowData->isChecked() ? SelectI1Files : SelectI0Files;
}

void Body::readI1Files(QStringList files, bool newFile)
{
    if (newFile) {
        clearI1Files();
        xafsView->autoXRange = true;
        analyzer->view->autoXRange = true;
    }
    const LoadRequest r = i1Stack->request(files);
    emit loadI1Files(r.files, r.skip, r.cutFirst, r.cutLast);
}

void Body::readI0Files(QStringList files, bool newFile)
{
    if (newFile)
        clearI0Files();
    const LoadRequest r = i0Stack->request(files);
    emit loadI0Files(r.files, r.skip, r.cutFirst, r.cutLast);
}

void Body::loadedI1(TiffData* data, int fNo)
{
    if (afterImagesPosted)
        holdRepaints(SelectI1Files, SeekBar);
    const ImageStack::Taken t = i1Stack->take(data, fNo);
    if (t == ImageStack::Taken::Dropped)
        return;
    reportSizeMismatch(*i1Stack, {ImageStack::sizeMismatch("I1 image", data, "I0 images", firstOf(i0Data)),
                                  ImageStack::sizeMismatch("I1 image", data, "dark image", darkData)});
    if (t == ImageStack::Taken::InFull)
        i1StackGrown(true);
}

void Body::i1StackGrown(bool arriving)
{
    if (i1Data.isEmpty())
        return;
    imgW = i1Data.first()->width;
    imgH = i1Data.first()->height;
    SeekBar->setMaximum(i1Data.size() - 1);
    if (arriving)
        afterQueuedImages(true);
    else
        selectNewestI1();
}

void Body::afterQueuedImages(bool newestI1)
{
    if (!paceFollows) {
        showXafsSpectrum();
        if (newestI1)
            selectNewestI1();
        return;
    }
    // The windows repaint only once the images already queued behind this one are
    // taken, so only the spectrum and the image of the newest can ever be seen: they
    // are built once, after the queued images, instead of once for every image that a
    // faster loader delivers.
    spectrumPending = true;
    newestI1Pending = newestI1Pending || newestI1;
    if (afterImagesPosted)
        return;
    afterImagesPosted = true;
    QMetaObject::invokeMethod(this, [this] { followWhenDue(); }, Qt::QueuedConnection);
}

void Body::releaseTakenRepaints()
{
    releaseRepaints(SelectI1Files, SeekBar);
    releaseRepaints(SelectI0Files, nullptr);
}

void Body::followWhenDue()
{
    if (!spectrumPending) { // the end of the load showed it all already
        afterImagesPosted = false;
        releaseTakenRepaints();
        return;
    }
    // A screen shows one picture a frame: images arriving faster are followed once a
    // frame at most. A follow (the spectrum, the rendering, the repaints) costs as
    // much as reading a few images, and where the loader shares its core with this
    // thread, that time is taken from the load: the next follow waits until this
    // thread's work since the last one (that follow's repaint and the images taken
    // since included) is at most a twentieth of the time gone by, though never more
    // than half a second, so that a busy window still shows the load going on. The
    // end of the load shows the last image at once.
    constexpr double frameMs = 16;
    constexpr double workShare = 0.05;
    constexpr double longestGapMs = 500;
    const double cpu = threadCpuMs();
    if (lastFollowed.isValid()) {
        const double gap = std::clamp((cpu - cpuAtFollow) / workShare, frameMs, longestGapMs);
        const double wait = gap - double(lastFollowed.nsecsElapsed()) * 1e-6;
        if (wait > 0) {
            QTimer::singleShot(int(std::ceil(wait)), this, &Body::followWhenDue);
            return;
        }
    }
    afterImagesPosted = false;
    releaseTakenRepaints();
    const bool newest = newestI1Pending;
    spectrumPending = newestI1Pending = false;
    cpuAtFollow = cpu;
    lastFollowed.start();
    showXafsSpectrum();
    if (newest)
        selectNewestI1();
}

void Body::selectNewestI1()
{
    if (i1Data.isEmpty())
        return;
    const int last = i1Data.size() - 1;
    if (SelectI1Files->ShowLatest->isChecked())
        showData(last);
    SelectI1Files->Selected->setCurrentIndex(last);
}

void Body::loadedI0(TiffData* data, int fNo)
{
    if (afterImagesPosted)
        holdRepaints(SelectI0Files, nullptr);
    const ImageStack::Taken t = i0Stack->take(data, fNo);
    if (t == ImageStack::Taken::Dropped)
        return;
    reportSizeMismatch(*i0Stack, {ImageStack::sizeMismatch("I0 image", data, "I1 images", firstOf(i1Data))});
    if (t == ImageStack::Taken::InFull)
        afterQueuedImages(false);
}

TiffData* Body::firstOf(const QVector<TiffData*>& stack)
{
    return stack.isEmpty() ? nullptr : stack.first();
}

// Spectra take the I0 and dark values at the I1 pixel, so outside the smaller image
// every spectrum is wrong: that is said once per load, on the message line and the
// debug output.
void Body::reportSizeMismatch(ImageStack& stack, const QStringList& messages)
{
    QStringList found = messages;
    found.removeAll(QString());
    if (found.isEmpty() || !stack.firstReportOfLoad())
        return;
    showSizeMismatch(found.join("; "));
}

void Body::showSizeMismatch(const QString& message)
{
    statusBar()->showMessage(message);
    qDebug().noquote() << message;
}

void Body::finishedLoadI1Files()
{
    // The end of a replaced selection put nothing into the stack: the x-range must
    // still fit the first spectrum of the selection that replaced it.
    const bool superseded = i1Stack->requestEnded();
    curX = curY = 0;
    // What a follow still due would show is shown here, with every image taken so far.
    spectrumPending = newestI1Pending = false;
    releaseTakenRepaints();
    // The last image may have been taken while the loader still counted as busy; the
    // size, the slider range and the selection must not depend on that race.
    i1StackGrown(false);
    showXafsSpectrum();
    if (!superseded) {
        xafsView->autoXRange = false;
        analyzer->view->autoXRange = false;
    }
}

void Body::forgetShownImage()
{
    dispA->image = nullptr;
    dispA->tiffData = nullptr;
    dispA->overlayer = nullptr;
    dispA->update();
}

void Body::clearI1Files()
{
    forgetShownImage();
    imgProc.newRawImage(nullptr);
    i1Stack->clear();
}

void Body::clearI0Files()
{
    forgetShownImage();
    i0Stack->clear();
}

void Body::selectedDark(QString fname)
{
    clearDark();
    auto* d = new TiffData();
    if (!d->load(fname)) {
        delete d;
        return;
    }
    darkData = d;
    DarkFileName->setText(fname);
    const QString mismatch = ImageStack::sizeMismatch("dark image", d, "I1 images", firstOf(i1Data));
    if (!mismatch.isEmpty())
        showSizeMismatch(mismatch);
}

void Body::clearDark()
{
    delete darkData;
    darkData = nullptr;
    DarkFileName->setText(QString());
}

void Body::showData(int no)
{
    SeekBar->setValue(no);
    ImgNo->setText(QString::number(no));
    QVector<TiffData*>& stack = activeStack();
    if (no < 0 || no >= stack.size())
        return;
    TiffData* d = stack[no];
    dispA->setImage(d);
    dispA->update();
    imgProc.newRawImage(d);
    ImgNo->setToolTip(d->fileName);
}

void Body::seekImage(int imgNo)
{
    showData(imgNo);
}

void Body::selectedDataI0(bool)
{
    showData(activePicker()->Selected->currentIndex());
}

void Body::prev()
{
    activePicker()->prev();
}

void Body::next()
{
    activePicker()->next();
}

void Body::sliderMoved(int idx)
{
    activePicker()->select(idx);
    QVector<TiffData*>& stack = activeStack();
    if (idx < 0 || idx >= stack.size())
        return;
    xafsView->markerEnergy = stack[idx]->energy;
    xafsView->update();
}
