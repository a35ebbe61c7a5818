#pragma once
// The last mouse positions, buttons, modifiers and wheel steps of a drawing widget,
// as its handlers read them.

#include <QObject>
#include <QPoint>

class QMouseEvent;

class MouseC : public QObject {
    Q_OBJECT
public:
    explicit MouseC(QObject* parent = nullptr);

    QPoint prevPos;
    QPoint curPos;
    QPoint pressPos;
    QPoint releasePos;
    QPoint dblClickPos;
    bool isPressed = false;
    int button = 0; // Qt::MouseButton values, held as int
    int pressButton = 0;
    int releaseButton = 0;
    int dblClickButton = 0;
    int modifiers = 0; // Qt::KeyboardModifiers, held as int
    int pressModifiers = 0;
    int releaseModifiers = 0;
    int dblClickModifiers = 0;
    double wheelSteps = 0; // notches turned, one notch of 120 units is 1.0
    double zoomFactor = 0; // 1.1 toward the user (zoom out), 1/1.1 otherwise

    void moved(QMouseEvent* e);
    void pressed(QMouseEvent* e);
    void released(QMouseEvent* e);
    void doubleClicked(QMouseEvent* e);

    // Gesture code: 0 for the left button, 8 for the right, plus the modifier
    // combination (Shift 1, Ctrl 2, Alt 3, Shift+Ctrl 4, Shift+Alt 5, Ctrl+Alt 6,
    // all three 7); any other button, or none, is 16.
    static int buttonCode(int button, int modifiers);

private:
    Q_DISABLE_COPY(MouseC)
};
