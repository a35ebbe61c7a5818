#pragma once
// The option store of start-up: command-line options and configuration-file lines, in
// arrival order, as key, value and raw text. A key is looked up with its exact case and
// the first entry that carried it wins, so an option given on the command line beats a
// configuration line of the same key, and a configuration line whose key is an option
// ("-d", "-b", ...) acts as that option when the command line does not give it.

#include <QString>
#include <QStringList>

class Params {
public:
    // Entries whose exact key was not yet present (these are the ones looked up).
    QStringList keys;
    QStringList values;
    QStringList raws;
    // Entries whose upper-cased key was not yet present.
    QStringList upperKeys;
    QStringList upperValues;
    QStringList upperRaws;
    // Every entry.
    QStringList allKeys;
    QStringList allUpperKeys;
    QStringList allValues;
    QStringList allRaws;

    void add(const QString& key, const QString& value, const QString& raw);
    // Words that begin with '-' are keys; a key's value is the next word unless that is
    // a key itself (then the value is empty). Other words are ignored.
    void parseArgs(int argc, char** argv);
    void parseArgs(const QStringList& words);
    bool contains(const QString& key) const;
    QString value(const QString& key, const QString& fallback = QString()) const;
};

// The program's one store, filled by main.
extern Params params;

// Adds one entry per non-blank line of the file: the first item is the key, the first
// item of the rest its value, the rest itself the raw text. A file that cannot be read
// is reported on the debug output and adds nothing.
void readConfigFile(Params& store, const QString& fileName);
