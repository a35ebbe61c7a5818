#pragma once
// The area of a point-by-point analysis and its walk, block by block, row by row from
// the top-left. Every 2-D operation (calibration, LCF and element maps, sum-up, the
// per-bin spectrum files, map export and deglitching) visits blocks in this order.

class QRectF;

class AnalyzeCond {
public:
    AnalyzeCond() = default;

    // Defines the area and positions on its first block. A step <= 0 means the
    // default step 2·|w| + 1, so that blocks lie side by side.
    void set(int W, int H, int xw, int yw, const QRectF& area, int xstep, int ystep);
    void toFirst();
    // Moves to the next block; false when the walk is done. *newLine tells whether
    // the move started a new row of blocks (it is also set on the final call).
    bool next(bool* newLine);
    // Writes v into every pixel of the current block that lies inside the W x H map.
    void fill(double* map, double v) const;

    int W = 0, H = 0;   // image size
    int xw = 0, yw = 0; // half sizes of a block: (2·xw + 1) x (2·yw + 1) pixels
    int x0 = 0, x1 = 0; // column range: block centres run from x0 + xw while below x1
    int xstep = 1;
    int y0 = 0, y1 = 0;
    int ystep = 1;
    int cx = 0, cy = 0; // centre of the current block
};
