/*
 * Computes edge images, thresholds them and scores how well two binary images overlap at a trial
 * shift. The functions that make an image return a new object that the caller must delete, and
 * each carries the record's shift along so that later offsets can be taken relative to it.
 * climbToBestShift knows nothing of images: it calls the scoring function it is given, which can
 * be built on binSums and BinSums::correlation.
 */
#include "analysis/ProcImage.h"

#include "core/TiffData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

const QPoint neighbourOffsets[kNeighbours] = {
    {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
};

// Each side is clamped before it becomes a size_t, where a negative number would turn into a huge
// one. A negative size therefore gives an empty image.
ProcImage::ProcImage(int w, int h)
    : data(std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0)), 0.0),
      w(std::max(w, 0)), h(std::max(h, 0))
{
}

void ProcImage::findRange()
{
    min = DBL_MAX;
    max = DBL_MIN;
    // An empty image keeps the starting values, min above max. NaN fails both tests and does not
    // affect the range.
    for (double v : data) {
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
}

ProcImage* prewittEdges(const TiffData& d)
{
    auto* e = new ProcImage(d.width, d.height);
    e->xShift = d.xShift;
    e->yShift = d.yShift;
    const int w = e->w, h = e->h;
    // The shown pixels with a frame of zeros around them, read once: every pixel takes
    // part in up to six differences.
    const int pw = w + 2;
    std::vector<double> p(std::size_t(pw) * std::size_t(h + 2), 0.0);
    for (int y = 0; y < h; ++y) {
        // The extra 1 skips the left frame column: for w = 4 a padded row has 6 values and pixel
        // (0, 0) sits at index 7. This is what allows x - 1 and x + 1 below without bounds tests.
        double* row = p.data() + std::size_t(y + 1) * pw + 1;
        for (int x = 0; x < w; ++x)
            row[x] = d.pixel(x, y);
    }
    for (int y = 0; y < h; ++y) {
        const double* up = p.data() + std::size_t(y) * pw + 1;   // row y - 1
        const double* mid = up + pw;                            // row y
        const double* down = mid + pw;                          // row y + 1
        double* out = e->data.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            // A vertical step from 0 to 10 gives gx = 30 and gy = 0, so 30 is stored. The zero
            // frame makes the border of a bright image count as an edge too.
            const double gx = up[x + 1] + mid[x + 1] + down[x + 1] - up[x - 1] - mid[x - 1] -
                              down[x - 1];
            const double gy = down[x - 1] + down[x] + down[x + 1] - up[x - 1] - up[x] - up[x + 1];
            out[x] = std::max(std::abs(gx), std::abs(gy));
        }
    }
    e->findRange();
    return e;
}

ProcImage* binarized(const ProcImage& edges, double th)
{
    auto* b = new ProcImage(edges.w, edges.h);
    b->xShift = edges.xShift;
    b->yShift = edges.yShift;
    for (std::size_t i = 0; i < edges.data.size(); ++i)
        b->data[i] = edges.data[i] > th ? 1.0 : 0.0;
    b->findRange();
    return b;
}

ProcImage* copied(const ProcImage& src)
{
    auto* c = new ProcImage(src);
    c->findRange();
    return c;
}

double BinSums::correlation() const
{
    // With values of 0 and 1 the sums are counts: 100 reference edges, 64 image edges and 40
    // shared give 40 / 80 = 0.5. If either side has no edge in the overlap, the test avoids 0/0.
    const double n = rr * bb;
    return n > 0 ? rb / std::sqrt(n) : 0.0;
}

BinSums binSums(const ProcImage& ref, const ProcImage& bin, qint64 dx, qint64 dy, int w, int h)
{
    BinSums s;
    // The pixels whose source lies inside the binary image; wide integers, since a
    // shift typed into a field may be anything an int holds.
    const qint64 x0 = std::max<qint64>(0, dx);
    const qint64 x1 = std::min<qint64>(std::min(w, ref.w), dx + bin.w);
    const qint64 y0 = std::max<qint64>(0, dy);
    const qint64 y1 = std::min<qint64>(std::min(h, ref.h), dy + bin.h);
    if (x0 >= x1 || y0 >= y1)
        return s;
    const qint64 n = x1 - x0;
    for (qint64 y = y0; y < y1; ++y) {
        const double* r = ref.data.data() + std::size_t(y) * ref.w + x0;
        // Starts at the source of column x0: binary column 0 for dx = 5, column 3 for dx = -3. The
        // limits above keep both indexes from going negative.
        const double* b = bin.data.data() + std::size_t(y - dy) * bin.w + (x0 - dx);
        double rr = 0, bb = 0, rb = 0;
        for (qint64 i = 0; i < n; ++i) {
            rr += r[i] * r[i];
            bb += b[i] * b[i];
            rb += r[i] * b[i];
        }
        s.rr += rr;
        s.bb += bb;
        s.rb += rb;
    }
    return s;
}

QPoint climbToBestShift(QPoint start, double best,
                        const std::function<double(QPoint)>& correlationAt)
{
    QPoint at = start;
    for (;;) {
        int chosen = -1;
        for (int k = 0; k < kNeighbours; ++k) {
            const qint64 x = qint64(at.x()) + neighbourOffsets[k].x();
            const qint64 y = qint64(at.y()) + neighbourOffsets[k].y();
            // A shift an int cannot hold is no shift of any image.
            if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX)
                continue;
            // best rises within the round, so chosen ends as the best neighbour rather than the
            // first improvement. The position moves only after all eight are tried, since each is
            // measured from it.
            const double c = correlationAt(QPoint(int(x), int(y)));
            if (c > best) {
                best = c;
                chosen = k;
            }
        }
        // This may be a local peak. Where start and its neighbours all score 0, as without
        // overlap, start comes back unchanged.
        if (chosen < 0)
            return at;
        at += neighbourOffsets[chosen];
    }
}
