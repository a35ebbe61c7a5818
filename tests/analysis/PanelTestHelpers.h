#pragma once
// Small helpers of the panel tests: typing into a field as a user does.

#include <QLineEdit>
#include <QtTest>

// Replaces the field's text by typing and presses Return, which finishes the edit.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}
