// The main window's image stacks: loading them on the two loader threads, the energy
// of each arriving image, the dark image, and choosing and browsing the image shown.

#include "app/Body.h"

#include "app/BatchExecutor.h"

#include <QtGlobal>

void Body::setupDataLoading()
{
    SelectI1Files->Select->setText(tr("I1 Data"));
    SelectI1Files->eofSetup->setWindowTitle(tr("I1 Data"));
    SelectI0Files->Select->setText(tr("I0 Data"));
    SelectI0Files->eofSetup->setWindowTitle(tr("I0 Data"));

    loadI1Thread = new QThread();
    loadI1 = new LoadTiff();
    loadI1->busy = false;
    loadI1->moveToThread(loadI1Thread);
    connect(this, &Body::loadI1Files, loadI1, &LoadTiff::loadTiffs, Qt::QueuedConnection);
    connect(loadI1, &LoadTiff::loaded, this, &Body::loadedI1, Qt::QueuedConnection);
    // The end of a load answers a batch line only when that line started it.
    connect(loadI1, &LoadTiff::finishLoadFiles, this, [this] { batchExecutor->loadEnded(true); },
            Qt::QueuedConnection);
    connect(loadI1, &LoadTiff::finishLoadFiles, this, &Body::finishedLoadI1Files,
            Qt::QueuedConnection);
    loadI1Thread->start(QThread::InheritPriority);

    loadI0Thread = new QThread();
    loadI0 = new LoadTiff();
    loadI0->busy = false;
    loadI0->moveToThread(loadI0Thread);
    connect(this, &Body::loadI0Files, loadI0, &LoadTiff::loadTiffs, Qt::QueuedConnection);
    connect(loadI0, &LoadTiff::loaded, this, &Body::loadedI0, Qt::QueuedConnection);
    connect(loadI0, &LoadTiff::finishLoadFiles, this, [this] { batchExecutor->loadEnded(false); },
            Qt::QueuedConnection);
    connect(loadI0, &LoadTiff::finishLoadFiles, this, [this] { ++i0Done; }, Qt::QueuedConnection);
    loadI0Thread->start(QThread::InheritPriority);

    connect(SelectI1Files, &SelectDataFiles::filesSelected, this, &Body::readI1Files);
    connect(SelectI0Files, &SelectDataFiles::filesSelected, this, &Body::readI0Files);
    connect(SelectI1Files, &SelectDataFiles::clear, this, &Body::clearI1Files);
    connect(SelectI0Files, &SelectDataFiles::clear, this, &Body::clearI0Files);
    connect(SelectI1Files, &SelectDataFiles::currentIndexChanged, this, &Body::showData);

    darkData = nullptr;
    connect(SelectDark, &QPushButton::clicked, &selectDarkDialog, &QWidget::show);
    connect(ClearDark, &QPushButton::clicked, this, &Body::clearDark);
    connect(&selectDarkDialog, &QFileDialog::fileSelected, this, &Body::selectedDark);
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

namespace {

// A loading option as the picker holds it; text that is no number counts as 0.
int optionValue(const QLineEdit* e)
{
    return e->text().toInt();
}

} // namespace

void Body::readI1Files(QStringList files, bool newFile)
{
    if (newFile) {
        clearI1Files();
        xafsView->autoXRange = true;
    }
    ++i1Sent;
    emit loadI1Files(files, qMax(optionValue(SelectI1Files->Skip), 1),
                     qMax(optionValue(SelectI1Files->CutFirst), 0),
                     qMax(optionValue(SelectI1Files->CutLast), 0));
}

void Body::readI0Files(QStringList files, bool newFile)
{
    if (newFile)
        clearI0Files();
    ++i0Sent;
    emit loadI0Files(files, qMax(optionValue(SelectI0Files->Skip), 1),
                     qMax(optionValue(SelectI0Files->CutFirst), 0),
                     qMax(optionValue(SelectI0Files->CutLast), 0));
}

void Body::loadedI1(TiffData* data, int fNo)
{
    if (!data)
        return;
    if (i1Done < i1FirstLive) {
        // From a selection that a later one replaced: it belongs to no stack.
        delete data;
        return;
    }
    data->cbar = CBar;
    data->energy = SelectI1Files->addFile(data->fileName, fNo);
    i1Data.append(data);
    if (loadI1->busy && !SelectI1Files->ShowLatest->isChecked())
        return;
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
    // The windows repaint only once the images already queued behind this one are
    // taken, so only the spectrum and the image of the newest can ever be seen: they
    // are built once, after the queued images, instead of once for every image that a
    // faster loader delivers.
    spectrumPending = true;
    newestI1Pending = newestI1Pending || newestI1;
    if (afterImagesPosted)
        return;
    afterImagesPosted = true;
    QMetaObject::invokeMethod(this, [this] {
        afterImagesPosted = false;
        const bool newest = newestI1Pending;
        spectrumPending = newestI1Pending = false;
        showXafsSpectrum();
        if (newest)
            selectNewestI1();
    }, Qt::QueuedConnection);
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
    if (!data)
        return;
    if (i0Done < i0FirstLive) {
        delete data;
        return;
    }
    data->cbar = CBar;
    data->energy = SelectI0Files->addFile(data->fileName, fNo);
    i0Data.append(data);
    if (loadI0->busy && !SelectI0Files->ShowLatest->isChecked())
        return;
    afterQueuedImages(false);
}

void Body::finishedLoadI1Files()
{
    // The end of a replaced selection put nothing into the stack: the x-range must
    // still fit the first spectrum of the selection that replaced it.
    const bool superseded = i1Done < i1FirstLive;
    ++i1Done;
    curX = curY = 0;
    // The last image may have been taken while the loader still counted as busy; the
    // size, the slider range and the selection must not depend on that race.
    i1StackGrown(false);
    showXafsSpectrum();
    if (!superseded)
        xafsView->autoXRange = false;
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
    SelectI1Files->clearFiles();
    deleteTiffDataList(i1Data);
    i1FirstLive = i1Sent;
}

void Body::clearI0Files()
{
    forgetShownImage();
    SelectI0Files->clearFiles();
    deleteTiffDataList(i0Data);
    i0FirstLive = i0Sent;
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
