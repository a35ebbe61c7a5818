#pragma once
// Shared by the spectrum-reader fuzz targets: reads the bytes with one reader, then
// checks what a caller relies on (a failed read leaves the spectrum as it was; a good
// one holds finite, positive energies inside its range) and normalises the result.

#include "core/XafsSpectrum.h"
#include "fuzz/FuzzInput.h"

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <utility>

namespace fuzz {

using SpectrumReader = bool (XafsSpectrum::*)(const QByteArray&);

inline int checkSpectrumReader(SpectrumReader read, const uint8_t* data, size_t size)
{
    static const bool quietened = [] {
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)quietened;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    XafsSpectrum s;
    s.addPoint(1, 2); // a failed read leaves this as it was
    if (!(s.*read)(bytes)) {
        const SpectrumPoints& kept = s.points;
        check(s.count() == 1 && kept[0].x == 1 && kept[0].y == 2);
        return 0;
    }
    check(s.count() >= 1);
    for (const SpectrumPoint& p : std::as_const(s.points)) {
        check(std::isfinite(p.x) && p.x > 0);
        check(s.min.x <= p.x && p.x <= s.max.x);
    }
    const double mid = (s.min.x + s.max.x) / 2;
    (void)s.valueAt(mid);
    XafsSpectrum linear = s;
    s.analyze(true);
    linear.analyze(false);
    (void)s.doubleNormalizedPreBase(mid);
    return 0;
}

} // namespace fuzz
