// Feeds arbitrary bytes to the two-column text spectrum reader, then normalises what it read.
#include "core/XafsSpectrum.h"

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    XafsSpectrum s;
    s.addPoint(1, 2); // a failed read leaves this as it was
    if (!s.readText(bytes)) {
        check(s.count() == 1 && s.points[0].x == 1 && s.points[0].y == 2);
        return 0;
    }
    check(s.count() >= 1);
    for (const SpectrumPoint& p : s.points) {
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
