/*
 * Splits text lines by plain scans: nextItem() takes one item off the front and returns the rest,
 * which callers pass back in for the next item.
 */
#include "core/TextLine.h"

#include <QDebug>

bool chopLineContinuation(QString& line)
{
    int i = line.size() - 1;
    while (i >= 0 && line.at(i).isSpace())
        --i;
    if (i < 0 || line.at(i) != QLatin1Char('\\'))
        return false;
    line.truncate(i);
    return true;
}

QString stripComment(const QString& line)
{
    const int at = line.indexOf(QLatin1Char('#'));
    return at < 0 ? line : line.left(at);
}

bool isBlankLine(const QString& line)
{
    return stripComment(line).trimmed().isEmpty();
}

QString nextItem(const QString& line, QString& item)
{
    return nextItem(QStringView(line), item).toString();
}

// item must not be the string that line views, since it is assigned before the rest is cut from
// line.
QStringView nextItem(QStringView line, QString& item)
{
    const qsizetype size = line.size();
    qsizetype s = 0;
    while (s < size && line.at(s).isSpace())
        ++s;
    if (s >= size) {
        item.clear();
        return QStringView();
    }
    if (line.at(s) == QLatin1Char('"')) {
        const qsizetype e = line.indexOf(QLatin1Char('"'), s + 1);
        if (e >= 0) {
            // An empty item need not mean the end of the line: "" 5 gives an empty item here and
            // leaves the rest " 5".
            item = line.mid(s + 1, e - s - 1).toString();
            return line.mid(e + 1);
        }
        qDebug().noquote()
            << QString("In a line [%1] item is started from quote but not ended by quote").arg(line);
        item = line.mid(s + 1).toString();
        return QStringView();
    }
    qsizetype e = s + 1;
    while (e < size && !line.at(e).isSpace())
        ++e;
    item = line.mid(s, e - s).toString();
    if (item.endsWith(QLatin1Char('"')))
        qDebug().noquote()
            << QString("In a line [%1] item is started from not quote but ended by quote").arg(line);
    return e < size ? line.mid(e) : QStringView();
}
