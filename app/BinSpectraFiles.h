#pragma once
// One text file holding the spectrum of every block of an area, for other programs:
// normalised absorption, raw absorption or raw I1 intensities. A seven-line "#" header
// gives the area, the image size, the bin half sizes and the steps; then one line per
// block in walk order with its centre, its energy shift (not for raw intensities) and
// an energy-value pair per I1 image.

#include "core/AnalyzeCond.h"

#include <QCoreApplication>
#include <QString>

class BlockSpectra;

class BinSpectraFiles {
    Q_DECLARE_TR_FUNCTIONS(BinSpectraFiles)
public:
    enum Kind { Normalized, RawXafs, RawIntensity };

    explicit BinSpectraFiles(const BlockSpectra& blocks) : blocks(blocks) {}

    // Writes the blocks of cond into fname ("dat" added when it has no extension). The
    // file is replaced only when it was written whole; false, with error() telling why,
    // when it could not be. Nothing is written without I1 images (false, no error).
    bool write(Kind kind, const QString& fname, const AnalyzeCond& cond);
    // The file name last written or tried, with its extension.
    QString fileName() const { return target; }
    QString error() const { return message; }

    static QString titleLine(Kind kind);

private:
    const BlockSpectra& blocks;
    QString target;
    QString message;
};
