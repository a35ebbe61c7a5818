#pragma once
// Linear mapping between data ("real") coordinates and widget pixels ("screen").
// A view sets the screen area to its size and the real area to the data it shows at
// the start of every paint; afterwards the same object turns mouse positions back into
// data and lets an owner's overlay draw in data coordinates over the picture.
//
// The ends of an area are not ordered: image views pass the screen as (0, 0)..(W, H)
// so rows grow downwards, plots pass (0, H)..(W, 0) so larger data y is drawn higher.
// Margin names follow the plot convention: bottomMargin applies at the y0 end.

#include <QObject>
#include <QVector>

class ChCoord : public QObject {
    Q_OBJECT
public:
    explicit ChCoord(QObject* parent = nullptr);

    double sx0 = 0, sx1 = 1; // screen area
    double sy0 = 0, sy1 = 1;
    double px0 = 0, px1 = 1; // plot area, inside the screen area
    double py0 = 0, py1 = 1;
    double rx0 = 0, rx1 = 1; // data shown at px0 / px1
    double ry0 = 0, ry1 = 1; // data shown at py0 / py1
    double screenEdgeRatio = 0.1;
    double plotEdgeRatio = 0.1;
    double leftMargin = 0.1;
    double rightMargin = 0.05;
    double topMargin = 0.05;
    double bottomMargin = 0.1;
    int textRows = 20;    // label rows per plot height
    int textColumns = 25; // label columns per plot width
    double textFill = 0.85;

    void setScreenArea(double x0, double y0, double x1, double y1);
    void setPlotArea(double x0, double y0, double x1, double y1);
    void applyMargins();
    void setRealArea(double x0, double y0, double x1, double y1);
    void setRealX(double x0, double x1);
    void setRealY(double y0, double y1);

    double r2sx(double x) const;
    double r2sy(double y) const;
    double r2sdx(double dx) const;
    double r2sdy(double dy) const;
    double s2rx(double sx) const;
    double s2ry(double sy) const;
    double s2rxOffset(double sx) const;
    double s2ryOffset(double sy) const;
    double s2rxClamped(double sx) const;
    double s2ryClamped(double sy) const;
    double s2rdx(double dsx) const;
    double s2rdy(double dsy) const;

    bool nearPlotXEdge(double x) const;
    bool nearPlotYEdge(double y) const;
    bool nearScreenXEdge(double x) const;
    bool nearScreenYEdge(double y) const;

    // The smallest 1-2-5 multiple of unit longer than minPixels on the x axis.
    double tickStep(double unit, int minPixels) const;
    double tickStep(double unit, unsigned int minPixels) const;

    // A tick step for min..max and its first and last multiple inside the range.
    // A range that is not finite or not > 0 gives first > last: no ticks.
    static void calcTicks(double min, double max, double& step, double& first, double& last);
    // The tick values first + k·step up to last, counted with an integer so that a
    // step too small to move a running sum cannot loop; at most maxTicks values.
    static QVector<double> tickValues(double min, double max);
    static constexpr int maxTicks = 400;

    // A mapped coordinate made a whole pixel for the painter: truncated toward zero
    // after limiting it to +-pixelLimit (infinite ends go to the limit, NaN to 0).
    // Callers drawing polylines drop non-finite vertices before calling this.
    static int toPixel(double v);
    static constexpr double pixelLimit = 1 << 20;
    // Widens a data range whose ends coincide (a flat profile) by half its magnitude
    // (0.5 around zero) each way so that the mapper stays finite; any other range is
    // left alone.
    static void widenRange(double& lo, double& hi);

private:
    Q_DISABLE_COPY(ChCoord)
};
