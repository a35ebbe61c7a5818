#pragma once
// How the program's line-oriented texts (batch scripts, the configuration file,
// text image files) split into comments, continuations and items. No state; any thread.

#include <QString>

bool chopLineContinuation(QString& line);
QString stripComment(const QString& line);
QString nextItem(const QString& line, QString& item);
bool isBlankLine(const QString& line);
