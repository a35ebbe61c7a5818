/*
 * Holds one result value per pixel and carries it from analysis to display and export. A run
 * starts with reset, which sizes the zeroed arrays from its area, and then stores values block by
 * block through setData, which also widens the range. The deglitch filters read data and write
 * proc, so the plain values survive until copyProc2Data replaces them. Rendering and 16-bit export
 * read the array that showProc selects, whereas the text export reads data. The walks in the
 * filters and the 16-bit export run on a copy of the area, so they leave its current block where
 * it was.
 */
#include "core/Analyzed2DRes.h"

#include "core/ColorBarSeam.h"
#include "core/Globals.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Fraction of v in the range lo ... hi. An empty or inverted range (a fresh map has
// lo = 1e300, hi = -1e300) and values that are not numbers give 0, never a division
// by zero or a NaN handed on to the colour bar.
double fractionOf(double v, double lo, double hi)
{
    // The negated comparison also catches bounds that are NaN, which a plain hi <= lo would let
    // through.
    if (!(hi > lo))
        return 0.0;
    // The fraction is not clamped: on a fixed scale of 0 to 10 a value of 15 gives 1.5. The grey
    // ramp clamps it when it looks up the pixel.
    const double t = (v - lo) / (hi - lo);
    return std::isnan(t) ? 0.0 : t;
}

// Maps lo ... hi linearly onto 0 ... 65535, pinning values outside the range to its ends and
// truncating the result. With lo = 0 and hi = 10, a v of 5 gives 32767.5 and is stored as 32767.
unsigned short sixteenBitOf(double v, double lo, double hi)
{
    if (!(hi > lo) || std::isnan(v))
        return 0;
    const double c = std::min(std::max(v, lo), hi);
    const double f = (c - lo) / (hi - lo) * 65535.0;
    if (!(f > 0.0))
        return 0;
    return f >= 65535.0 ? 65535 : static_cast<unsigned short>(f);
}

double* copyOf(const double* src, qint64 n)
{
    if (!src)
        return nullptr;
    auto* dst = new double[n];
    std::memcpy(dst, src, sizeof(double) * size_t(n));
    return dst;
}

// Walks a copy of the area from its first block, calling block(cond, index) for each
// block and rowStart(cond) at the start of every row of blocks.
template <typename Block, typename RowStart>
void walkBlocks(const AnalyzeCond& area, Block block, RowStart rowStart)
{
    // The copy lets const areas be walked and keeps the caller's current block unchanged.
    AnalyzeCond a = area;
    a.toFirst();
    rowStart(a);
    int i = 0;
    // The first block is visited before next is asked for another, so block runs at least once
    // whatever the area.
    block(a, i++);
    bool newLine = false;
    while (a.next(&newLine)) {
        if (newLine)
            rowStart(a);
        block(a, i++);
    }
}

} // namespace

Analyzed2DRes::Analyzed2DRes(const QString& n) : name(n)
{
    clear();
}

Analyzed2DRes::~Analyzed2DRes()
{
    releaseArrays();
}

// The QImage only wraps imageBuf and does not own it, so the image goes first and the buffer is
// freed separately. Pointers are nulled because clear and copyFrom call this on a map that lives
// on. A pointer obtained from img() is dead afterwards.
void Analyzed2DRes::releaseArrays()
{
    delete image;
    image = nullptr;
    delete[] imageBuf;
    imageBuf = nullptr;
    delete[] data;
    data = nullptr;
    delete[] proc;
    proc = nullptr;
}

qint64 Analyzed2DRes::pixelCount() const
{
    // One factor is widened before multiplying, so large images do not overflow an int. An unset
    // area counts as 0 pixels, which keeps reset from allocating.
    return area.W > 0 && area.H > 0 ? qint64(area.W) * area.H : 0;
}

bool Analyzed2DRes::inside(int x, int y) const
{
    return x >= 0 && x < area.W && y >= 0 && y < area.H;
}

double Analyzed2DRes::valueAt(int x, int y) const
{
    return data && inside(x, y) ? data[qint64(area.W) * y + x] : 0.0;
}

double Analyzed2DRes::procAt(int x, int y) const
{
    return proc && inside(x, y) ? proc[qint64(area.W) * y + x] : 0.0;
}

bool Analyzed2DRes::reportNoValues(const char* what) const
{
    if (hasArrays())
        return false;
    qDebug().noquote() << QString("Map %1 holds no values: not %2").arg(name, what);
    return true;
}

double Analyzed2DRes::shownMin() const
{
    // A fixed scale takes precedence over the processed range, which in turn applies only while
    // showProc is set. shownMax must choose in the same order, or the two ends would come from
    // different ranges.
    return fixedScale ? scaleMin : showProc ? procMin : dataMin;
}

double Analyzed2DRes::shownMax() const
{
    return fixedScale ? scaleMax : showProc ? procMax : dataMax;
}

// Empties the values but keeps the display settings: showProc, the fixed scale and the deglitch
// conditions carry over into the next run.
void Analyzed2DRes::clear()
{
    area = AnalyzeCond();
    dataMin = 1e300;
    dataMax = -1e300;
    procMin = 0;
    procMax = 1;
    releaseArrays();
    valid = false;
}

void Analyzed2DRes::reset(const AnalyzeCond& a)
{
    clear();
    area = a;
    const qint64 n = pixelCount();
    if (n > 0) {
        data = new double[n]();
        proc = new double[n]();
    }
}

void Analyzed2DRes::setNo(int no)
{
    number = no;
}

int Analyzed2DRes::no()
{
    return number;
}

void Analyzed2DRes::setData(int ix, int iy, int xw, int yw, double t)
{
    if (!hasArrays())
        return;
    // The range only widens, so overwriting the block that held the maximum does not lower
    // dataMax. A NaN fails both comparisons and leaves the range alone, though it is still stored.
    if (t > dataMax)
        dataMax = t;
    if (t < dataMin)
        dataMin = t;
    const int ax = std::abs(xw);
    const int ay = std::abs(yw);
    const int W = area.W;
    // The block is clipped to the map: with ix = 1, xw = 2 and W = 10, columns 0 to 3 are written.
    for (int y = std::max(iy - ay, 0); y <= iy + ay && y < area.H; ++y) {
        for (int x = std::max(ix - ax, 0); x <= ix + ax && x < W; ++x)
            data[qint64(W) * y + x] = t;
    }
}

void Analyzed2DRes::genImg()
{
    if (reportNoValues("rendered"))
        return;
    // The old image must go before the buffer it points into. Pointers from an earlier img() call
    // become invalid here.
    delete image;
    image = nullptr;
    delete[] imageBuf;
    const int W = area.W;
    const int H = area.H;
    imageBuf = newImageBuffer(format, W, H);
    const double lo = shownMin();
    const double hi = shownMax();
    const double* src = shownValues();
    const int stride = bytesPerLine(format, W);
    for (int y = 0; y < H; ++y) {
        // Each row starts at its own stride offset, since rows are padded to a multiple of 4 bytes
        // and dst stops short of the padding.
        unsigned char* dst = imageBuf + qint64(stride) * y;
        const double* row = src + qint64(W) * y;
        for (int x = 0; x < W; ++x)
            dst = colorBarPutPixel(globalCBar, fractionOf(row[x], lo, hi), dst);
    }
    image = newQImageOnBuffer(format, imageBuf, W, H);
    valid = true;
}

QImage* Analyzed2DRes::img()
{
    return image;
}

unsigned short* Analyzed2DRes::tiffDataForSave(bool fixed, double min, double max,
                                               bool asAnalyzed)
{
    if (reportNoValues("exported"))
        return nullptr;
    // The limits passed in replace the map's own scaleMin and scaleMax here; the fixedScale member
    // plays no part.
    const double lo = fixed ? min : showProc ? procMin : dataMin;
    const double hi = fixed ? max : showProc ? procMax : dataMax;
    const double* src = shownValues();
    const qint64 n = pixelCount();
    // The array has room for the whole map even when fewer blocks are stored. The entries past
    // savedCount stay 0.
    auto* out = new unsigned short[n]();
    if (asAnalyzed) {
        // One value per block, in walk order; an area reaching past the map can have
        // more blocks than the map has pixels, and those are not stored.
        qint64 k = 0;
        walkBlocks(
            area,
            [&](const AnalyzeCond& a, int) {
                if (k >= n)
                    return;
                // A centre off the map counts as value 0, not as code 0: with lo = -10 and hi = 10
                // it is stored as 32767.
                const double v = inside(a.cx, a.cy) ? src[qint64(area.W) * a.cy + a.cx] : 0.0;
                out[k++] = sixteenBitOf(v, lo, hi);
            },
            [](const AnalyzeCond&) {});
        savedCount = int(k);
    } else {
        for (qint64 i = 0; i < n; ++i)
            out[i] = sixteenBitOf(src[i], lo, hi);
        savedCount = int(n);
    }
    return out;
}

// Replaces isolated spikes by the mean of their neighbours in two passes. The first measures how
// far each block departs from a straight line through its neighbours; the second corrects blocks
// that depart much more than average and whose value also passes the band test. The result goes to
// proc.
void Analyzed2DRes::deglitch()
{
    if (reportNoValues("deglitched"))
        return;
    const int sx = area.xstep;
    const int sy = area.ystep;
    // Each block's second difference, kept by block so that pass 2 tests a block
    // against its own value even when blocks overlap and a later fill of proc has
    // written over part of it.
    std::vector<double> diff;
    double sum = 0.0;
    walkBlocks(
        area,
        [&](const AnalyzeCond& a, int) {
            const int x = a.cx, y = a.cy;
            const double v = valueAt(x, y);
            // A direction counts only when both neighbours lie on the map, so a block on the left
            // edge is judged by its vertical neighbours alone.
            const bool horizontal = x - sx >= 0 && x - sx < area.W && x + sx >= 0 && x + sx < area.W;
            const bool vertical = y - sy >= 0 && y - sy < area.H && y + sy >= 0 && y + sy < area.H;
            // This is zero on an even slope. A lone 10 among zeros gives 20, while the block
            // beside it gives 10.
            const double dh = horizontal ? std::fabs(2 * v - valueAt(x - sx, y) - valueAt(x + sx, y)) : 0.0;
            const double dv = vertical ? std::fabs(2 * v - valueAt(x, y - sy) - valueAt(x, y + sy)) : 0.0;
            const double d = horizontal && vertical ? (dh + dv) / 2
                             : horizontal           ? dh
                             : vertical             ? dv
                                                    : 0.0;
            a.fill(proc, d);
            diff.push_back(d);
            sum += d;
        },
        [](const AnalyzeCond& a) { qDebug() << "deglitch" << a.cy; });

    // The walk visits at least one block, so the divisor is never 0.
    const double m = sum / double(diff.size());
    procMin = 1e300;
    procMax = -1e300;
    const double R = dataMax - dataMin;
    walkBlocks(
        area,
        [&](const AnalyzeCond& a, int i) {
            const int x = a.cx, y = a.cy;
            double v = valueAt(x, y);
            // With values from 0 to 100 and a band of 0.1, those below 10 or above 90 pass. Above
            // 0.5 the two sides overlap.
            const bool outsideBand =
                v < dataMin + R * deglitchBand || v > dataMax - R * deglitchBand;
            // With a mean difference of 2 and a factor of 2, only blocks above 4 are candidates.
            if (diff[size_t(i)] > m * deglitchFactor && outsideBand) {
                const int nx[4] = {x - sx, x + sx, x, x};
                const int ny[4] = {y, y, y - sy, y + sy};
                double s = 0.0;
                int count = 0;
                for (int k = 0; k < 4; ++k) {
                    if (inside(nx[k], ny[k])) {
                        // Neighbours are read from data, not proc, so a corrected block never
                        // influences the next one and the walk order does not affect the result.
                        s += valueAt(nx[k], ny[k]);
                        ++count;
                    }
                }
                // With no neighbour on the map the value is kept, which also avoids dividing by 0.
                if (count > 0)
                    v = s / count;
            }
            procMin = std::min(procMin, v);
            procMax = std::max(procMax, v);
            a.fill(proc, v);
        },
        [](const AnalyzeCond& a) { qDebug() << "deglitch 2" << a.cy; });
    // If plain values are shown the picture is still current, because the filter changed only
    // proc.
    if (showProc)
        genImg();
}

void Analyzed2DRes::setDeglitchConds(double f, double r)
{
    deglitchFactor = f;
    deglitchBand = r;
}

void Analyzed2DRes::selectProcImg(bool f)
{
    showProc = f;
    genImg();
}

// Filters by absolute size. Values with |v| < limit form a mean, and any block further than limit
// from that mean is replaced. For 1, 2, 3 and 50 with a limit of 10, the mean is 2 and only 50 is
// replaced.
void Analyzed2DRes::deglitch2(double limit)
{
    if (reportNoValues("deglitched"))
        return;
    double sum = 0.0;
    int count = 0;
    walkBlocks(
        area,
        [&](const AnalyzeCond& a, int) {
            const double v = valueAt(a.cx, a.cy);
            if (std::fabs(v) < limit) {
                sum += v;
                ++count;
            }
        },
        [](const AnalyzeCond& a) { qDebug() << "deglitch2" << a.cy; });
    const double mean = count > 0 ? sum / count : 0.0;

    procMin = 1e300;
    procMax = -1e300;
    const int sx = area.xstep;
    const int sy = area.ystep;
    walkBlocks(
        area,
        [&](const AnalyzeCond& a, int) {
            double v = valueAt(a.cx, a.cy);
            if (std::fabs(v - mean) > limit) {
                double s = 0.0;
                int n = 0;
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        if (dx == 0 && dy == 0)
                            continue;
                        const int x = a.cx + dx * sx;
                        const int y = a.cy + dy * sy;
                        if (!inside(x, y))
                            continue;
                        const double u = valueAt(x, y);
                        // Only neighbours close to the mean contribute, so one spike cannot leak
                        // into the repair of another. A value exactly limit away is kept but not
                        // used here.
                        if (std::fabs(u - mean) < limit) {
                            s += u;
                            ++n;
                        }
                    }
                }
                // A block without a usable neighbour becomes 0.
                v = n > 0 ? s / n : 0.0;
            }
            procMin = std::min(procMin, v);
            procMax = std::max(procMax, v);
            a.fill(proc, v);
        },
        [](const AnalyzeCond& a) { qDebug() << "deglitch 2" << a.cy; });
    if (showProc)
        genImg();
}

void Analyzed2DRes::copyProc2Data()
{
    if (!hasArrays())
        return;
    // proc is all zeros after reset until a filter has run, so calling this earlier would wipe the
    // values. The range must move with them; the picture is not rendered again here.
    std::memcpy(data, proc, sizeof(double) * size_t(pixelCount()));
    dataMin = procMin;
    dataMax = procMax;
}

void Analyzed2DRes::setFixedScale(bool f)
{
    fixedScale = f;
    genImg();
    applyScaleToCBar();
}

void Analyzed2DRes::setScale(double min, double max)
{
    // The limits are stored even while fixedScale is off, but they affect the display only once it
    // is on.
    scaleMin = min;
    scaleMax = max;
    genImg();
    applyScaleToCBar();
}

void Analyzed2DRes::applyScaleToCBar()
{
    if (globalCBar)
        colorBarShowRange(globalCBar, shownMin(), shownMax());
}

void Analyzed2DRes::copyFrom(const Analyzed2DRes* src)
{
    // Copying onto itself would free the arrays before they were read.
    if (!src || src == this)
        return;
    number = src->number;
    name = src->name;
    area = src->area;
    valid = src->valid;
    format = src->format;
    dataMin = src->dataMin;
    dataMax = src->dataMax;
    scaleMin = src->scaleMin;
    scaleMax = src->scaleMax;
    savedCount = src->savedCount;
    fixedScale = src->fixedScale;
    procMin = src->procMin;
    procMax = src->procMax;
    deglitchFactor = src->deglitchFactor;
    deglitchBand = src->deglitchBand;
    showProc = src->showProc;
    // The area and format are already those of src, so the sizes below match its arrays.
    releaseArrays();
    // The arrays come along whether or not src has been rendered, so a copy taken
    // before rendering still holds the values.
    const qint64 n = pixelCount();
    if (n > 0) {
        data = copyOf(src->data, n);
        proc = copyOf(src->proc, n);
    }
    if (src->imageBuf && n > 0) {
        const qint64 bytes = qint64(bytesPerLine(format, area.W)) * area.H;
        imageBuf = new unsigned char[bytes];
        std::memcpy(imageBuf, src->imageBuf, size_t(bytes));
        // The new image wraps this map's own buffer, so the copy stays usable after src is
        // deleted.
        image = newQImageOnBuffer(format, imageBuf, area.W, area.H);
    }
}

bool Analyzed2DRes::saveAsText(const QFileInfo& file, bool, bool comma, bool xy)
{
    if (reportNoValues("saved as text"))
        return false;
    // Written beside the target and renamed over it at the end, so that a write that
    // fails leaves neither half a file nor a damaged earlier one.
    QSaveFile f(file.filePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << file.filePath();
        return false;
    }
    QTextStream out(&f);
    const QString sep = comma ? "," : " ";
    const QString xyLine = comma ? "%1,%2,%3\n" : "%1 %2 %3\n";
    // This walks the member itself, so the area's current block is moved by saving.
    area.toFirst();
    bool first = true;
    bool newLine = false;
    do {
        const double v = valueAt(area.cx, area.cy);
        if (xy) {
            out << xyLine.arg(area.cx).arg(area.cy).arg(v);
        } else {
            // A new row replaces the separator by a line break: two rows of two blocks give "1 2",
            // then "3 4".
            if (newLine)
                out << "\n";
            else if (!first)
                out << sep;
            out << QString("%1").arg(v);
        }
        first = false;
    } while (area.next(&newLine));
    if (!xy)
        out << "\n";
    // The stream buffers text, so it must be flushed before its status means anything and before
    // commit. Returning without a successful commit discards the temporary file.
    out.flush();
    if (out.status() != QTextStream::Ok || !f.commit()) {
        qDebug() << "Can't write" << file.filePath();
        return false;
    }
    return true;
}
