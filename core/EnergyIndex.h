#pragma once
// The images of a stack in ascending energy, equal energies in load order, with their
// energies beside them: the two images around an energy are found by binary search,
// and spectra are built in ascending energy, while the stack itself keeps the order in
// which it was loaded (and browsed, and its files listed). The index belongs with its
// stack and is brought up to date whenever an image is added, the stack is emptied or
// its energies change.

#include <QVector>

class TiffData;

class EnergyIndex {
public:
    EnergyIndex() = default;
    explicit EnergyIndex(const QVector<TiffData*>& stack) { rebuild(stack); }

    // Indexes the whole stack anew.
    void rebuild(const QVector<TiffData*>& stack);
    // Takes in the stack's last image, the others being indexed already (as each loaded
    // image arrives); indexes the whole stack when the index does not fit it.
    void appendLast(const QVector<TiffData*>& stack);
    void clear();

    int size() const { return positions.size(); }
    bool isEmpty() const { return positions.isEmpty(); }
    // True when the index was built over a stack of this many images.
    bool fits(const QVector<TiffData*>& stack) const { return stack.size() == positions.size(); }
    // Stack position of the k-th image in ascending energy (k = 0 the lowest).
    int position(int k) const { return positions[k]; }
    double energy(int k) const { return energies[k]; }
    // Stack positions in ascending energy.
    const QVector<int>& order() const { return positions; }
    // How many images lie at or below E (none for an E that is not a number).
    int countAtOrBelow(double E) const;
    // Stack positions of the two images a value at E is interpolated between: the
    // highest at or below E and the lowest above it; below every image the two lowest,
    // at or above every image the two highest. Needs two images or more.
    void around(double E, int& lo, int& hi) const;

private:
    // An energy that is not a number sorts above every other, so the order stays total.
    static bool lower(double a, double b);

    QVector<int> positions;
    QVector<double> energies;
};
