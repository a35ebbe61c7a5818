// Writes the example stack that the README starts the program on: I1 and I0 images of a
// small copper disc over the Cu K edge, with the energy of each image in its file name,
// the spectrum of a copper foil as the calibration standard, and the batch script that
// loads them, shows the spectrum of a pixel on the disc and maps the edge's energy
// shift over the disc.
//
//   build/tools/make_example_stack example     # rewrites example/ (committed)
//
// The disc is thickest at its centre; its edge lies 6 eV higher on the right than on
// the left, so that an energy-shift calibration over it has something to find (the
// images step 2.5 eV across the edge, so the map shows the shift in steps of that). I0 falls
// off linearly with energy and is recorded at fewer energies than I1: the program
// interpolates it to the energy of each I1 image.

#include "core/Monochromator.h"
#include "core/TiffWriter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kW = 64;
constexpr int kH = 64;
constexpr double kEdge = 8979.0;

// Absorption of copper per unit thickness, with an edge jump of 1 and a little fine
// structure above the edge.
double muCu(double e)
{
    const double l = kHcEVAngstrom / e;
    double mu = 0.02 * l * l * l + 0.5 + std::atan((e - kEdge) / 1.5) / M_PI;
    if (e > kEdge + 5)
        mu += 0.06 * std::sin((e - kEdge) / 9.0) * std::exp(-(e - kEdge) / 150.0);
    return mu;
}

// Thickness of the disc at a pixel: a dome of radius 24 pixels, 1.2 at its centre.
double thickness(int x, int y)
{
    const double r2 = (std::pow(x - 31.5, 2) + std::pow(y - 31.5, 2)) / (24.0 * 24.0);
    return r2 < 1 ? 1.2 * std::sqrt(1 - r2) : 0.0;
}

// Incident beam: brighter in the middle rows, falling slowly with energy.
double beam(double e, int, int y)
{
    return 30000.0 * std::exp(-std::pow((y - 31.5) / 70.0, 2)) * (1 - 2e-4 * (e - 8800));
}

QString energyTag(double e)
{
    const long long tenThousandths = std::llround(e * 1e4);
    return QString::asprintf("%05lld_%04lld", tenThousandths / 10000, tenThousandths % 10000);
}

bool writeImage(const QString& name, double e, bool transmitted)
{
    QVector<quint16> px(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            double v = beam(e, x, y);
            if (transmitted) {
                const double shift = 6.0 * x / (kW - 1); // the edge moves to the right
                v *= std::exp(-0.15 - thickness(x, y) * muCu(e - shift));
            }
            px[y * kW + x] = quint16(std::lround(std::min(v, 65535.0)));
        }
    return TiffWriter().write(name, kW, kH, px.constData());
}

} // namespace

int main(int argc, char** argv)
{
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("example");
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(dir));
        return 1;
    }

    // Energies: coarse before the edge, fine across it, coarse after it.
    QVector<double> i1E;
    for (double e = 8800; e < 8960; e += 16)
        i1E << e;
    for (double e = 8960; e < 9010; e += 2.5)
        i1E << e;
    for (double e = 9010; e <= 9300; e += 20)
        i1E << e;
    const QVector<double> i0E = {8790, 8900, 9000, 9100, 9310};

    QStringList i1Files, i0Files;
    for (double e : i0E)
        i0Files << QString("%1/i0_%2.tif").arg(dir, energyTag(e));
    for (double e : i1E)
        i1Files << QString("%1/i1_%2.tif").arg(dir, energyTag(e));
    for (int k = 0; k < i0E.size(); ++k)
        if (!writeImage(i0Files[k], i0E[k], false)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(i0Files[k]));
            return 1;
        }
    for (int k = 0; k < i1E.size(); ++k)
        if (!writeImage(i1Files[k], i1E[k], true)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(i1Files[k]));
            return 1;
        }

    // The standard: a foil of unit thickness whose edge lies where the disc's does at
    // its left side, as two columns of energy and absorption.
    QFile standard(dir + "/cu-std.dat");
    if (!standard.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(standard.fileName()));
        return 1;
    }
    QTextStream std(&standard);
    std << "# Cu foil over the Cu K edge (written by tools/make_example_stack)\n"
           "#   energy    mu\n";
    for (double e : i1E)
        std << QString::asprintf("%10.4f %12.8f\n", e, muCu(e));
    std.flush();
    if (std.status() != QTextStream::Ok || !standard.flush()) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(standard.fileName()));
        return 1;
    }

    QFile script(dir + "/cu-edge.bat");
    if (!script.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(script.fileName()));
        return 1;
    }
    QTextStream out(&script);
    out << "# Example: a copper disc over the Cu K edge (written by tools/make_example_stack).\n"
           "# Run from the top of the source tree: each image's energy is in its file name.\n"
           "# A 3 x 3 pixel box\n"
           "set_band_w 1\n"
           "set_band_h 1\n"
           "load_I0_files NEW \\\n";
    for (int k = 0; k < i0Files.size(); ++k)
        out << "  " << i0Files[k] << (k + 1 < i0Files.size() ? " \\\n" : "\n");
    out << "load_I1_files NEW \\\n";
    for (int k = 0; k < i1Files.size(); ++k)
        out << "  " << i1Files[k] << (k + 1 < i1Files.size() ? " \\\n" : "\n");
    out << "# The spectrum of a pixel on the disc\n"
           "move_position 24 30\n"
           "# The energy shift of the edge against a copper foil, block by block over the\n"
           "# middle of the disc, shown over the image\n"
           "calib_load_std " << dir << "/cu-std.dat\n"
           "select_region 16 16 48 48\n"
           "calib_exec\n"
           "select_disp_image 2\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !script.flush()) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(script.fileName()));
        return 1;
    }
    std::printf("Wrote %d I1 and %d I0 images and cu-edge.bat into %s\n", int(i1E.size()),
                int(i0E.size()), qPrintable(dir));
    return 0;
}
