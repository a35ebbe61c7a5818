/*
 * Turns pictures and result maps into files and reports failures through fail(). The public saves
 * that take a file name first refuse one without a file part, then derive their output names from
 * it with tags or numbers. Pictures end in savePicture(), maps in the TIFF or text path that
 * saveData() picks from the options. No state is kept between calls, and a save of several files
 * goes on after one of them fails.
 */
#include "app/Saving.h"

#include "core/AnalyzeCond.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>

#include <memory>

bool Saving::fail(const QString& message)
{
    qDebug().noquote() << message;
    emit failed(message);
    return false;
}

// A name without a file part would put "-0.tif" or "-cBar.png" into the working
// directory.
bool Saving::refuseEmptyName(const QString& fname, const QString& what)
{
    if (!QFileInfo(fname).fileName().isEmpty())
        return false;
    fail(tr("Cannot save %1: no file name given").arg(what));
    return true;
}

bool Saving::savePicture(const QString& fname, const QImage& img)
{
    // A null pixmap converts to a null image, so a missing colour bar ends here too.
    if (img.isNull())
        return fail(tr("Cannot save image %1: there is no picture to save").arg(fname));
    // Checked before the file is opened, so an unknown suffix creates nothing. Only the text after
    // the last dot counts, in lower case: "map.v2.PNG" gives "png".
    const QByteArray format = QFileInfo(fname).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return fail(tr("Cannot save image %1: no image format for the suffix \"%2\"")
                        .arg(fname, QString::fromLatin1(format)));
    // Written beside the target and renamed over it at the end, so that a failed write
    // leaves neither half a picture nor a damaged earlier one.
    QSaveFile f(fname);
    if (!f.open(QIODevice::WriteOnly))
        return fail(tr("Cannot save image %1: %2").arg(fname, f.errorString()));
    QImageWriter w(&f, format);
    if (!w.write(img)) {
        f.cancelWriting();
        return fail(tr("Cannot save image %1: %2").arg(fname, w.errorString()));
    }
    // Buffered data may reach the disk only now, so a full disk can show here although write()
    // succeeded.
    if (!f.commit())
        return fail(tr("Cannot save image %1: %2").arg(fname, f.errorString()));
    return true;
}

bool Saving::saveImage(const QString& fname, const QImage& view, const QPixmap& bar)
{
    if (refuseEmptyName(fname, tr("the image")))
        return false;
    // Both saves run before the results are joined; calling them inside the && would skip the bar
    // when the view fails.
    const bool viewSaved = savePicture(fname, view);
    const bool barSaved = savePicture(insertNameTag(fname, "cBar"), bar.toImage());
    return viewSaved && barSaved;
}

bool Saving::saveImageWNum(const QString& fname, const QString& num, const QImage& view,
                           const QPixmap& bar)
{
    // saveImage() makes this check as well, but by then the number would have given an empty name
    // a file part.
    if (refuseEmptyName(fname, tr("the image")))
        return false;
    return saveImage(insertNameTag(fname, num), view, bar);
}

bool Saving::saveAllImages(const QString& fname, const QVector<RefRowMaps>& rows,
                           int nResKinds)
{
    if (refuseEmptyName(fname, tr("the LCF maps")))
        return false;
    bool ok = true;
    int saved = 0;
    // The row number is the index in rows, so skipped rows leave gaps: with rows 0 and 2 in use
    // and two kinds, the tags run 0-0, 2-0, 0-1, 2-1.
    for (int k = 0; k < nResKinds; ++k) {
        for (int i = 0; i < rows.size(); ++i) {
            const RefRowMaps& row = rows[i];
            if (!row.used || row.results.isEmpty())
                continue;
            Analyzed2DRes* m = k < row.results.size() ? row.results[k] : row.results[0];
            if (!m || !m->valid || !m->img())
                continue;
            if (savePicture(insertNameTag(fname, QString("%1-%2").arg(i).arg(k)), *m->img()))
                ++saved;
            else
                ok = false;
        }
    }
    if (saved == 0 && ok)
        return fail(tr("Nothing saved as %1: no reference row in use holds a map").arg(fname));
    return ok;
}

QString Saving::dataFileName(const QString& fname, int ext, const QString& suffix)
{
    // completeBaseName() drops just the last suffix: "run.01.tif" with ext 3 and "dat" becomes
    // "run.01-3.dat".
    const QFileInfo fi(fname);
    // All three at once: a chained arg() would also fill a "%1" inside the base name.
    return fi.dir().filePath(
        QString("%1-%2.%3").arg(fi.completeBaseName(), QString::number(ext), suffix));
}

QSize Saving::blockGrid(const AnalyzeCond& area)
{
    // A copy is walked, so the caller's position stays. Both counts start at 1 for the first
    // block, and across grows only in the first row: 3 by 2 blocks give two steps, a new line and
    // two more steps, hence 3 and 2.
    AnalyzeCond a = area;
    a.toFirst();
    int across = 1;
    int down = 1;
    bool newLine = false;
    while (a.next(&newLine)) {
        if (newLine)
            ++down;
        else if (down == 1)
            ++across;
    }
    return QSize(across, down);
}

bool Saving::saveData(const QString& fname, int k, Analyzed2DRes* map,
                      const SaveDataOptions& o, const QPixmap& bar)
{
    if (refuseEmptyName(fname, tr("the data")))
        return false;
    if (!o.asTiff) {
        qDebug() << "selected text";
        return saveDataAsText(fname, k, map, o);
    }
    qDebug() << "selected tiff";
    const bool dataSaved = saveDataAsTiff(fname, k, map, o);
    // The second tag brings its own hyphen: "map.tif" with k = 2 gives "map-2--cBar.tif". The bar
    // keeps fname's suffix, so one that is no image format fails the bar while the TIFF is still
    // written.
    const QString barName = insertNameTag(insertNameTag(fname, QString::number(k)), "-cBar");
    const bool barSaved = savePicture(barName, bar.toImage());
    return dataSaved && barSaved;
}

bool Saving::saveDataAsTiff(const QString& fname, int ext, Analyzed2DRes* map,
                            const SaveDataOptions& o)
{
    if (refuseEmptyName(fname, tr("the data")))
        return false;
    const QString file = QFileInfo(dataFileName(fname, ext, "tif")).absoluteFilePath();
    qDebug() << "saveDataAsTiff";
    if (!map)
        return fail(tr("Cannot save data %1: no result map is selected").arg(file));
    // The returned array is owned here; the array form of unique_ptr frees it with delete[] on
    // every return.
    const std::unique_ptr<unsigned short[]> buf(
        map->tiffDataForSave(o.fixedScale, o.scaleMin, o.scaleMax, o.asAnalyzed));
    if (!buf)
        return fail(tr("Cannot save data %1: the map %2 holds no values").arg(file, map->name));
    QSize size(map->area.W, map->area.H);
    if (o.asAnalyzed) {
        // The grid of the blocks that the walk visits, which is what the buffer holds;
        // an area reaching far past the image can have more blocks than the map has
        // pixels, and those were not stored.
        size = blockGrid(map->area);
        // The product is taken in 64 bits so that it cannot overflow. Dimensions that disagree
        // with the stored count, say 3 x 2 blocks but 5 values, would make the writer read a value
        // that was never stored.
        if (qint64(size.width()) * size.height() != map->savedCount)
            return fail(tr("Cannot save data %1: the area's %2 x %3 blocks do not fit into "
                           "the map's %4 x %5 pixels")
                            .arg(file)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(map->area.W)
                            .arg(map->area.H));
    }
    if (!TiffWriter().write(file, size.width(), size.height(), buf.get()))
        return fail(tr("Cannot write TIFF %1").arg(file));
    return true;
}

bool Saving::saveDataAsText(const QString& fname, int ext, Analyzed2DRes* map,
                            const SaveDataOptions& o)
{
    if (refuseEmptyName(fname, tr("the data")))
        return false;
    const QString file = dataFileName(fname, ext, "dat");
    if (!map)
        return fail(tr("Cannot save data %1: no result map is selected").arg(file));
    if (!map->hasArrays())
        return fail(tr("Cannot save data %1: the map %2 holds no values").arg(file, map->name));
    if (!map->saveAsText(QFileInfo(file), o.asAnalyzed, o.commaSeparated, o.xyValLines))
        return fail(tr("Cannot write text data %1").arg(file));
    return true;
}

bool Saving::saveFlatDark(const QString& dir, int width, int height)
{
    if (width < 1 || height < 1)
        return fail(tr("Cannot save flat.dat and dark.dat: no image is loaded"));
    const QString flat = QDir(dir).absoluteFilePath("flat.dat");
    const QString dark = QDir(dir).absoluteFilePath("dark.dat");
    TiffWriter w;
    bool ok = true;
    // The dark image is still tried after a failed flat one, and its success does not hide that
    // failure.
    if (!w.writeOnes(flat, width, height))
        ok = fail(tr("Cannot write TIFF %1").arg(flat));
    if (!w.writeZeros(dark, width, height))
        ok = fail(tr("Cannot write TIFF %1").arg(dark));
    return ok;
}
