#pragma once
// Reads the images of one stack on a thread of its own, so that the windows stay live
// while hundreds of images load. Each record that reads is handed over by loaded();
// the receiver owns it from then on.

#include "core/TiffData.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>

#include <atomic>

class LoadTiff : public QObject {
    Q_OBJECT
public:
    // Registers TiffData* so that loaded() can be queued to another thread.
    explicit LoadTiff(QObject* parent = nullptr);

    // True while a request is worked on; written by the loader's thread, read by others.
    std::atomic<bool> busy{false};

signals:
    void loaded(TiffData* data, int fNo);
    void finishLoadFiles();

public slots:
    // Reads every skip-th file from index cutFirst up to (but not including)
    // files.size() - cutLast; skip below 1 counts as 1, negative cuts as 0.
    void loadTiffs(QStringList files, int skip, int cutFirst, int cutLast);
};

Q_DECLARE_METATYPE(TiffData*)
