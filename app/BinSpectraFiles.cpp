#include "app/BinSpectraFiles.h"

#include "app/BlockSpectra.h"
#include "core/Globals.h"
#include "core/XafsSpectrum.h"

#include <QDebug>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Progress of the walk at the start of the row cy; an area of no height is done when
// its only row begins.
double progress(const AnalyzeCond& a)
{
    return a.y1 > a.y0 ? double(a.cy - a.y0) / double(a.y1 - a.y0) * 100.0 : 0.0;
}

// Block centres of a row (or column): from lo + hw in steps of step while below hi, the
// first always; in 64 bits, so that a half width typed as the largest int cannot overflow.
qint64 centreCount(int lo, int hi, int hw, int step)
{
    return (qint64(hi) - lo - hw - 1) / step + 1;
}

void writePairs(QTextStream& out, const Spectrum& s)
{
    for (const SpectrumPoint& p : s.points)
        out << ' ' << p.x << ' ' << p.y;
}

} // namespace

QString BinSpectraFiles::titleLine(Kind kind)
{
    switch (kind) {
    case Normalized:
        return "# Kelvadrome Save Normalized Xafs Spectra 1.0";
    case RawXafs:
        return "# Kelvadrome Save Raw Xafs Spectra 1.0";
    case RawIntensity:
        break;
    }
    return "# Kelvadrome Save Raw Spectra 1.0";
}

bool BinSpectraFiles::write(Kind kind, const QString& fname, const AnalyzeCond& cond)
{
    message.clear();
    target.clear();
    if (blocks.imageCount() == 0)
        return false;
    target = withDefaultSuffix(fname, "dat");
    // Written beside the target and renamed over it at the end: a write that fails
    // leaves neither half a file nor a damaged earlier one.
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << target;
        message = tr("Cannot write %1: %2").arg(target, f.errorString());
        return false;
    }
    QTextStream out(&f);
    AnalyzeCond a = cond;
    a.toFirst();
    out << titleLine(kind) << "\n";
    out << "# X-Range (x0, x1), steps : " << a.x0 << " " << a.x1 << " "
        << centreCount(a.x0, a.x1, a.xw, a.xstep) << "\n";
    out << "# Y-Range (y0, y1), steps : " << a.y0 << " " << a.y1 << " "
        << centreCount(a.y0, a.y1, a.yw, a.ystep) << "\n";
    out << "# Full Width, Height      : " << a.W << " " << a.H << "\n";
    out << "# Bin Half Width, Height  : " << a.xw << " " << a.yw << "\n";
    out << "# Step dX, dY             : " << a.xstep << " " << a.ystep << "\n";
    out << "# End of Header" << "\n";

    qDebug() << "Save Xafs Spectra : Progress" << progress(a);
    bool newLine = false;
    do {
        const double shift = blocks.shiftAt(a.cx, a.cy);
        if (kind == RawIntensity) {
            out << QString("%1 %2").arg(a.cx).arg(a.cy);
            writePairs(out, blocks.rawI1(a.cx, a.cy, a.xw, a.yw));
        } else {
            out << QString("%1 %2 %3").arg(a.cx).arg(a.cy).arg(QString::number(shift, 'g', 6));
            if (kind == RawXafs) {
                writePairs(out, blocks.muT(a.cx, a.cy, a.xw, a.yw));
            } else {
                const XafsSpectrum xs =
                    blocks.normalised("Body-SaveEach", a.cx, a.cy, a.xw, a.yw);
                const SpectrumPoints& nb = xs.dnPostBase.points;
                for (size_t i = 0; i < xs.points.size(); ++i)
                    out << ' ' << xs.points[i].x << ' ' << (i < nb.size() ? nb[i].y : 0.0);
            }
        }
        out << "\n";
        if (!a.next(&newLine))
            break;
        if (newLine)
            qDebug() << "Save Xafs Spectra : Progress" << progress(a);
    } while (true);

    out.flush();
    if (out.status() != QTextStream::Ok || !f.commit()) {
        qDebug() << "Can't write" << target;
        message = tr("Cannot write %1: %2").arg(target, f.errorString());
        return false;
    }
    return true;
}
