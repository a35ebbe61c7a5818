#include "core/EnergyIndex.h"

#include "core/TiffData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

bool EnergyIndex::lower(double a, double b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

void EnergyIndex::rebuild(const QVector<TiffData*>& stack)
{
    const int n = stack.size();
    QVector<int> byEnergy(n);
    std::iota(byEnergy.begin(), byEnergy.end(), 0);
    // Stable: images of equal energy keep their load order.
    std::stable_sort(byEnergy.begin(), byEnergy.end(), [&](int a, int b) {
        return lower(stack[a]->energy, stack[b]->energy);
    });
    positions = byEnergy;
    energies.resize(n);
    for (int k = 0; k < n; ++k)
        energies[k] = stack[positions[k]]->energy;
}

void EnergyIndex::appendLast(const QVector<TiffData*>& stack)
{
    if (stack.size() != positions.size() + 1) {
        rebuild(stack);
        return;
    }
    const int p = stack.size() - 1;
    const double e = stack[p]->energy;
    // Behind every image of the same energy: the later load comes later.
    const int k = int(std::upper_bound(energies.begin(), energies.end(), e, lower) - energies.begin());
    positions.insert(k, p);
    energies.insert(k, e);
}

void EnergyIndex::clear()
{
    positions.clear();
    energies.clear();
}

int EnergyIndex::countAtOrBelow(double E) const
{
    // Energies at or below E form a prefix of the order; for an E that is not a number
    // (and for images whose energy is not a number) the test fails.
    return int(std::partition_point(energies.begin(), energies.end(), [E](double e) { return e <= E; })
               - energies.begin());
}

void EnergyIndex::around(double E, int& lo, int& hi) const
{
    const int k = qBound(1, countAtOrBelow(E), size() - 1);
    lo = positions[k - 1];
    hi = positions[k];
}
