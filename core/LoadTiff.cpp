#include "core/LoadTiff.h"

#include <QDebug>

#include <algorithm>
#include <exception>

LoadTiff::LoadTiff(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<TiffData*>("TiffData*");
}

void LoadTiff::loadTiffs(QStringList files, int skip, int cutFirst, int cutLast)
{
    busy = true;
    const qint64 step = std::max(skip, 1);
    const qint64 end = qint64(files.size()) - std::max(cutLast, 0);
    for (qint64 i = std::max(cutFirst, 0); i < end; i += step) {
        auto* data = new TiffData;
        bool ok = false;
        // The readers report their own failures; anything they still throw must not
        // end the thread (and with it the program): the file is reported and skipped.
        try {
            ok = data->load(files[int(i)]);
        } catch (const std::exception& e) {
            qDebug().noquote() << QString("Cannot read %1: %2").arg(files[int(i)], e.what());
        }
        if (ok)
            emit loaded(data, int(i));
        else
            delete data;
    }
    busy = false;
    emit finishLoadFiles();
}
