/*
 * Copies mouse events into plain fields that handlers read later. Presses and releases go through
 * moved() first, so they advance prevPos and curPos too, while a double click leaves both as they
 * were.
 */
#include "widgets/MouseC.h"

#include <QMouseEvent>

MouseC::MouseC(QObject* parent) : QObject(parent) {}

void MouseC::moved(QMouseEvent* e)
{
    prevPos = curPos;
    curPos = e->pos(); // the local position rounded to whole pixels
    // Qt reports no button for a move event, so a handler following a drag needs pressButton
    // instead.
    button = e->button();
    modifiers = int(e->modifiers());
}

void MouseC::pressed(QMouseEvent* e)
{
    moved(e);
    pressPos = curPos;
    isPressed = true;
    pressButton = e->button();
    pressModifiers = int(e->modifiers());
}

void MouseC::released(QMouseEvent* e)
{
    moved(e);
    releasePos = curPos;
    isPressed = false;
    releaseButton = e->button();
    releaseModifiers = int(e->modifiers());
}

void MouseC::doubleClicked(QMouseEvent* e)
{
    dblClickPos = e->pos();
    dblClickButton = e->button();
    dblClickModifiers = int(e->modifiers());
    button = e->button();
    modifiers = int(e->modifiers());
}

int MouseC::buttonCode(int button, int modifiers)
{
    int base;
    if (button == Qt::LeftButton)
        base = 0;
    else if (button == Qt::RightButton)
        base = 8;
    else
        return 16;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // The right button with Shift and Ctrl gives 8 + combination[1][1][0] = 12.
    static const int combination[2][2][2] = {
        // [shift][ctrl][alt]
        {{0, 3}, {2, 6}},
        {{1, 5}, {4, 7}},
    };
    return base + combination[shift][ctrl][alt];
}
