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

#include <vector>

namespace bench {

constexpr int kImages = 100;
constexpr int kSize = 1024;
constexpr qint64 kStackBytes = qint64(kImages) * kSize * kSize * 2;

inline const QStringList& stackFiles()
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
