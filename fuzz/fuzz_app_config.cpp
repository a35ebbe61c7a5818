// Feeds arbitrary bytes to start-up's option store: the first line as the words of the
// command line, the rest as the configuration file that "-config" names. Checks the
// store (the first entry of a key wins, the lists stay in step) and that an option on
// the command line wins over its configuration key.
#include "app/Params.h"
#include "app/StartUp.h"
#include "fuzz/FuzzApp.h"

#include <QByteArray>
#include <QList>
#include <vector>

namespace {

using fuzz::check;

void checkStore(const Params& p)
{
    const int n = p.allKeys.size();
    check(p.allUpperKeys.size() == n && p.allValues.size() == n && p.allRaws.size() == n);
    check(p.values.size() == p.keys.size() && p.raws.size() == p.keys.size());
    check(p.upperValues.size() == p.upperKeys.size() && p.upperRaws.size() == p.upperKeys.size());
    QStringList keys = p.keys, upperKeys = p.upperKeys;
    check(keys.removeDuplicates() == 0 && upperKeys.removeDuplicates() == 0);
    for (int i = 0; i < p.keys.size(); ++i) {
        const int first = p.allKeys.indexOf(p.keys.at(i));
        check(first >= 0 && p.allValues.at(first) == p.values.at(i));
        check(p.allRaws.at(first) == p.raws.at(i));
        check(p.contains(p.keys.at(i)) && p.value(p.keys.at(i), "none") == p.values.at(i));
    }
    for (int i = 0; i < n; ++i) {
        check(p.allUpperKeys.at(i) == p.allKeys.at(i).toUpper());
        check(p.keys.contains(p.allKeys.at(i)) && p.upperKeys.contains(p.allUpperKeys.at(i)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int eol = bytes.indexOf('\n');
    const QByteArray commandLine = eol < 0 ? bytes : bytes.left(eol);
    const QByteArray config = eol < 0 ? QByteArray() : bytes.mid(eol + 1);
    const QString configPath = fuzz::write(reinterpret_cast<const uint8_t*>(config.constData()),
                                           size_t(config.size()));

    // The words as main receives them; the configuration file is named first, so that
    // no word of the input sends the reader to another file.
    QByteArray program("kelvadrome"), option("-config"), path = QFile::encodeName(configPath);
    std::vector<char*> argv = {program.data(), option.data(), path.data()};
    QList<QByteArray> words = commandLine.split(' ');
    for (QByteArray& w : words)
        if (!w.isEmpty())
            argv.push_back(w.data());

    Params p;
    p.parseArgs(int(argv.size()), argv.data());
    check(configFileName(p) == configPath);
    const Params commandLineOnly = p;
    dataRoot = QStringLiteral("data-before");
    batchRoot = QStringLiteral("batch-before");
    showAnalyzer2Button = false;
    readConfiguration(p);
    checkStore(p);
    // The command line's entries come first and stay as they were.
    check(p.allKeys.mid(0, commandLineOnly.allKeys.size()) == commandLineOnly.allKeys);
    check(p.allValues.mid(0, commandLineOnly.allValues.size()) == commandLineOnly.allValues);
    if (commandLineOnly.contains("-d"))
        check(dataRoot == commandLineOnly.value("-d"));
    if (commandLineOnly.contains("-br"))
        check(batchRoot == commandLineOnly.value("-br"));
    if (commandLineOnly.contains("-showA2B"))
        check(showAnalyzer2Button == (commandLineOnly.value("-showA2B").toInt() == 1));
    if (!p.contains("-d") && !p.contains("DataRoot"))
        check(dataRoot == QLatin1String("data-before"));
    const StartupOptions o = startupOptions(p);
    check(o.noTranslation == p.contains("-e") && o.execBatch == p.contains("-x"));
    check(o.batchFile == p.value("-b"));
    return 0;
}
