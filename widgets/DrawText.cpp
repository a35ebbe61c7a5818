/*
 * Draws text into a rectangle, at the given font or at a point size fitted to the box. Both
 * drawing calls normalise their rectangle and pass it to drawInBox, which sets the font, measures
 * through boundingRect when fitting, fills, draws and puts the painter's font back. Measures stay
 * in a table shared by later calls, and drawRotatedText wraps the same path in a temporary
 * rotation of the painter.
 */
#include "widgets/DrawText.h"

#include <QFont>
#include <QPainter>
#include <QPaintDevice>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>

DrawText::DrawText(QObject* parent) : QObject(parent) {}

void DrawText::normalizeRect(QRectF& rect)
{
    rect = rect.normalized();
}

bool DrawText::MeasureKey::operator==(const MeasureKey& o) const
{
    return text == o.text && font == o.font && flags == o.flags && rect == o.rect &&
           device == o.device && hints == o.hints;
}

// Hashes the fields that operator== compares. A new field that affects layout must enter the
// comparison, or a stored measure would answer for a different layout.
uint qHash(const DrawText::MeasureKey& k, uint seed)
{
    seed = qHash(k.text, seed) ^ qHash(k.font, seed);
    for (double v : {k.rect.x(), k.rect.y(), k.rect.width(), k.rect.height()})
        seed = seed * 31u + qHash(v);
    for (int v : k.device)
        seed = seed * 31u + uint(v);
    return seed * 31u + uint(k.flags) * 7u + uint(k.hints);
}

QRectF DrawText::boundingRect(QPainter* p, const QRectF& r, int flags, const QString& text)
{
    // A turned or scaled painter may lay a text out with other metrics: measured afresh.
    if (!keepMeasures || p->deviceTransform().type() > QTransform::TxTranslate)
        return p->boundingRect(r, flags, text);
    const QPaintDevice* d = p->device();
    // The font comes from the painter, so callers must set it before they measure.
    MeasureKey key{text, p->font(), flags, r,
                   {d ? d->devType() : -1, d ? d->logicalDpiX() : 0, d ? d->logicalDpiY() : 0,
                    d ? d->physicalDpiX() : 0, d ? d->physicalDpiY() : 0},
                   int(p->renderHints())};
    const auto at = measures.constFind(key);
    if (at != measures.constEnd())
        return *at;
    // Tick labels come and go with the zoom: the table is started afresh now and then.
    if (measures.size() >= 1024)
        measures.clear();
    const QRectF b = p->boundingRect(r, flags, text);
    // Inserting after the size check keeps the table at 1024 entries or fewer.
    measures.insert(key, b);
    return b;
}

QRectF DrawText::drawInBox(QPainter* p, const QRectF& box, const QFont& font, int flags,
                           int mode, const QString& text, double maxPointSize,
                           const QColor* fillColour)
{
    const QFont before = p->font();
    QRectF result;
    if (mode == 1) {
        // Measure at 10 points and scale by the tighter of the two ratios.
        QFont fitted(font);
        fitted.setPointSizeF(10.0);
        p->setFont(fitted);
        // This fixed rectangle does not depend on box, so a label that moves or changes box still
        // finds its stored measure.
        const QRectF b = boundingRect(p, QRectF(0, 0, 5000, 5000), flags, text);
        // A zero extent counts as ratio 1, which avoids dividing by zero.
        const double rw = b.width() != 0 ? box.width() / b.width() : 1.0;
        const double rh = b.height() != 0 ? box.height() / b.height() : 1.0;
        // A text measuring 40 x 10 in a box of 100 x 20 gives ratios 2.5 and 2, hence 20 points; a
        // maxPointSize of 12 would cut that to 12.
        double size = 10.0 * std::min(rw, rh);
        if (maxPointSize > 0)
            size = std::min(size, maxPointSize);
        // A box too small for any text keeps the measuring size rather than handing
        // the font a size it rejects.
        if (size > 0 && std::isfinite(size))
            fitted.setPointSizeF(size);
        p->setFont(fitted);
        result = boundingRect(p, QRectF(box.topLeft(), QSizeF(1000, 1000)), flags, text);
    } else {
        p->setFont(font);
        result = QRectF(0, 0, 0, 0);
    }
    if (fillColour)
        p->fillRect(box, *fillColour);
    // Alignment flags act on box here but on the 1000 x 1000 rectangle in the mode 1 result, so
    // for centred text the two positions differ.
    p->drawText(box, flags, text);
    p->setFont(before);
    return result;
}

QRectF DrawText::drawFittedText(QPainter* p, QRectF& rect, const QFont& font, int flags,
                                int mode, const QString& text, double maxPointSize)
{
    normalizeRect(rect);
    return drawInBox(p, rect, font, flags, mode, text, maxPointSize, nullptr);
}

QRectF DrawText::drawRotatedText(QPainter* p, double angle, const QRectF& rect,
                                 const QFont& font, int flags, int mode, const QString& text,
                                 double maxPointSize, bool fill, const QColor& fillColour)
{
    QRectF r(rect);
    normalizeRect(r);
    const double a = angle / 180 * 3.141592653;
    // With angle 90, corner (30, 50) and size 20 x 10, box starts at (40, -35); its centre (50,
    // -30) turns back onto (30, 50).
    const double x0 = r.x(), y0 = r.y(), w = r.width(), h = r.height();
    // (x0, y0) in the coordinates of the turned painter, less half the box.
    const QRectF box(x0 * std::cos(a) + y0 * std::sin(a) - w / 2,
                     -x0 * std::sin(a) + y0 * std::cos(a) - h / 2, w, h);
    const QTransform before = p->worldTransform();
    p->rotate(angle);
    const QRectF result =
        drawInBox(p, box, font, flags, mode, text, maxPointSize, fill ? &fillColour : nullptr);
    p->setWorldTransform(before);
    return result;
}
