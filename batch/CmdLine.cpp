#include "batch/CmdLine.h"

#include "core/TextLine.h"

void CmdLine::parse(const QString& text)
{
    clear();
    // A '#' starts the comment even between double quotes, so only the text before it
    // is split and a comment behind a command adds no arguments.
    line = stripComment(text);
    if (line.isEmpty())
        return;
    // Through views of line: a line of many thousand items is not copied once per item.
    QStringView rest = nextItem(QStringView(line), command);
    while (!rest.isEmpty()) {
        QString item;
        rest = nextItem(rest, item);
        if (!item.isEmpty())
            args << item;
    }
    isCtrl = !command.isEmpty() && command.at(0) == QLatin1Char(':');
}

void CmdLine::clear()
{
    isCtrl = false;
    line.clear();
    command.clear();
    args.clear();
}

QString CmdLine::arg(int i) const
{
    return i >= 0 && i < args.size() ? args.at(i) : QString();
}
