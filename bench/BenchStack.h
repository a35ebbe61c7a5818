#pragma once
// The stack the loading benchmarks read: 100 uncompressed 16-bit 1024 x 1024 TIFF
// images, written once per run into a temporary folder; and the loader on its own
// thread, as the main window runs it, with every record queued to a receiver here.

#include "core/LoadTiff.h"
#include "core/TiffData.h"
#include "core/TiffWriter.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>
#include <QtGlobal>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <vector>

namespace bench {

constexpr int kImages = 100;
constexpr int kSize = 1024;
constexpr qint64 kStackBytes = qint64(kImages) * kSize * kSize * 2;

// The stack's files, written once into a temporary folder, or into the folder named by
// KV_BENCH_STACK where they are not there yet. A benchmark's child processes (see
// Compared.h) find the folder their parent wrote in KV_BENCH_STACK.
inline const QStringList& stackFiles()
{
    static QTemporaryDir dir;
    static QStringList files;
    if (!files.isEmpty())
        return files;
    const QString named = qEnvironmentVariable("KV_BENCH_STACK");
    const QString folder = named.isEmpty() ? dir.path() : named;
    for (int i = 0; i < kImages; ++i)
        files << QString("%1/i1_%2.tif").arg(folder).arg(i, 3, 10, QChar('0'));
    if (QFile::exists(files.last()))
        return files;
    QDir().mkpath(folder);
    std::vector<quint16> data(size_t(kSize) * kSize);
    for (int i = 0; i < kImages; ++i) {
        for (size_t k = 0; k < data.size(); ++k)
            data[k] = quint16((k * 7 + size_t(i) * 131) & 0xffff);
        if (!TiffWriter().write(files[i], kSize, kSize, data.data()))
            qFatal("cannot write %s", qPrintable(files[i]));
    }
    qputenv("KV_BENCH_STACK", QFile::encodeName(folder));
    return files;
}

// A plain libtiff read of the files, one allocation per image, scanline by scanline
// into it, the images kept until all are read: what any program reading the stack
// pays at least. False when a file does not read.
inline bool plainLibtiffRead(const QStringList& files)
{
    std::vector<std::unique_ptr<char, decltype(&std::free)>> stack;
    for (const QString& name : files) {
        TIFF* tif = TIFFOpen(QFile::encodeName(name).constData(), "r");
        if (!tif)
            return false;
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        const tmsize_t line = TIFFScanlineSize(tif);
        std::unique_ptr<char, decltype(&std::free)> image(
            static_cast<char*>(std::malloc(size_t(line) * h)), &std::free);
        bool ok = image != nullptr;
        for (uint32_t r = 0; ok && r < h; ++r)
            ok = TIFFReadScanline(tif, image.get() + size_t(r) * line, r, 0) >= 0;
        TIFFClose(tif);
        if (!ok)
            return false;
        benchmark::DoNotOptimize(image.get());
        stack.push_back(std::move(image));
    }
    return true;
}

// The records of a load stay in stack until the caller drops them.
struct ThreadedLoader {
    QThread thread;
    LoadTiff* loader = new LoadTiff;
    QObject receiver;
    QVector<TiffData*> stack;
    QEventLoop loop;

    ThreadedLoader()
    {
        loader->moveToThread(&thread);
        thread.start();
        QObject::connect(loader, &LoadTiff::loaded, &receiver,
                         [this](TiffData* d, int) { stack << d; });
        QObject::connect(loader, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit);
    }
    ~ThreadedLoader()
    {
        thread.quit();
        thread.wait();
        delete loader;
    }
    ThreadedLoader(const ThreadedLoader&) = delete;
    ThreadedLoader& operator=(const ThreadedLoader&) = delete;

    // Loads files and returns once finishLoadFiles has arrived here.
    void load(const QStringList& files)
    {
        QMetaObject::invokeMethod(loader, "loadTiffs", Qt::QueuedConnection,
                                  Q_ARG(QStringList, files), Q_ARG(int, 1), Q_ARG(int, 0),
                                  Q_ARG(int, 0));
        loop.exec();
    }
};

} // namespace bench
