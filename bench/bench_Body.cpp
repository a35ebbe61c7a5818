// Loading 100 uncompressed 16-bit 1024 x 1024 TIFF images into the I1 stack through the
// main window (each image taken with its energy, the spectrum rebuilt and the newest
// image shown, Show Latest checked), next to the loader alone handing the same records
// to a bare receiver. The main window's work per image runs on the GUI thread while the
// loader reads the next file; compare the real time of BodyLoadI1 with LoaderAlone.

#include "app/Body.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffWriter.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kImages = 100;
constexpr int kSize = 1024;
constexpr qint64 kStackBytes = qint64(kImages) * kSize * kSize * 2;

const QStringList& stackFiles()
{
    static QTemporaryDir dir;
    static QStringList files;
    if (files.isEmpty()) {
        std::vector<quint16> data(size_t(kSize) * kSize);
        for (int i = 0; i < kImages; ++i) {
            for (size_t k = 0; k < data.size(); ++k)
                data[k] = quint16((k * 7 + size_t(i) * 131) & 0xffff);
            const QString path = dir.filePath(QString("i1_%1.tif").arg(i, 3, 10, QChar('0')));
            if (!TiffWriter().write(path, kSize, kSize, data.data()))
                qFatal("cannot write %s", qPrintable(path));
            files << path;
        }
    }
    return files;
}

void LoaderAlone(benchmark::State& state)
{
    const QStringList& files = stackFiles();
    QThread thread;
    auto* loader = new LoadTiff;
    loader->moveToThread(&thread);
    thread.start();
    QObject receiver;
    QVector<TiffData*> stack;
    QObject::connect(loader, &LoadTiff::loaded, &receiver, [&](TiffData* d, int) { stack << d; });
    QEventLoop loop;
    QObject::connect(loader, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit);
    auto loadOnce = [&] {
        QMetaObject::invokeMethod(loader, "loadTiffs", Qt::QueuedConnection,
                                  Q_ARG(QStringList, files), Q_ARG(int, 1), Q_ARG(int, 0),
                                  Q_ARG(int, 0));
        loop.exec();
    };
    loadOnce(); // warm-up: the first load also pays for the process's first 200 MB
    deleteTiffDataList(stack);
    for (auto _ : state) {
        loadOnce();
        if (stack.size() != kImages)
            state.SkipWithError("the loader dropped images");
        state.PauseTiming();
        deleteTiffDataList(stack);
        state.ResumeTiming();
    }
    thread.quit();
    thread.wait();
    delete loader;
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(LoaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BodyLoadI1(benchmark::State& state)
{
    const QStringList& files = stackFiles();
    Body body;
    body.show();
    body.SelectI1Files->setShowLatest(true);
    body.SelectI1Files->setEngByCalc(true);
    body.SelectI1Files->setEvenInEng(true);
    QEventLoop loop;
    // The I1 load has ended once the window's own end-of-load work is done.
    QObject::connect(body.loadI1, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    auto loadOnce = [&] {
        body.SelectI1Files->onDialogFilesSelected(files);
        loop.exec();
        QCoreApplication::processEvents(); // the repaint of the last image
    };
    loadOnce(); // warm-up, as for the loader alone
    body.clearI1Files();
    for (auto _ : state) {
        loadOnce();
        if (body.i1Data.size() != kImages)
            state.SkipWithError("the main window dropped images");
        state.PauseTiming();
        body.clearI1Files();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(BodyLoadI1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initGlobals();
    stackFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
