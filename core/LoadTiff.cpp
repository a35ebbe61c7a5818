#include "core/LoadTiff.h"

#include <algorithm>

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
        if (data->load(files[int(i)]))
            emit loaded(data, int(i));
        else
            delete data;
    }
    busy = false;
    emit finishLoadFiles();
}
