/*
 * Feeds a widget synthetic mouse and wheel events and checks what it records in its mouse state,
 * which signals it emits and what it paints. The two free helpers build an event and deliver it
 * with sendEvent, which runs the handlers before it returns, so the tests read the state straight
 * afterwards without an event loop, while signal spies count the announcements. The slots ending
 * in _data fill the rows for the slot of the same name. Each test builds its own widget, so no
 * widget state passes between tests.
 */
#include "widgets/DispA.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

namespace {

void send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
          Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Held buttons are the state after the event: the button counts as down for a press or a
    // double-click and as up for a release. Moves here are hovers, so they carry none either.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove         ? Qt::MouseButtons()
                                                                      : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), button, held, mods);
    QApplication::sendEvent(w, &e);
}

void wheel(QWidget* w, QPoint angle)
{
    const QPointF pos(10, 10);
    // An angle delta of 120 is one notch of an ordinary wheel, in eighths of a degree. The pixel
    // delta is left empty, so the handler has only the angle to go by.
    QWheelEvent e(pos, QPointF(w->mapToGlobal(pos.toPoint())), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestDispA : public QObject {
    Q_OBJECT
private slots:
    void startState()
    {
        DispA d;
        QVERIFY(d.zoomEnabled);
        QVERIFY(d.panEnabled);
        QVERIFY(d.hasMouseTracking());
        QCOMPARE(d.frameShape(), QFrame::StyledPanel);
        QCOMPARE(d.mouse.curPos, QPoint(0, 0));
        QVERIFY(!d.mouse.isPressed);
    }

    // The code is a rank, not a bit mask: Shift, Ctrl and Alt alone give 1, 2 and 3, the pairs 4
    // to 6 and all three 7. The right button adds 8, so right with Shift and Ctrl is 8 + 4 = 12.
    // The middle button and no button give 16, and Ctrl does not change that for the middle one.
    void buttonCode_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("code");
        const int S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier;
        const int L = Qt::LeftButton, R = Qt::RightButton;
        QTest::newRow("left") << L << 0 << 0;
        QTest::newRow("left shift") << L << S << 1;
        QTest::newRow("left ctrl") << L << C << 2;
        QTest::newRow("left alt") << L << A << 3;
        QTest::newRow("left shift ctrl") << L << (S | C) << 4;
        QTest::newRow("left shift alt") << L << (S | A) << 5;
        QTest::newRow("left ctrl alt") << L << (C | A) << 6;
        QTest::newRow("left all") << L << (S | C | A) << 7;
        QTest::newRow("right") << R << 0 << 8;
        QTest::newRow("right shift ctrl") << R << (S | C) << 12;
        QTest::newRow("right all") << R << (S | C | A) << 15;
        QTest::newRow("keypad ignored") << L << int(Qt::KeypadModifier | C) << 2;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << 16;
        QTest::newRow("middle ctrl") << int(Qt::MiddleButton) << C << 16;
        QTest::newRow("none") << 0 << 0 << 16;
    }
    void buttonCode()
    {
        QFETCH(int, button);
        QFETCH(int, mods);
        QTEST(MouseC::buttonCode(button, mods), "code");
    }

    void wheel_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<double>("steps");
        QTest::addColumn<double>("zoom");
        // Steps are the vertical angle over 120, but the zoom factor follows the sign alone: 240
        // gives two steps and still a single 1 / 1.1. A vertical angle of zero falls on the side
        // of 1 / 1.1, as the horizontal row shows.
        QTest::newRow("away from user") << QPoint(0, 120) << 1.0 << 1 / 1.1;
        QTest::newRow("toward user") << QPoint(0, -120) << -1.0 << 1.1;
        QTest::newRow("horizontal only") << QPoint(120, 0) << 0.0 << 1 / 1.1;
        QTest::newRow("two notches") << QPoint(0, 240) << 2.0 << 1 / 1.1;
        QTest::newRow("half notch back") << QPoint(0, -60) << -0.5 << 1.1;
    }
    void wheel()
    {
        QFETCH(QPoint, angle);
        DispA d;
        d.resize(50, 50);
        QSignalSpy spy(&d, &DispA::wheelMoved0);
        ::wheel(&d, angle);
        QCOMPARE(spy.count(), 1);
        QTEST(d.mouse.wheelSteps, "steps");
        QTEST(d.mouse.zoomFactor, "zoom");
    }

    void movesAreRecorded()
    {
        DispA d;
        d.resize(100, 100);
        QSignalSpy moved(&d, &DispA::mouseMoved0);
        send(&d, QEvent::MouseMove, QPointF(20, 30), Qt::NoButton, Qt::ShiftModifier);
        send(&d, QEvent::MouseMove, QPointF(10.5, -3.5), Qt::NoButton);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(d.mouse.curPos, QPoint(11, -3)); // halves round upward
        QCOMPARE(d.mouse.prevPos, QPoint(20, 30));
        QCOMPARE(d.mouse.button, int(Qt::NoButton));
        QCOMPARE(d.mouse.modifiers, 0);

        // with Alt held nothing is recorded or announced
        send(&d, QEvent::MouseMove, QPointF(70, 70), Qt::NoButton, Qt::AltModifier);
        send(&d, QEvent::MouseMove, QPointF(71, 70), Qt::NoButton,
             Qt::AltModifier | Qt::ControlModifier);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(d.mouse.curPos, QPoint(11, -3));
    }

    // One widget goes through all three events in order, and later checks rest on earlier ones:
    // the positions expected after the double-click are those left by the press and the release.
    void pressReleaseDoubleClick()
    {
        DispA d;
        d.resize(100, 100);
        QSignalSpy pressed(&d, &DispA::mousePressed0);
        QSignalSpy released(&d, &DispA::mouseReleased0);
        QSignalSpy dbl(&d, &DispA::mouseDoubleClicked0);
        QSignalSpy moved(&d, &DispA::mouseMoved0);

        send(&d, QEvent::MouseButtonPress, QPointF(5, 6), Qt::RightButton, Qt::ControlModifier);
        QVERIFY(d.mouse.isPressed);
        QCOMPARE(d.mouse.pressPos, QPoint(5, 6));
        QCOMPARE(d.mouse.pressButton, int(Qt::RightButton));
        QCOMPARE(d.mouse.pressModifiers, int(Qt::ControlModifier));
        QCOMPARE(MouseC::buttonCode(d.mouse.pressButton, d.mouse.pressModifiers), 10);

        send(&d, QEvent::MouseButtonRelease, QPointF(40, 41), Qt::RightButton);
        QVERIFY(!d.mouse.isPressed);
        QCOMPARE(d.mouse.releasePos, QPoint(40, 41));
        QCOMPARE(d.mouse.releaseButton, int(Qt::RightButton));
        QCOMPARE(d.mouse.releaseModifiers, 0);
        // The press had made (5, 6) the current position, so the release moves it to prevPos.
        QCOMPARE(d.mouse.prevPos, QPoint(5, 6));

        send(&d, QEvent::MouseButtonDblClick, QPointF(60, 61), Qt::LeftButton,
             Qt::ShiftModifier);
        QCOMPARE(d.mouse.dblClickPos, QPoint(60, 61));
        QCOMPARE(d.mouse.dblClickButton, int(Qt::LeftButton));
        QCOMPARE(d.mouse.dblClickModifiers, int(Qt::ShiftModifier));
        QCOMPARE(d.mouse.button, int(Qt::LeftButton));
        // a double-click leaves the positions and the pressed state alone
        QVERIFY(!d.mouse.isPressed);
        QCOMPARE(d.mouse.curPos, QPoint(40, 41));
        QCOMPARE(d.mouse.pressPos, QPoint(5, 6));

        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 1);
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(moved.count(), 0);
    }

    // Stage 1 draws underneath stage 2, both on a white ground.
    void paintsInTwoStages()
    {
        DispA d;
        d.resize(40, 40);
        // The red left half and the blue top half overlap in the top-left quarter, where blue must
        // win; the bottom-right quarter gets neither and shows the ground.
        QStringList order;
        connect(&d, &DispA::drawImage1, [&](QPainter* p) {
            order << "1";
            p->fillRect(0, 0, 20, 40, Qt::red);
        });
        connect(&d, &DispA::drawImage2, [&](QPainter* p) {
            order << "2";
            p->fillRect(0, 0, 40, 20, Qt::blue);
        });
        // grab() paints synchronously, so both lambdas have run when it returns, and the order
        // list must hold one entry for each stage.
        const QImage img = d.grab().toImage();
        QCOMPARE(order, QStringList({"1", "2"}));
        QCOMPARE(img.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(img.pixelColor(30, 5), QColor(Qt::blue));
        QCOMPARE(img.pixelColor(5, 30), QColor(Qt::red));
        QCOMPARE(img.pixelColor(30, 30), QColor(Qt::white));
    }

    void setMousePositions()
    {
        DispA d;
        d.resize(100, 100);
        QSignalSpy moved(&d, &DispA::mouseMoved0);
        d.setScreenMousePos(12, 34);
        QCOMPARE(d.mouse.curPos, QPoint(12, 34));
        // never painted: the starting identity mapping, truncated toward zero
        d.setRealMousePos(3.7, -5.2);
        QCOMPARE(d.mouse.curPos, QPoint(3, -5));
        QCOMPARE(d.mouse.prevPos, QPoint(12, 34));

        // The screen y runs from 100 down to 0 while the real y rises from 0 to 2. So x = 7100
        // gives 100 / 400 * 200 = 50, and y = 0.5 gives 100 - 0.25 * 100 = 75.
        d.coord.setScreenArea(0, 100, 200, 0);
        d.coord.setRealArea(7000, 0, 7400, 2);
        d.setRealMousePos(7100, 0.5);
        QCOMPARE(d.mouse.curPos, QPoint(50, 75));
        // a position far outside the mapping is limited, not converted out of range
        d.setRealMousePos(1e300, -1e300);
        // Both coordinates end at the positive limit: the flipped y axis turns the hugely negative
        // real y into a large screen y.
        QCOMPARE(d.mouse.curPos, QPoint(int(ChCoord::pixelLimit), int(ChCoord::pixelLimit)));
        // Each of the four setter calls announced one move, the limited one included.
        QCOMPARE(moved.count(), 4);
    }
};

QTEST_MAIN(TestDispA)
#include "tst_DispA.moc"
