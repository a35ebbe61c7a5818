/*
 * Draws text into 200 x 200 white images and judges the result by its pixels and by the rectangles
 * that the drawing calls return. One helper finds where the ink landed; another measures text with
 * the painter alone, independently of the class under test, to give the expected bounds. Most
 * pixel checks are loose, with a margin or a rough size, since glyph shapes depend on the fonts
 * installed. The runs with and without kept measures, however, must agree pixel for pixel.
 */
#include "widgets/DrawText.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QImage whiteImage()
{
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage& img)
{
    // A null rectangle united with another gives the other, so the box grows from the first ink
    // pixel. An image without ink leaves it null, which the callers detect with isValid() or
    // isEmpty().
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

QRectF boundsAt(QPainter& p, const QFont& font, double size, const QPointF& at, int flags,
                const QString& text)
{
    QFont f(font);
    f.setPointSizeF(size);
    const QFont before = p.font();
    p.setFont(f);
    // The 1000 x 1000 box is far larger than the texts measured, so it does not limit the result.
    // With left and top alignment the text starts at the given point.
    const QRectF r = p.boundingRect(QRectF(at, QSizeF(1000, 1000)), flags, text);
    p.setFont(before);
    return r;
}

} // namespace

class TestDrawText : public QObject {
    Q_OBJECT
private slots:
    void colours()
    {
        DrawText t;
        QCOMPARE(t.borderColor, QColor(0, 220, 220));
        QCOMPARE(t.selectedFill, QColor(170, 255, 170));
        QCOMPARE(t.normalFill, QColor(140, 180, 140));
        QCOMPARE(t.textColor, QColor(0, 0, 0));
        QVERIFY(t.drawnRects.isEmpty());
    }

    // Fitted texts drawn again from the kept measures come out as measured afresh, in
    // pixels and in the rectangle returned, also when the same text follows in another
    // font, straight or turned.
    void keptMeasuresDrawTheSame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("angle");
        QTest::newRow("tick label") << "9012.5" << int(Qt::AlignHCenter | Qt::AlignVCenter)
                                    << QRectF(20.5, 30.25, 90, 17) << 0.0;
        QTest::newRow("right aligned, low box") << "-0.0025" << int(Qt::AlignRight | Qt::AlignVCenter)
                                                << QRectF(3, 120, 60, -9) << 0.0;
        QTest::newRow("element name, turned") << "Fe" << int(Qt::AlignHCenter | Qt::AlignVCenter)
                                              << QRectF(100, 100, 120, 14) << 270.0;
    }
    void keptMeasuresDrawTheSame()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QRectF, rect);
        QFETCH(double, angle);
        QFont bold;
        bold.setBold(true);
        bold.setPointSize(17);
        DrawText kept, fresh;
        fresh.keepMeasures = false;
        // Coming back to each font lets the second pair of rounds use measures kept from the
        // first, and changing the font under the same text would expose a measure kept for the
        // text alone.
        for (const QFont& font : {QFont(), bold, QFont(), bold}) {
            auto draw = [&](DrawText& t, QRectF& result) {
                QImage img = whiteImage();
                QPainter p(&img);
                // Each call gets its own copy, because drawFittedText normalises the rectangle it
                // is given in place.
                QRectF r = rect;
                result = angle == 0 ? t.drawFittedText(&p, r, font, flags, 1, text, 12)
                                    : t.drawRotatedText(&p, angle, r, font, flags, 1, text, 12, false, QColor());
                return img;
            };
            QRectF a, b;
            const QImage fromKept = draw(kept, a);
            QCOMPARE(fromKept, draw(fresh, b));
            QCOMPARE(a, b);
            // Two blank images would also be equal, so the text must really have left ink.
            QVERIFY(inkBox(fromKept).isValid());
        }
    }

    void negativeRectIsNormalised()
    {
        QImage img = whiteImage();
        QPainter p(&img);
        DrawText t;
        QRectF r(150, 40, -100, 60);
        t.drawFittedText(&p, r, QFont(), Qt::AlignCenter, 1, "WWW", 0);
        p.end();
        QCOMPARE(r, QRectF(50, 40, 100, 60));
        const QRect ink = inkBox(img);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(QRect(50, 40, 100, 60).adjusted(-2, -2, 2, 2).contains(ink),
                 qPrintable(QString("ink at %1,%2 %3x%4")
                                .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        // fitted: the text fills the box in one direction
        QVERIFY(ink.width() > 60 || ink.height() > 30);
    }

    // The box is three times the text's 10-point size: it fits at 30 points.
    void fittedSize_data()
    {
        QTest::addColumn<double>("maxPointSize");
        QTest::addColumn<double>("size");
        QTest::newRow("no cap") << 0.0 << 30.0;
        // Zero and negative caps both mean no limit. Otherwise the smaller of the cap and the
        // fitting size is used: 12 against 30 gives 12, 50 against 30 gives 30.
        QTest::newRow("negative cap") << -1.0 << 30.0;
        QTest::newRow("cap 12") << 12.0 << 12.0;
        QTest::newRow("cap above fit") << 50.0 << 30.0;
    }
    void fittedSize()
    {
        QFETCH(double, maxPointSize);
        QFETCH(double, size);
        QImage img = whiteImage();
        QPainter p(&img);
        const QFont font;
        const int flags = Qt::AlignLeft | Qt::AlignTop;
        const QString text = "Fe K";
        const QRectF at10 = boundsAt(p, font, 10, QPointF(0, 0), flags, text);
        QRectF r(5, 7, 3 * at10.width(), 3 * at10.height());
        DrawText t;
        const QFont before = p.font();
        const QRectF got = t.drawFittedText(&p, r, font, flags, 1, text, maxPointSize);
        // The return value is the bounds of the text and not the box: at the capped 12 points it
        // is smaller than r but keeps its top-left corner (5, 7).
        QCOMPARE(got, boundsAt(p, font, size, QPointF(5, 7), flags, text));
        QCOMPARE(p.font(), before);
    }

    void givenFontMode()
    {
        QImage img = whiteImage();
        QPainter p(&img);
        QFont font;
        font.setPointSizeF(9);
        DrawText t;
        QRectF r(10, 10, 180, 180);
        // With 0 in place of 1 the font is used at its own size and the caller gets a zero
        // rectangle instead of the text's bounds.
        QCOMPARE(t.drawFittedText(&p, r, font, Qt::AlignCenter, 0, "abc", 5), QRectF(0, 0, 0, 0));
        p.end();
        // drawn at 9 points, far smaller than the box
        const QRect ink = inkBox(img);
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.height() < 30);
    }

    void rotatedBoxIsCentred_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QRect>("box"); // where the fill lands on the screen
        // a box 80 long and 20 high centred on (100, 100)
        QTest::newRow("0") << 0.0 << QRect(60, 90, 80, 20);
        QTest::newRow("90") << 90.0 << QRect(90, 60, 20, 80);
        QTest::newRow("270") << 270.0 << QRect(90, 60, 20, 80);
    }
    void rotatedBoxIsCentred()
    {
        QFETCH(double, angle);
        QFETCH(QRect, box);
        QImage img = whiteImage();
        QPainter p(&img);
        const QTransform before = p.worldTransform();
        const QFont fontBefore = p.font();
        DrawText t;
        // The x and y of the rectangle are the centre of the box here, not its top-left corner:
        // 100 - 80 / 2 = 60 and 100 - 20 / 2 = 90. A quarter turn swaps the two extents, giving 90
        // and 60.
        t.drawRotatedText(&p, angle, QRectF(100, 100, 80, 20), QFont(), Qt::AlignCenter, 1, "",
                          0, true, Qt::green);
        QCOMPARE(p.worldTransform(), before);
        QCOMPARE(p.font(), fontBefore);
        p.end();
        QCOMPARE(img.pixelColor(box.center()), QColor(Qt::green));
        // Points one pixel inside the corners and two outside the edges leave room for rounding at
        // the border. right() and bottom() name the last pixel inside: 60 + 80 - 1 = 139.
        QCOMPARE(img.pixelColor(box.left() + 1, box.top() + 1), QColor(Qt::green));
        QCOMPARE(img.pixelColor(box.right() - 1, box.bottom() - 1), QColor(Qt::green));
        QCOMPARE(img.pixelColor(box.left() - 2, box.center().y()), QColor(Qt::white));
        QCOMPARE(img.pixelColor(box.center().x(), box.bottom() + 2), QColor(Qt::white));
    }

    // Turned by 90 degrees a label reads downwards: its first letter is at the top.
    void rotatedTextReadsDownwards()
    {
        QImage img = whiteImage();
        QPainter p(&img);
        DrawText t;
        t.drawRotatedText(&p, 90, QRectF(100, 100, 160, 30), QFont(),
                          Qt::AlignLeft | Qt::AlignVCenter, 1, "I.......", 0, false, Qt::green);
        p.end();
        const QRect ink = inkBox(img);
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.height() > 2 * ink.width()); // upright column
        // The 160-long box turned about y = 100 spans 20 to 180, taken here with two pixels of
        // slack.
        QVERIFY(ink.top() >= 18 && ink.bottom() <= 182);
        QVERIFY(img.pixelColor(100, 100) != QColor(Qt::green)); // no fill when off
        // the tall "I" is at the top: the top quarter holds the widest ink
        int topInk = 0, bottomInk = 0;
        // Sums the ink pixels over the full width in the top and bottom quarters. If the text
        // starts at the top, only dots end up at the bottom, so that count must be the lower one.
        for (int x = ink.left(); x <= ink.right(); ++x) {
            for (int y = ink.top(); y < ink.top() + ink.height() / 4; ++y)
                topInk += img.pixel(x, y) != qRgb(255, 255, 255);
            for (int y = ink.bottom() - ink.height() / 4; y <= ink.bottom(); ++y)
                bottomInk += img.pixel(x, y) != qRgb(255, 255, 255);
        }
        QVERIFY2(topInk > bottomInk, qPrintable(QString("%1 %2").arg(topInk).arg(bottomInk)));
    }
};

QTEST_MAIN(TestDrawText)
#include "tst_DrawText.moc"
