#pragma once
// The images the image processor makes from an image record: the edge image (Prewitt
// operator), its binary image, and the comparison of a binary image with a reference
// binary image at a trial shift, summed into a normalised cross-correlation.

#include <QPoint>
#include <QtGlobal>

#include <cfloat>
#include <cstddef>
#include <functional>
#include <vector>

class TiffData;

struct ProcImage {
    ProcImage(int w, int h);

    std::vector<double> data; // w * h values, row by row
    int w = 0;
    int h = 0;
    double min = DBL_MAX;
    double max = DBL_MIN;
    // The registration shift of the record when its pixels were read: the image shows
    // the record as the main window showed it then.
    int xShift = 0;
    int yShift = 0;

    double at(int x, int y) const { return data[std::size_t(y) * w + x]; }
    double& at(int x, int y) { return data[std::size_t(y) * w + x]; }
    // Smallest and largest value. The scan starts from the largest double and from the
    // smallest positive one, so an image of zeros has the maximum 2.2250738585072014e-308.
    void findRange();
};

// Edge image of a record as shown, registration shift included (pixels outside the image
// count 0): the larger of |Gx| and |Gy| of the Prewitt operator at every pixel.
ProcImage* prewittEdges(const TiffData& d);

// 1.0 where the edge value is strictly above th, 0.0 elsewhere.
ProcImage* binarized(const ProcImage& edges, double th);

// A copy with its range found again.
ProcImage* copied(const ProcImage& src);

// Sums of the comparison of a reference with a binary image moved by (dx, dy), over the
// pixels (x, y) of the w x h area (within the reference) whose source (x - dx, y - dy)
// lies inside the binary image.
struct BinSums {
    double rr = 0; // reference squared
    double bb = 0; // binary image squared
    double rb = 0; // their product
    // rb / sqrt(rr * bb), or 0 when rr * bb is not above 0.
    double correlation() const;
};
BinSums binSums(const ProcImage& ref, const ProcImage& bin, qint64 dx, qint64 dy, int w, int h);

// The eight neighbouring shifts in the order the shift search tries them; of equally
// good ones the earlier wins.
constexpr int kNeighbours = 8;
extern const QPoint neighbourOffsets[kNeighbours];

// Steepest-ascent climb from start, whose correlation is best: each round tries the
// eight neighbours of where it stands and moves to the best of them when that is
// strictly better; it stops where none is. It ends because every move raises best.
QPoint climbToBestShift(QPoint start, double best,
                        const std::function<double(QPoint)>& correlationAt);
