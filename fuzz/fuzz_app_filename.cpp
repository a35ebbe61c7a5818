// Feeds arbitrary bytes to the energy window's reading of energies from file names:
// the first line is the pattern (typed as a user types one), the second the factor
// (empty: the one the pattern sets), the third the file name. Checks the pattern's
// upkeep and that only the file's own name counts, not the folder it is in.
#include "app/EOFSetup.h"
#include "fuzz/FuzzApp.h"

#include <QFileInfo>

using fuzz::check;
using fuzz::same;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EOFSetup* w = new EOFSetup; // one window for the whole run, as a picker holds one
    static const int presets = w->PatternList->count();
    const QStringList parts =
        QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)).split(QLatin1Char('\n'));
    const QString pattern = parts.value(0);
    const QString factor = parts.value(1);
    const QString name = parts.value(2);
    const int index = int(size % 100);

    w->Pattern->setText(pattern);
    w->newPattern();
    check(w->Factor->text() == (pattern.toUpper().contains("KEV") ? "1000" : "1"));
    check(w->PatternList->currentText() == pattern);
    if (!factor.isEmpty())
        w->Factor->setText(factor);

    const double e = w->energyOfFile(name, index);
    // The same name in a folder named like a pattern has the same energy.
    const QString own = QFileInfo(name).fileName();
    check(same(w->energyOfFile(QStringLiteral("08980_1234/") + own, index), e));
    check(same(w->energyOfFile(own, index), e));

    // The list keeps only its presets, so that a long run does not grow it.
    w->PatternList->blockSignals(true);
    while (w->PatternList->count() > presets)
        w->PatternList->removeItem(w->PatternList->count() - 1);
    w->PatternList->blockSignals(false);
    return 0;
}
