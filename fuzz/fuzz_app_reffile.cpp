// Feeds arbitrary bytes as a reference energy file to the energy window of a stack (a
// plain list of angles, or a "9809" scan file), then reads the energies of files from
// it. Checks that the path shown and the energies in force always belong together: the
// new file with what it gave, or the earlier file with its earlier list.
#include "app/EOFSetup.h"
#include "fuzz/FuzzApp.h"

#include <algorithm>

using fuzz::check;
using fuzz::same;

namespace fuzz {

// A plain list of three angles (its first line is a title), kept until the process ends.
inline QString writeEarlierList()
{
    static const QString path = QDir::temp().filePath(QString("kv-fuzz-earlier-%1.dat").arg(getpid()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write("angles\n14.5\n14.4\n14.3\n");
    return path;
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EOFSetup* w = new EOFSetup; // one window for the whole run, as a picker holds one
    const QString path = fuzz::write(data, size);
    // Before each input the window holds the list of a good earlier file, as a user's
    // earlier choice leaves it: its energies, and its path shown.
    static const QString earlierFile = fuzz::writeEarlierList();
    w->refFileSelected(earlierFile);
    const QVector<double> earlier = w->refEnergies;
    check(earlier.size() == 3 && w->RefFilePath->text() == earlierFile);
    w->refFileSelected(path);
    if (w->RefFilePath->text() == path) {
        check(w->refEnergies.size() <= int(std::count(data, data + size, '\n')) + 1);
    } else {
        check(w->RefFilePath->text() == earlierFile);
        check(w->refEnergies == earlier);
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
