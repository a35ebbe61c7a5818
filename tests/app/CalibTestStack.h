#pragma once
// Shared by the calibration tests: a stack of I1 images over an Fe K edge in which each
// pixel's edge sits at 7112 eV plus a planted shift, one I0 image, and the standard
// spectrum without shift.

#include "core/Monochromator.h"
#include "core/Spectrum.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <functional>

namespace calibtest {

constexpr double kEdge = 7112.0;
constexpr double kI0 = 50000.0;
// Energies 6990 .. 7249 eV in steps of 1 eV: the shifts come back to 1 eV.
constexpr int kImages = 260;
constexpr double kFirstE = 6990.0;
constexpr double kStep = 1.0;

inline double energy(int k)
{
    return kFirstE + kStep * k;
}

// mu*t with its edge at kEdge + shift.
inline double mu(double e, double shift)
{
    const double l = kHcEVAngstrom / e;
    return 0.2 + 0.01 * l * l * l + 0.6 * (0.5 + std::atan((e - kEdge - shift) / 2.0) / M_PI);
}

struct Stack {
    QVector<TiffData*> i1, i0;
    XafsSpectrum standard;

    // W x H images; shift(x, y) is the planted shift of each pixel.
    Stack(int W, int H, const std::function<double(int, int)>& shift, int images = kImages)
    {
        for (int k = 0; k < images; ++k) {
            auto* d = new TiffData;
            d->width = W;
            d->height = H;
            d->pixelType = TiffData::Float;
            d->energy = energy(k);
            for (int y = 0; y < H; ++y) {
                auto* row = new float[size_t(W)];
                for (int x = 0; x < W; ++x)
                    row[x] = float(kI0 * std::exp(-mu(d->energy, shift(x, y))));
                d->rows.append(row);
            }
            i1.append(d);
        }
        auto* d = new TiffData;
        d->width = W;
        d->height = H;
        d->pixelType = TiffData::Float;
        d->energy = energy(0);
        for (int y = 0; y < H; ++y) {
            auto* row = new float[size_t(W)];
            std::fill(row, row + W, float(kI0));
            d->rows.append(row);
        }
        i0.append(d);

        Spectrum s;
        for (int k = 0; k < images; ++k)
            s.addPoint(energy(k), mu(energy(k), 0));
        standard = XafsSpectrum(s, "std", true, 0);
    }
    ~Stack()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
    }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
};

// The debug lines written while it lives, without the time stamps of logged lines.
struct DebugLines {
    QStringList lines;
    QtMessageHandler old;
    DebugLines() : old(qInstallMessageHandler(handler)) { current() = &lines; }
    ~DebugLines()
    {
        current() = nullptr;
        qInstallMessageHandler(old);
    }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
    bool has(const QString& start) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.startsWith(start); });
    }

private:
    static QStringList*& current()
    {
        static QStringList* c = nullptr;
        return c;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg)
    {
        static const QRegularExpression stamp(" \\d{6} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$");
        if (current())
            current()->append(QString(msg).remove(stamp));
    }
};

} // namespace calibtest
