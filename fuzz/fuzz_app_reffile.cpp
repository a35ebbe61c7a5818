// Feeds arbitrary bytes as a reference energy file to the energy window of a stack (a
// plain list of angles, or a "9809" scan file), then reads the energies of files from
// it. Checks that the path shown and the energies in force always belong together: the
// new file with the finite energies it gave, or the earlier file with its earlier list
// (or none, when none was in force).
#include "app/EOFSetup.h"
#include "fuzz/FuzzApp.h"

#include <algorithm>
#include <cmath>

using fuzz::check;
using fuzz::same;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EOFSetup* w = new EOFSetup; // one window for the whole run, as a picker holds one
    static const fuzz::InputFile earlierFile{
        QDir::temp().filePath(QString("kv-fuzz-%1-earlier.dat").arg(getpid()))};
    static const QVector<double> earlier = [] {
        QFile f(earlierFile.path);
        check(f.open(QIODevice::WriteOnly) && f.write("angles\n14.3081\n12.69\n") > 0);
        f.close();
        w->refFileSelected(earlierFile.path);
        check(w->refEnergies.size() == 2);
        return w->refEnergies;
    }();

    const QString path = fuzz::write(data, size);
    // Half of the inputs start with the earlier list in force, half with none.
    const bool fromEarlier = size % 2 == 0;
    if (fromEarlier)
        w->refFileSelected(earlierFile.path);
    else
        w->clearRefFile();
    w->refFileSelected(path);
    if (w->RefFilePath->text() == path) {
        check(!w->refEnergies.isEmpty());
        check(w->refEnergies.size() <= int(std::count(data, data + size, '\n')) + 1);
        for (double e : w->refEnergies)
            check(std::isfinite(e));
    } else if (fromEarlier) {
        check(w->RefFilePath->text() == earlierFile.path && w->refEnergies == earlier);
    } else {
        check(w->RefFilePath->text().isEmpty() && w->refEnergies.isEmpty());
    }
    // Every file index has an energy from the list: its own entry, or the nearest end.
    w->FromRefFile->setChecked(true);
    const QVector<double>& e = w->refEnergies;
    const int n = e.size();
    for (int i : {-1, 0, n - 1, n, n + 5}) {
        const double expected = n == 0 ? 8000 + i : e[std::clamp(i, 0, n - 1)];
        check(same(w->energyOfFile(QStringLiteral("img.tif"), i), expected));
    }
    w->FromFileName->setChecked(true);
    return 0;
}
