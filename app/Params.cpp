/*
 * Collects options into parallel string lists, where one index names the same entry across a group
 * of lists, so the lists of a group must grow together. The word parser and the config reader both
 * store through add, and an earlier key is not replaced, so the command line has to be parsed
 * before the file is read for its options to win.
 */
#include "app/Params.h"

#include "core/TextLine.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

Params params;

void Params::add(const QString& key, const QString& value, const QString& raw)
{
    const QString upper = key.toUpper();
    allKeys << key;
    allUpperKeys << upper;
    allValues << value;
    allRaws << raw;
    // The two tests are independent: after "-d" with 1 and "-D" with 2, keys holds both, while
    // upperKeys holds one "-D" with value 1.
    if (!keys.contains(key)) {
        keys << key;
        values << value;
        raws << raw;
    }
    if (!upperKeys.contains(upper)) {
        upperKeys << upper;
        upperValues << value;
        upperRaws << raw;
    }
}

void Params::parseArgs(int argc, char** argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromUtf8(argv[i]);
    parseArgs(words);
}

void Params::parseArgs(const QStringList& words)
{
    const auto isKey = [](const QString& w) { return w.startsWith(QLatin1Char('-')); };
    for (int i = 0; i < words.size(); ++i) {
        const QString& key = words.at(i);
        if (!isKey(key))
            continue;
        QString value;
        // Advancing i consumes the value word, so the loop does not look at it again; key still
        // refers to the option word.
        if (i + 1 < words.size() && !isKey(words.at(i + 1)))
            value = words.at(++i);
        add(key, value, value);
    }
}

bool Params::contains(const QString& key) const
{
    return keys.contains(key);
}

QString Params::value(const QString& key, const QString& fallback) const
{
    const int at = keys.indexOf(key);
    // The fallback serves missing keys only; a key stored without a value returns its empty
    // string.
    return at < 0 ? fallback : values.at(at);
}

void readConfigFile(Params& store, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Can't open config file : " + fileName;
        return;
    }
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        // Stripping comes before the blank test, so a line holding nothing but a comment adds no
        // entry.
        line = stripComment(line);
        if (isBlankLine(line))
            continue;
        QString key, value;
        const QString raw = nextItem(line, key);
        nextItem(raw, value);
        store.add(key, value, raw);
    }
}
