// The paint routine of the spectrum window: one of four views chosen from the check
// boxes, the spectra, the marker lines, frame, grid and labels, and the information
// line. Every mapped coordinate becomes a whole pixel before it is drawn; a vertex that
// does not map to a finite pixel breaks its line instead of pulling it to an edge.

#include "widgets/XafsView.h"

#include "core/Globals.h"
#include "widgets/ElemMarkers.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

#include <cfloat>
#include <cmath>
#include <utility>

namespace {

const QColor kTarget(0, 0, 0);
const QColor kTargetFit(0, 192, 220);
const QColor kStandard(255, 0, 0);
const QColor kStandardFit(220, 192, 0);
const QColor kImageEnergy(0, 224, 0);
const QColor kElementEdge(255, 0, 0);
const QColor kEdgePosition(255, 0, 0);
const QColor kGrid(192, 192, 192);
const QColor kElementName(192, 192, 0);
const QColor kRaw(192, 0, 0);
const QColor kFourier(0, 192, 0);

// Energy gaps wider than this separate separately recorded ranges: the curve breaks.
constexpr double kGapEV = 50.0;
constexpr double kMaxLabelPoints = 12.0;

QPen dashed(QPen pen)
{
    pen.setDashPattern({6, 2});
    return pen;
}

// One polyline in one pen, collected vertex by vertex through the current mapping.
class Polyline {
public:
    Polyline(QPainter* p, const ChCoord& c, const QPen& pen) : p(p), c(c), pen(pen) {}

    void add(double x, double y)
    {
        const double sx = c.r2sx(x), sy = c.r2sy(y);
        if (!std::isfinite(sx) || !std::isfinite(sy)) {
            flush();
            return;
        }
        pts << QPoint(ChCoord::toPixel(sx), ChCoord::toPixel(sy));
    }
    void flush()
    {
        p->setPen(pen);
        if (pts.size() == 1) // a spectrum of one point (a one-image stack) is a dot
            p->drawPoint(pts[0]);
        else if (pts.size() > 1)
            p->drawPolyline(pts);
        pts.clear();
    }

private:
    QPainter* p;
    const ChCoord& c;
    QPen pen;
    QPolygon pts;
};

double shiftedX(const Spectrum& s, int i)
{
    return i < s.count() ? s.points[i].x - s.appliedShift() : 0.0;
}

// A curve drawn over its own points against the shifted x of the spectrum it belongs
// to. A fit that failed has no points and draws nothing.
void drawCurve(QPainter* p, const ChCoord& c, const QPen& pen, const Spectrum& owner,
               const Spectrum& curve)
{
    Polyline line(p, c, pen);
    const int n = qMin(owner.count(), curve.count());
    for (int i = 0; i < n; ++i)
        line.add(shiftedX(owner, i), curve.points[i].y);
    line.flush();
}

// The vertical line across the plot area at data x.
void markAt(QPainter* p, const ChCoord& c, double x)
{
    const double sx = c.r2sx(x);
    if (!std::isfinite(sx))
        return;
    const int px = ChCoord::toPixel(sx);
    p->drawLine(px, ChCoord::toPixel(c.py0), px, ChCoord::toPixel(c.py1));
}

// The range of finite values starting from the largest double and the smallest
// positive one, so that values that are all non-positive keep that high end.
void rawRange(const double* v, int from, int to, double& lo, double& hi)
{
    lo = DBL_MAX;
    hi = DBL_MIN;
    for (int k = from; k < to; ++k) {
        if (!std::isfinite(v[k]))
            continue;
        lo = qMin(lo, v[k]);
        hi = qMax(hi, v[k]);
    }
    ChCoord::widenRange(lo, hi);
}

} // namespace

bool XafsView::plotYRange(const Spectrum& s, double& lo, double& hi)
{
    lo = s.min.y;
    hi = s.max.y;
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 1e300;
        hi = -1e300;
        for (const SpectrumPoint& pt : s.points) {
            if (!std::isfinite(pt.y))
                continue;
            lo = qMin(lo, pt.y);
            hi = qMax(hi, pt.y);
        }
    }
    if (lo > hi)
        return false;
    ChCoord::widenRange(lo, hi);
    return true;
}

void XafsView::draw(QPainter* p)
{
    const int W = Xafs->width(), H = Xafs->height();
    coord.setScreenArea(0, H, W, 0);
    coord.applyMargins();
    const bool e = ECorrect->isChecked();
    const bool raw = ShowRaw->isChecked();
    double xLo = dispXMin, xHi = dispXMax;
    ChCoord::widenRange(xLo, xHi);
    double lo, hi;
    QVector<ElemMarker> elements;
    if (elemMarkers && !raw)
        elements = elemMarkersOf(*elemMarkers);

    // Curves, fits and markers stay inside the plot frame, also when a zoom or pan puts
    // part of a spectrum outside the displayed range and in the Fourier view, whose
    // constant term lies off scale.
    const QRect plotArea(QPoint(ChCoord::toPixel(coord.px0), ChCoord::toPixel(coord.py1)),
                         QPoint(ChCoord::toPixel(coord.px1), ChCoord::toPixel(coord.py0)));
    // Within the clip the paint came with (a part of the widget, or none).
    p->save();
    p->setClipRect(plotArea.normalized(), Qt::IntersectClip);

    auto otherPen = [&](int i) {
        return i < otherPens.size() ? otherPens[i] : QPen(paletteColor(i));
    };
    // The target with its curves collected side by side and broken at wide gaps:
    // fits first, the target over them.
    auto drawTarget = [&](const Spectrum& base, const Spectrum* preFit, const Spectrum* postFit) {
        Polyline preLine(p, coord, dashed(QPen(kTargetFit)));
        Polyline postLine(p, coord, dashed(QPen(kTargetFit)));
        Polyline line(p, coord, QPen(kTarget, 2));
        auto flushAll = [&] {
            preLine.flush();
            postLine.flush();
            line.flush();
        };
        const double dE = e ? target.dE : 0.0;
        double prevX = 0;
        for (int j = 0; j < base.count(); ++j) {
            const double x = shiftedX(base, j) - dE;
            if (j > 0 && std::abs(x - prevX) > kGapEV)
                flushAll();
            prevX = x;
            if (preFit && j < preFit->count())
                preLine.add(x, preFit->points[j].y);
            if (postFit && j < postFit->count())
                postLine.add(x, postFit->points[j].y);
            line.add(x, base.points[j].y);
        }
        flushAll();
    };

    if (!raw) {
        if (!Normalized->isChecked()) {
            // Absorption view: every spectrum gets its own y range and fills the height;
            // the target's comes last, so the y axis follows the target.
            double targetLo, targetHi;
            plotYRange(target, targetLo, targetHi);
            coord.setRealArea(xLo, targetLo, xHi, targetHi);
            if (!stdSpectrum.points.empty()) {
                plotYRange(stdSpectrum, lo, hi);
                coord.setRealY(lo, hi);
                const QPen fitPen = dashed(QPen(kStandardFit));
                drawCurve(p, coord, fitPen, stdSpectrum, stdSpectrum.pre);
                drawCurve(p, coord, fitPen, stdSpectrum, stdSpectrum.post);
                drawCurve(p, coord, QPen(kStandard), stdSpectrum, stdSpectrum);
            }
            for (int i = 0; i < others.size(); ++i) {
                const XafsSpectrum& o = *others[i];
                if (!o.use)
                    continue;
                plotYRange(o, lo, hi);
                coord.setRealY(lo, hi);
                const QPen pen = otherPen(i);
                drawCurve(p, coord, dashed(pen), o, o.pre);
                drawCurve(p, coord, dashed(pen), o, o.post);
                drawCurve(p, coord, pen, o, o);
            }
            coord.setRealY(targetLo, targetHi);
            drawTarget(target, &target.pre, &target.post);
        } else {
            // Normalised view: all curves share the target's normalised range.
            plotYRange(target.dnpb, lo, hi);
            coord.setRealArea(xLo, lo, xHi, hi);
            if (!stdSpectrum.dnpb.points.empty())
                drawCurve(p, coord, QPen(kStandard), stdSpectrum, stdSpectrum.dnpb);
            for (int i = 0; i < others.size(); ++i) {
                const XafsSpectrum& o = *others[i];
                if (o.use)
                    drawCurve(p, coord, otherPen(i), o, o.dnpb);
            }
            drawTarget(target.dnpb, nullptr, nullptr);
        }

        if (markerEnergy > 0) {
            p->setPen(kImageEnergy);
            markAt(p, coord, markerEnergy);
        }
        p->setPen(kElementEdge);
        for (const ElemMarker& em : elements)
            markAt(p, coord, em.energy);
        // No edge is marked for a target without points.
        if (!target.points.empty()) {
            p->setPen(QPen(kEdgePosition, 2));
            markAt(p, coord, target.E0);
        }
    }

    // The raw views plot against the point number and the frequency index: their frame,
    // grid and labels follow those axes, and the energy markers have no place there.
    const int n = rawSpectrum.count();
    QVector<double> rawY;
    const double* magnitude = nullptr;
    int m = 0;
    if (raw) {
        if (!ShowFFT->isChecked()) {
            rawY.reserve(n);
            for (const SpectrumPoint& pt : std::as_const(rawSpectrum.points))
                rawY << pt.y;
            rawRange(rawY.constData(), 0, n, lo, hi);
            double x0 = 0, x1 = n;
            ChCoord::widenRange(x0, x1);
            coord.setRealX(x0, x1);
            coord.setRealY(lo, hi);
        } else {
            m = n / 10;
            // Fewer than 10 sums give no frequency to draw; nothing is transformed.
            if (n >= 10) {
                fft.setSize(n);
                fft.forwardY(rawSpectrum);
                magnitude = fft.magnitude();
            }
            // The constant term k = 0 stays out of the range and may lie off scale.
            if (magnitude && n >= 30) {
                rawRange(magnitude, 1, m - 1, lo, hi);
            } else {
                lo = DBL_MAX;
                hi = DBL_MIN;
            }
            double x0 = 0, x1 = m;
            ChCoord::widenRange(x0, x1);
            coord.setRealX(x0, x1);
            coord.setRealY(lo, hi);
        }
    }

    // Frame, grid and tick labels: the labels lie outside the plot.
    p->restore();
    p->save();
    p->setPen(QPen(kGrid, 2));
    const QPointF corners[] = {{coord.px0, coord.py0}, {coord.px1, coord.py0},
                               {coord.px1, coord.py1}, {coord.px0, coord.py1}};
    for (int k = 0; k < 4; ++k) {
        const QPointF& a = corners[k];
        const QPointF& b = corners[(k + 1) % 4];
        p->drawLine(ChCoord::toPixel(a.x()), ChCoord::toPixel(a.y()), ChCoord::toPixel(b.x()),
                    ChCoord::toPixel(b.y()));
    }
    const int h = int((coord.py1 - coord.py0) / coord.textRows); // minus one text row
    const int c = int((coord.px1 - coord.px0) / coord.textColumns);
    const int g = int(c * coord.textFill);
    const int labelH = int(h * coord.textFill);
    const QFont font;
    p->setPen(kGrid);
    const QVector<double> xTicks = ChCoord::tickValues(coord.rx0, coord.rx1);
    for (double v : xTicks)
        markAt(p, coord, v);
    // Numbers only at the first and the last tick.
    for (int k = 0; k < xTicks.size(); k += qMax(1, xTicks.size() - 1)) {
        const double v = xTicks[k];
        QRectF box(coord.r2sx(v) - 5 * g, coord.py0 - h, 10 * g, labelH);
        drawText.drawFittedText(p, box, font, Qt::AlignHCenter | Qt::AlignVCenter, 1,
                                QString::number(v, 'g', 6), kMaxLabelPoints);
    }
    for (double v : ChCoord::tickValues(coord.ry0, coord.ry1)) {
        const double sy = coord.r2sy(v);
        if (!std::isfinite(sy))
            continue;
        const int py = ChCoord::toPixel(sy);
        p->drawLine(ChCoord::toPixel(coord.px0), py, ChCoord::toPixel(coord.px1), py);
        QRectF box(0, sy - 0.5 * h, coord.px0 - g, h);
        drawText.drawFittedText(p, box, font, Qt::AlignRight | Qt::AlignVCenter, 1,
                                QString::number(v, 'g', 6), kMaxLabelPoints);
    }

    p->setClipRect(plotArea.normalized(), Qt::IntersectClip);
    if (!elements.isEmpty()) {
        p->setPen(kElementName);
        for (const ElemMarker& em : elements) {
            const double sx = coord.r2sx(em.energy);
            if (!std::isfinite(sx))
                continue;
            const int x = ChCoord::toPixel(sx) + labelH / 2;
            const QRectF box(x, (coord.py0 + coord.py1) / 2, coord.py0 - coord.py1, labelH);
            drawText.drawRotatedText(p, 270, box, font, Qt::AlignHCenter | Qt::AlignVCenter, 1,
                                     em.name, kMaxLabelPoints, false, QColor());
        }
    }

    if (raw) {
        if (!ShowFFT->isChecked()) {
            Polyline line(p, coord, QPen(kRaw));
            for (int j = 0; j < n; ++j)
                line.add(j, rawY[j]);
            line.flush();
        } else if (magnitude) {
            Polyline line(p, coord, QPen(kFourier));
            for (int k = 0; k < m; ++k)
                line.add(k, magnitude[k]);
            line.flush();
        }
    }

    ExtMsg->setText(QString("dMut = %1, Edge %2 [eV], preVic %3 %4 %5 %6 postVic %7 %8 %9 %10")
                        .arg(target.dMut)
                        .arg(target.E0)
                        .arg(target.pre.a)
                        .arg(target.pre.b)
                        .arg(target.pre.c3)
                        .arg(target.pre.c4)
                        .arg(target.post.a)
                        .arg(target.post.b)
                        .arg(target.post.c3)
                        .arg(target.post.c4));
    p->restore();
}
