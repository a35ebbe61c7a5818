/*
 * Checks how the image widget maps an image onto its own area, by grabbing what it paints, by
 * sending it mouse and wheel events, and by reading viewRect, the part of the image it shows. The
 * helpers build events and deliver them with sendEvent, which returns after the widget has handled
 * them, so each test can check the result on the next line without running an event loop.
 */
#include "widgets/ProcDispA.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

namespace {

// 300 x 200, four quadrants of distinct colours split at (150, 100).
QImage quadrants()
{
    QImage img(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            img.setPixel(x, y, x < 150 ? (y < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                                       : (y < 100 ? qRgb(0, 255, 0) : qRgb(255, 255, 0)));
    return img;
}

void moveTo(QWidget& w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void wheelAway(QWidget& w, QPoint pos)
{
    // The angle delta of +120 is one wheel notch away from the user; the pixel delta stays null.
    QWheelEvent e(pos, w.mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

} // namespace

class TestProcDispA : public QObject {
    Q_OBJECT
private slots:
    void imageFillsTheWidget()
    {
        QImage img = quadrants();
        ProcDispA v;
        v.resize(600, 600);
        v.setImage(&img);
        QCOMPARE(v.viewRect, QRectF(0, 0, 300, 200));
        // RGB32 gives opaque pixels, so they compare equal to qRgb values.
        const QImage g = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(g.pixel(10, 10), qRgb(255, 0, 0));
        // The image is stretched by 2 in x and 3 in y, so the colours meet at widget pixel (300,
        // 300). Pixel (295, 295) falls on image point (147.5, 98.3), still red.
        QCOMPARE(g.pixel(295, 295), qRgb(255, 0, 0));
        QCOMPARE(g.pixel(305, 295), qRgb(0, 255, 0));
        QCOMPARE(g.pixel(295, 305), qRgb(0, 0, 255));
        QCOMPARE(g.pixel(590, 590), qRgb(255, 255, 0));
    }

    void withoutImageOnlyWhite()
    {
        ProcDispA v;
        v.resize(100, 100);
        const QImage g = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(g.pixel(50, 50), qRgb(255, 255, 255));
    }

    void mouseReportsImagePosition()
    {
        QImage img = quadrants();
        ProcDispA v;
        v.resize(600, 600);
        v.setImage(&img);
        QSignalSpy spy(&v, &ProcDispA::mouseMoved);
        moveTo(v, QPoint(300, 150));
        QCOMPARE(spy.count(), 1);
        // Widget (300, 150) divided by the scales 2 and 3 gives image point (150, 50).
        QCOMPARE(spy.at(0).at(0).toDouble(), 150.0);
        QCOMPARE(spy.at(0).at(1).toDouble(), 50.0);
    }

    // A notch away from the user zooms in by 1.1 about the image point under the mouse;
    // a later image of the same processor keeps the zoom.
    void wheelZoomsAboutTheMouse()
    {
        QImage img = quadrants();
        ProcDispA v;
        v.resize(600, 600);
        v.setImage(&img);
        moveTo(v, QPoint(300, 300));
        wheelAway(v, QPoint(300, 300));
        // The mouse is over the image centre (150, 100), so the smaller view, about 272.7 x 181.8,
        // stays centred there and starts near (13.6, 9.1).
        const double w = 300 / 1.1, h = 200 / 1.1;
        QCOMPARE(v.viewRect.x(), 150 - w / 2);
        QCOMPARE(v.viewRect.y(), 100 - h / 2);
        QCOMPARE(v.viewRect.width(), w);
        QCOMPARE(v.viewRect.height(), h);
        QImage second = quadrants();
        v.setImage(&second);
        QCOMPARE(v.viewRect.width(), w);

        v.zoomEnabled = false;
        const QRectF before = v.viewRect;
        wheelAway(v, QPoint(300, 300));
        QCOMPARE(v.viewRect, before);
    }
};

QTEST_MAIN(TestProcDispA)
#include "tst_ProcDispA.moc"
