#pragma once
// One logical line of a batch script after parsing: the text as handed over, the text
// before its comment, the command word and the arguments. A plain value: it crosses
// from the interpreter's thread to the executor as a copy in a queued signal, under
// the meta-type name "CmdLine".

#include <QMetaType>
#include <QString>
#include <QStringList>

class CmdLine {
public:
    // The logical line as the interpreter handed it over (continuations joined, loop
    // placeholders not yet replaced). parse() and clear() leave it alone.
    QString rawLine;
    // The text before its first '#'; empty when there is nothing to run.
    QString line;
    // The command word has the form of a control keyword (it starts with ':').
    bool isCtrl = false;
    QString command;
    // Further items of line, in order, none of them empty.
    QStringList args;

    void parse(const QString& text);
    void clear();
    // Argument i, or empty text when there is no such argument: a missing argument
    // then converts to 0 like any other non-number.
    QString arg(int i) const;
};

Q_DECLARE_METATYPE(CmdLine)
