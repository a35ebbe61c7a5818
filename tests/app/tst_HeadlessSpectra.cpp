// A script run headless moves the cursor and saves the spectrum shown: the file holds
// the spectrum of that pixel box as it follows from the images the test wrote.

#include "core/TiffWriter.h"
#include "core/XafsSpectrum.h"
#include "tests/app/AppTestHelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVector>
#include <QtTest>
#include <cmath>

namespace {

constexpr int W = 24, H = 20;

double muAt(double e, int x, int y)
{
    // A Cu K edge whose jump grows across the image.
    const double l = 12398.424360387684 / e;
    const double jump = 0.4 + 0.03 * x + 0.01 * y;
    return 0.2 + 0.01 * l * l * l + jump * (0.5 + std::atan((e - 8979 - 0.05 * x) / 2) / M_PI);
}
double beam(double e, int x, int y) { return 20000 + 40 * x + 25 * y - 3 * (e - 8800); }
quint16 i1Pixel(double e, int x, int y) { return quint16(std::lround(beam(e, x, y) * std::exp(-muAt(e, x, y)))); }
quint16 i0Pixel(double e, int x, int y) { return quint16(std::lround(beam(e, x, y))); }

bool writeImage(const QString& name, double e, quint16 (*f)(double, int, int))
{
    return writeStackImage(name, W, H, e, f);
}

// The box sum of a written image, pixels outside counting 0.
double boxSum(quint16 (*f)(double, int, int), double e, int x, int y, int hw, int hh)
{
    double s = 0;
    for (int yy = y - hh; yy <= y + hh; ++yy)
        for (int xx = x - hw; xx <= x + hw; ++xx)
            if (xx >= 0 && xx < W && yy >= 0 && yy < H)
                s += f(e, xx, yy);
    return s;
}

// The header values and the (energy, mu) columns of a saved spectrum file.
struct Saved {
    double e0 = NAN, dMut = NAN;
    QVector<double> e, mu;
};
Saved readSaved(const QString& name)
{
    Saved r;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return r;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith("# midx"))
            r.e0 = line.section(':', 1).trimmed().toDouble();
        else if (line.startsWith("# dMut"))
            r.dMut = line.section(':', 1).trimmed().toDouble();
        else if (!line.startsWith('#')) {
            const QStringList f = line.split('\t');
            if (f.size() == 5) {
                r.e << f[0].toDouble();
                r.mu << f[2].toDouble();
            }
        }
    }
    return r;
}

// Equal within the six significant digits the file holds.
bool sameInSixDigits(double a, double b)
{
    const double unit = b == 0 ? 1e-6 : std::pow(10.0, std::floor(std::log10(std::abs(b))) - 5);
    return std::abs(a - b) <= unit;
}

} // namespace

class TestHeadlessSpectra : public QObject {
    Q_OBJECT
private slots:
    void savedSpectraMatchTheImages()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        QVector<double> energies;
        for (double e = 8800; e <= 9300; e += e < 8950 || e >= 9010 ? 20 : 2)
            energies << e;
        const QVector<double> i0Energies = {8790, 9000, 9310};
        QStringList i1Files, i0Files;
        for (double e : energies) {
            i1Files << QString("%1/i1_%2.tif").arg(d, energyTag(e));
            QVERIFY(writeImage(i1Files.last(), e, i1Pixel));
        }
        for (double e : i0Energies) {
            i0Files << QString("%1/i0_%2.tif").arg(d, energyTag(e));
            QVERIFY(writeImage(i0Files.last(), e, i0Pixel));
        }

        // Three cursor positions, each saved: a 3 x 3 box, one pixel in a corner, and a
        // 5 x 3 box given by negative half widths over the image's edge.
        struct Case {
            int x, y, hw, hh;
            QString name;
        };
        const QVector<Case> cases = {{7, 5, 1, 1, "box"}, {0, 19, 0, 0, "corner"},
                                     {23, 10, -2, -1, "edge"}};
        QString script = "load_I0_files NEW " + i0Files.join(' ') + "\n" +
                         "load_I1_files NEW " + i1Files.join(' ') + "\n";
        for (const Case& c : cases)
            script += QString("set_band_w %1\nset_band_h %2\nmove_position %3 %4\n"
                              "save_spectra %5/%6\n")
                          .arg(c.hw).arg(c.hh).arg(c.x).arg(c.y).arg(d, c.name);
        script += "quit\n";
        QFile f(d + "/spectra.bat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();

        QString err;
        runHeadless(KV_PROGRAM, d, "spectra.bat", &err);
        if (QTest::currentTestFailed())
            return;

        for (const Case& c : cases) {
            // The spectrum worked out from the written images: I0 interpolated between
            // the I0 images that bracket each energy, ln(I0/I1) divided by the box's
            // pixel count, normalised with straight lines (the "Target" default).
            const int hw = std::abs(c.hw), hh = std::abs(c.hh);
            const double n = (2 * hw + 1) * (2 * hh + 1);
            Spectrum mu;
            for (double e : energies) {
                const int j = e < 9000 ? 0 : 1;
                const double a = boxSum(i0Pixel, i0Energies[j], c.x, c.y, hw, hh);
                const double b = boxSum(i0Pixel, i0Energies[j + 1], c.x, c.y, hw, hh);
                const double i0 = a + (b - a) * (e - i0Energies[j]) / (i0Energies[j + 1] - i0Energies[j]);
                mu.addPoint(e, std::log(i0 / boxSum(i1Pixel, e, c.x, c.y, hw, hh)) / n);
            }
            const XafsSpectrum expected(mu, "expected", false, 0);
            QVERIFY(expected.dMut > 0);

            const Saved s = readSaved(QString("%1/%2-T.dat").arg(d, c.name));
            QVERIFY2(sameInSixDigits(s.e0, expected.E0),
                     qPrintable(QString("%1: E0 %2, not %3").arg(c.name).arg(s.e0).arg(expected.E0)));
            QVERIFY2(sameInSixDigits(s.dMut, expected.dMut),
                     qPrintable(QString("%1: jump %2, not %3").arg(c.name).arg(s.dMut).arg(expected.dMut)));
            QCOMPARE(s.e.size(), energies.size());
            for (int k = 0; k < energies.size(); ++k) {
                QVERIFY(sameInSixDigits(s.e[k], energies[k]));
                QVERIFY2(sameInSixDigits(s.mu[k], mu.points[k].y),
                         qPrintable(QString("%1, point %2: %3, not %4").arg(c.name).arg(k)
                                        .arg(s.mu[k]).arg(mu.points[k].y)));
            }
            QVERIFY(QFile::exists(QString("%1/%2-std.dat").arg(d, c.name)));
        }
    }
};

QTEST_GUILESS_MAIN(TestHeadlessSpectra)
#include "tst_HeadlessSpectra.moc"
