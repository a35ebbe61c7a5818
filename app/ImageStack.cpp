/*
 * Tells records of the current selection from late ones by counting requests. request() raises
 * sent, requestEnded() raises done, and clear() moves firstLive up to sent, so take() deletes
 * whatever arrives while done is below firstLive.
 */
#include "app/ImageStack.h"

#include "app/SelectDataFiles.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"

#include <QtGlobal>

ImageStack::ImageStack(QVector<TiffData*>& images, SelectDataFiles* picker,
                       const LoadTiff* loader, ColorBar* bar)
    : images(images), picker(picker), loader(loader), bar(bar)
{
}

LoadRequest ImageStack::request(const QStringList& files)
{
    ++sent;
    LoadRequest r;
    r.files = files;
    r.skip = qMax(picker->Skip->text().toInt(), 1);
    r.cutFirst = qMax(picker->CutFirst->text().toInt(), 0);
    r.cutLast = qMax(picker->CutLast->text().toInt(), 0);
    return r;
}

ImageStack::Taken ImageStack::take(TiffData* d, int fNo)
{
    if (!d)
        return Taken::Dropped;
    if (done < firstLive) {
        delete d; // from a selection that a later one replaced
        return Taken::Dropped;
    }
    d->cbar = bar;
    d->energy = picker->addFile(d->fileName, fNo);
    images.append(d);
    // The index reads the newest record from the list, so the append comes first.
    energyIndex.appendLast(images);
    if (loader && loader->busy && !picker->ShowLatest->isChecked())
        return Taken::Quietly;
    return Taken::InFull;
}

bool ImageStack::requestEnded()
{
    // Compared before done moves on, while it still numbers the request that has just ended.
    const bool superseded = done < firstLive;
    ++done;
    return superseded;
}

void ImageStack::clear()
{
    picker->clearFiles();
    deleteTiffDataList(images);
    energyIndex.clear();
    // With 3 requests sent and 1 answered, records of requests 1 and 2 (counted from 0) are
    // dropped and number 3 is live. A new selection must therefore be requested after clear().
    firstLive = sent;
}

bool ImageStack::firstReportOfLoad()
{
    // reportedLoad starts at -1, so load 0 can be reported too.
    if (reportedLoad == done)
        return false;
    reportedLoad = done;
    return true;
}

QString ImageStack::sizeMismatch(const QString& what, const TiffData* d, const QString& refWhat,
                                 const TiffData* ref)
{
    if (!d || !ref || (d->width == ref->width && d->height == ref->height))
        return QString();
    return QString("Size mismatch: %1 %2 is %3 x %4 pixels, %5 %6 x %7 pixels; spectra "
                   "outside the smaller image are not valid")
        .arg(what, d->fileName)
        .arg(d->width)
        .arg(d->height)
        .arg(refWhat)
        .arg(ref->width)
        .arg(ref->height);
}
