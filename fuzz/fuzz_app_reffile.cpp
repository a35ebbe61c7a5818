// Feeds arbitrary bytes as a reference energy file to the energy window of a stack (a
// plain list of angles, or a "9809" scan file), then reads the energies of files from
// it. Checks that the path shown and the energies in force always belong together: the
// new file with what it gave, or the earlier file with its earlier list.
#include "app/EOFSetup.h"
#include "fuzz/FuzzApp.h"

#include <algorithm>

using fuzz::check;
using fuzz::same;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EOFSetup* w = new EOFSetup; // one window for the whole run, as a picker holds one
    const QString path = fuzz::write(data, size);
    const QVector<double> earlier = {8000, 8001, 8002};
    w->refEnergies = earlier;
    w->RefFilePath->setText(QStringLiteral("earlier.dat"));
    w->refFileSelected(path);
    if (w->RefFilePath->text() == path) {
        check(w->refEnergies.size() <= int(std::count(data, data + size, '\n')) + 1);
    } else {
        check(w->RefFilePath->text() == QLatin1String("earlier.dat"));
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
