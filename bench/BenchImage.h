#pragma once
// An image record built in memory for the benchmarks: size x size 16-bit pixels at one
// energy, each row an allocation of its own, pixel (x, y) being value(x, y).

#include "core/TiffData.h"

namespace bench {

template <class Value>
TiffData* imageOf(int size, double energy, Value value)
{
    auto* d = new TiffData;
    d->width = d->height = size;
    d->pixelType = TiffData::U16;
    d->energy = energy;
    for (int y = 0; y < size; ++y) {
        auto* row = new quint16[size];
        for (int x = 0; x < size; ++x)
            row[x] = quint16(value(x, y));
        d->rows.append(row);
    }
    return d;
}

} // namespace bench
