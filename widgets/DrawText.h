#pragma once
// Draws a text into a rectangle, in the given font or with the point size fitted so
// that the text fills the rectangle, optionally turned about a point. The colour bar
// labels its ends with it and the spectrum plot its ticks and element names.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVector>

#include <array>

class QPainter;

class DrawText : public QObject {
    Q_OBJECT
public:
    explicit DrawText(QObject* parent = nullptr);

    QVector<QRectF> drawnRects;
    QColor borderColor{0, 220, 220};
    QColor selectedFill{170, 255, 170};
    QColor normalFill{140, 180, 140};
    QColor textColor{0, 0, 0};
    // Keep the measures of the fitting for texts drawn again (off: measure every time).
    bool keepMeasures = true;

    // mode 1 fits the point size to rect (capped by maxPointSize when it is > 0); any
    // other mode draws in font unchanged. rect is normalised in place. In mode 1 the
    // result is the bounding rectangle of the text at the fitted size, laid out in a
    // 1000 x 1000 rectangle at rect's top-left; otherwise an empty rectangle.
    QRectF drawFittedText(QPainter* p, QRectF& rect, const QFont& font, int flags, int mode,
                          const QString& text, double maxPointSize);
    // Draws in a box of rect's size centred on rect's (normalised) top-left corner and
    // turned clockwise on the screen by angle degrees about it; with fill the box is
    // filled with fillColour first. The result is measured in the turned coordinates.
    QRectF drawRotatedText(QPainter* p, double angle, const QRectF& rect, const QFont& font,
                           int flags, int mode, const QString& text, double maxPointSize,
                           bool fill, const QColor& fillColour);

    static void normalizeRect(QRectF& rect);

private:
    // The painter's bounding rectangle of text in r: laying a text out is the dear part
    // of a label, and a plot repainted at every mouse move draws the same ticks again.
    // Unturned, a measure depends only on the text, the flags, the rectangle, the font,
    // the painter's hints and the device's kind and resolution, which make its key.
    QRectF boundingRect(QPainter* p, const QRectF& r, int flags, const QString& text);

public:
    struct MeasureKey {
        QString text;
        QFont font;
        int flags;
        QRectF rect;
        std::array<int, 5> device; // kind, logical and physical resolutions
        int hints;
        bool operator==(const MeasureKey& o) const;
    };

private:
    QHash<MeasureKey, QRectF> measures;

    QRectF drawInBox(QPainter* p, const QRectF& box, const QFont& font, int flags, int mode,
                     const QString& text, double maxPointSize, const QColor* fillColour);
};

uint qHash(const DrawText::MeasureKey& k, uint seed = 0);
