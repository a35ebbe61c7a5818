#pragma once
// One image stack of the main window (I1 or I0) as it is loaded: the load requests
// built from its picker's settings, each record the loader hands over (its energy from
// the picker, its colour bar), the requests of a selection that a newer one replaced,
// and emptying the stack. The main window keeps the record list itself (i1Data,
// i0Data), its loader and the views; this class works on them for either stack.

#include "core/EnergyIndex.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ColorBar;
class LoadTiff;
class SelectDataFiles;
class TiffData;

// What the loader is asked to read (LoadTiff::loadTiffs).
struct LoadRequest {
    QStringList files;
    int skip = 1;
    int cutFirst = 0;
    int cutLast = 0;
};

class ImageStack {
public:
    // images: the stack's list of owned records; picker: its data-file picker; loader:
    // its loader, whose busy flag is read; bar: the colour bar every record renders with.
    ImageStack(QVector<TiffData*>& images, SelectDataFiles* picker, const LoadTiff* loader,
               ColorBar* bar);

    QVector<TiffData*>& images;
    SelectDataFiles* const picker;
    // The images in ascending energy, kept up to date as they are taken and cleared:
    // spectra are built and I0 looked up through it, while images keeps the load order.
    EnergyIndex energyIndex;

    // The request for files with the picker's Skip, CutFirst and CutLast (text that is
    // no number counts as 0; skip at least 1, cuts at least 0). Counts it as sent.
    LoadRequest request(const QStringList& files);

    enum class Taken {
        Dropped, // null, or from a selection that a newer one replaced (deleted)
        Quietly, // appended while the loader is busy and Show Latest is off
        InFull,  // appended, and the windows are to follow it
    };
    // A record from the loader: given the colour bar and the picker's energy for its
    // file name and index fNo (which also lists it in the picker), and appended.
    Taken take(TiffData* d, int fNo);

    // The loader has ended a request; true when that request's selection was replaced
    // (its images went to no stack).
    bool requestEnded();

    // Empties the picker's list and deletes the records; images of the requests sent
    // so far that still arrive belong to no stack. The views must have let go of them.
    void clear();

    // True the first time it is asked while the loader's current request delivers its
    // images: a fault in a load is reported once per load, not once per image.
    bool firstReportOfLoad();

    // "" when d and ref have the same size or either is null; otherwise a message naming
    // both records' kinds (what, refWhat: "I0 image", "I1 images", ...) and sizes.
    static QString sizeMismatch(const QString& what, const TiffData* d, const QString& refWhat,
                                const TiffData* ref);

private:
    const LoadTiff* loader;
    ColorBar* bar;
    // Requests sent to the loader and answered (finishLoadFiles) by it, and the first
    // that belongs to the present selection. The loader answers its requests in order,
    // so the request now delivering images is the one numbered by the answers so far.
    int sent = 0;
    int done = 0;
    int firstLive = 0;
    int reportedLoad = -1;
};
