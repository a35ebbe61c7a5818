#pragma once
// An X-ray absorption spectrum (mu*t against energy in eV) with its normalisation:
// the edge position E0, pre-edge and post-edge backgrounds placed relative to E0, the
// edge jump dMut and four derived curves. A value type that crosses threads in queued
// signals; each thread normalises its own copy.

#include "core/Spectrum.h"
#include "core/VictoreenFit.h"

#include <QMetaType>
#include <QString>

class QByteArray;
class QTextStream;

class XafsSpectrum : public Spectrum {
public:
    int fileType = 1;             // 1 plain text or not from a file, 0 a "9809" scan file
    QString name = "No Name";
    VictoreenFit pre;             // pre-edge background
    VictoreenFit post;            // post-edge background
    bool useVictoreen = true;     // model handed to analyze() by the spectrum constructor
    double preStart = -1000;      // fit windows in eV relative to E0
    double preEnd = -10;
    double postStart = 10;
    double postEnd = 1000;
    Spectrum norm;                // (mu - post) / dMut
    Spectrum dnPostBase;          // (mu - post) / (post - pre)
    Spectrum normPlus1;           // (mu - post) / dMut + 1
    Spectrum dnpb;                // (mu - pre) / (post - pre): 0 on the pre line, 1 on the post line
    double dE = 0;                // energy correction for the consumers; the normalisation ignores it
    double E0 = 0;                // edge position in eV
    double dMut = 0;              // edge jump, 0 when the normalisation failed

    XafsSpectrum() = default;
    // Copies every field of mu (points, range, use flag, shift) and normalises.
    XafsSpectrum(const Spectrum& mu, const QString& name, bool useVictoreen, double dE);

    // The normalisation; the model flag goes to both fits. While the shift is in force
    // everything it produces lies at x - shift.
    void analyze(bool victoreen);
    // Both background fits placed around e0; true only if both succeeded.
    bool fitPrePost(double e0, bool victoreen);
    // The edge search: the new E0, or e0 when no edge is found.
    double findEdge(double e0);
    // dnpb read at E plus the shift in force.
    double doubleNormalizedPreBase(double E) const;

    // Spectrum files. The readers only fill the measured points (the caller normalises
    // next); they read into a temporary and replace the points only on success, so a
    // failed load leaves the spectrum as it was. Energies that are not finite or not
    // positive are dropped, and a scan read in descending energy is put in ascending order.

    // Whether the first line of the stream, simplified, begins with "9809"; the stream
    // is moved to its start first.
    static bool is9809(QTextStream& in);
    // False only when the file opens and is a "9809" scan file.
    static bool isTextFile(const QString& fname);
    // The reader for the file's kind; fileType is set when the load succeeds.
    bool load(const QString& fname);
    bool readTextFile(const QString& fname);
    bool read9809File(const QString& fname);
    // The two readers on the bytes of a whole file: two-column text (energy, value), and
    // the "9809" scan (angle, I0 and I after the "Offset" line, optional "D=" spacing).
    bool readText(const QByteArray& data);
    bool read9809(const QByteArray& data);
    // Writes the spectrum with its normalisation ("###Kelvadrome::XafsSpectrum");
    // correctE subtracts dE from the energies. The file is replaced only when it was
    // written whole; false when it could not be.
    bool save(const QString& fname, bool correctE) const;

private:
    bool fitPrePost(double e0, bool victoreen, const EnergyGrid& grid, bool keepCurves);
    double findEdge(double e0, const EnergyGrid& grid);
};

Q_DECLARE_METATYPE(XafsSpectrum)
Q_DECLARE_METATYPE(XafsSpectrum*)

// Registers "XafsSpectrum" and "XafsSpectrum*" for queued signals; call once before the
// first queued connection that carries them (any number of calls is harmless).
void registerXafsSpectrumTypes();
