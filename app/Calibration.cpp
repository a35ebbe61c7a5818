#include "app/Calibration.h"

#include "app/ForEachChunk.h"
#include "app/PixelSpectrum.h"
#include "core/Analyzed2DRes.h"
#include "core/EnergyIndex.h"
#include "core/Globals.h"
#include "core/XafsSpectrum.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Blocks computed between two writes into the map: the progress lines keep coming
// during a long run, and the block list stays small whatever the area.
constexpr int kBand = 16384;
// Blocks a thread takes at a time.
constexpr int kChunk = 32;

struct Block {
    int cx, cy;
    bool newRow; // the walk started a new row of blocks with this one
    bool inside; // its centre lies inside the image
};

} // namespace

int Calibration::threadCount(int blocks) const
{
    const int wanted = threads > 0 ? threads : usableCores();
    return std::max(1, std::min(wanted, (blocks + kChunk - 1) / kChunk));
}

CalibrationResult Calibration::run(Analyzed2DRes& map) const
{
    CalibrationResult r;
    if (!i1 || i1->isEmpty())
        return r;
    if (!standard) {
        r.status = CalibrationResult::NoStandard;
        r.message = tr("No standard spectrum: select the standard (Select Std.) before "
                       "Exec Calib.");
        qDebug().noquote() << "Calibration refused: no standard spectrum is loaded";
        return r;
    }

    AnalyzeCond cond = area;
    cond.toFirst();
    const int xw = cond.xw, yw = cond.yw;
    auto inside = [&](int x, int y) { return x >= 0 && x < imgW && y >= 0 && y < imgH; };
    // A block centred outside the image has no spectrum; it is left out of the map and
    // the figures. An area with none inside leaves the map as it was.
    {
        AnalyzeCond walk = cond;
        bool newRow = false, any = false;
        do {
            any = inside(walk.cx, walk.cy);
        } while (!any && walk.next(&newRow));
        if (!any) {
            r.status = CalibrationResult::NoBlockInImage;
            r.message = tr("No block of the calibration area lies inside the image.");
            qDebug().noquote() << "Calibration refused: no block of the area lies inside "
                                  "the image";
            return r;
        }
    }

    debugLogWithTime("Start Calibration");
    map.reset(cond);
    const double e0s = standard->E0;
    const QString name = QStringLiteral("Body-Calib");
    const EnergyIndex none;
    const BoxSpectra spectra(*i1, i1Order ? *i1Order : none, *i0, i0Order ? *i0Order : none,
                             dark, imgW, imgH, fluorescence);

    AnalyzeCond walk = cond;
    std::vector<Block> blocks;
    std::vector<double> shifts;
    blocks.reserve(kBand);
    shifts.resize(kBand);
    bool more = true, newRow = false;
    int count = 0;
    double sum = 0, lo = 1e300, hi = -1e300;
    while (more) {
        blocks.clear();
        while (more && int(blocks.size()) < kBand) {
            blocks.push_back({walk.cx, walk.cy, newRow, inside(walk.cx, walk.cy)});
            more = walk.next(&newRow);
        }
        const int n = int(blocks.size());
        forEachChunk(n, kChunk, threadCount(n), [&](int begin, int end) {
            // The chunk's spectra are built together: neighbouring blocks read the same
            // image rows.
            int xs[kChunk], ys[kChunk], at[kChunk];
            int m = 0;
            for (int i = begin; i < end; ++i) {
                const Block& b = blocks[size_t(i)];
                if (b.inside) {
                    xs[m] = b.cx;
                    ys[m] = b.cy;
                    at[m++] = i;
                }
            }
            Spectrum mu[kChunk];
            spectra.muT(m, xs, ys, xw, yw, mu);
            for (int j = 0; j < m; ++j) {
                const XafsSpectrum block(mu[j], name, true, 0);
                shifts[size_t(at[j])] = block.E0 - e0s;
            }
        });
        for (int i = 0; i < n; ++i) {
            const Block& b = blocks[size_t(i)];
            if (b.newRow)
                qDebug() << "progress"
                         << double(b.cy - cond.y0) / double(cond.y1 - cond.y0) * 100;
            if (!b.inside)
                continue;
            const double dE = shifts[size_t(i)];
            map.setData(b.cx, b.cy, xw, yw, dE);
            ++count;
            sum += dE;
            lo = std::min(lo, dE);
            hi = std::max(hi, dE);
        }
    }
    r.blocks = count;
    r.min = lo;
    r.max = hi;
    r.mean = sum / count;

    // The deviation is taken from the values as they stand in the map.
    double squares = 0;
    walk = cond;
    do {
        if (inside(walk.cx, walk.cy)) {
            const double d = map.valueAt(walk.cx, walk.cy) - r.mean;
            squares += d * d;
        }
    } while (walk.next(&newRow));
    r.sigma = std::sqrt(squares / count);

    map.genImg();
    debugLogWithTime("End Calibration   ");
    r.status = CalibrationResult::Done;
    r.cond = cond;
    return r;
}
