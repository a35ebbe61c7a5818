#pragma once
// How the program's line-oriented texts (batch scripts, the configuration file,
// text image files) split into comments, continuations and items. No state; any thread.

#include <QString>
#include <QStringView>

bool chopLineContinuation(QString& line);
QString stripComment(const QString& line);
QString nextItem(const QString& line, QString& item);
// The same over a view of the text: the rest is a view into the same text, so taking
// every item of a long line one after the other costs the line's length, not its square.
QStringView nextItem(QStringView line, QString& item);
bool isBlankLine(const QString& line);
