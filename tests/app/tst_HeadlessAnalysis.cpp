// A script run headless does a whole analysis of a stack written here: it calibrates
// against a standard and saves the energy-shift map, fits every pixel by LCF against two
// references and saves the coefficient map as 16-bit TIFF and as text and the view as a
// picture, then maps the Cu K edge jump by element analysis and the edge jump by residual
// absorption. Every file is checked against what follows from the written images: each
// pixel's spectrum is worked out from them, normalised, and fitted here.

#include "core/TiffData.h"
#include "core/TiffWriter.h"
#include "core/VictoreenTable.h"
#include "core/XafsSpectrum.h"
#include "tests/app/AppTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVector>
#include <QtTest>
#include <cmath>

namespace {

constexpr int W = 8, H = 5;
constexpr double kEdge = 8979.0;
constexpr double kFirstE = 8900, kLastE = 9060; // I1 images every 1 eV
constexpr double kI0E[2] = {8840, 9160};
constexpr double kSpacing = 3.1355316; // Si(111), the calibration window's first crystal

// An absorption edge over a falling background, as a metal foil shows it.
double step(double e)
{
    const double l = 12398.424360387684 / e;
    return 0.01 * l * l * l + 0.5 + std::atan((e - kEdge) / 1.5) / M_PI;
}
double muA(double e) { return 0.3 + step(e); }
// The second reference's edge lies 2 eV higher (an oxide beside the metal).
double muB(double e) { return 0.3 + step(e - 2); }

// Pixel (x, y): a fraction f of reference A, the rest B, in a thickness t.
double fractionA(int x) { return double(x) / (W - 1); }
double thickness(int y) { return 0.6 + 0.1 * y; }
double muAt(double e, int x, int y)
{
    const double f = fractionA(x);
    return thickness(y) * (f * muA(e) + (1 - f) * muB(e));
}
double beam(double e, int x, int y) { return (20000 + 1000 * x + 500 * y) * (1 + 1e-4 * (e - 8840)); }
quint16 i0Pixel(double e, int x, int y) { return quint16(std::lround(beam(e, x, y))); }
quint16 i1Pixel(double e, int x, int y) { return quint16(std::lround(beam(e, x, y) * std::exp(-muAt(e, x, y)))); }

bool writeImage(const QString& name, double e, quint16 (*f)(double, int, int))
{
    return writeStackImage(name, W, H, e, f);
}

QVector<double> energies()
{
    QVector<double> e;
    for (double v = kFirstE; v <= kLastE; v += 1)
        e << v;
    return e;
}

// The spectrum of pixel (x, y) as the written images give it: I0 interpolated between
// its two images to each I1 energy, ln(I0 / I1).
Spectrum pixelSpectrum(int x, int y)
{
    Spectrum s;
    const double a = i0Pixel(kI0E[0], x, y), b = i0Pixel(kI0E[1], x, y);
    for (double e : energies()) {
        const double i0 = a + (b - a) * (e - kI0E[0]) / (kI0E[1] - kI0E[0]);
        s.addPoint(e, std::log(i0 / i1Pixel(e, x, y)));
    }
    return s;
}

bool writeReference(const QString& name, double (*mu)(double))
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "#   energy    mu\n";
    for (double e : energies())
        out << QString::asprintf("%.4f %.10f\n", e, mu(e));
    return out.status() == QTextStream::Ok;
}

double angleOf(double e, double d)
{
    const double s = 12398.424360387684 / e / (2 * d);
    return std::abs(s) > 1 ? -1 : std::asin(s) / 3.1415926535 * 180;
}

// Equal to the six significant digits a file holds.
bool sameInSixDigits(double a, double b, double floor = 1e-12)
{
    const double unit = std::abs(b) < floor ? floor : std::pow(10.0, std::floor(std::log10(std::abs(b))) - 5);
    return std::abs(a - b) <= unit;
}

// The (x, y, value) lines of a text map.
QMap<QPair<int, int>, double> readXYValues(const QString& name)
{
    QMap<QPair<int, int>, double> m;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return m;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList v = line.split(',');
        if (v.size() == 3)
            m[{v[0].toInt(), v[1].toInt()}] = v[2].toDouble();
    }
    return m;
}

} // namespace

class TestHeadlessAnalysis : public QObject {
    Q_OBJECT
private slots:
    void wholeAnalysis()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        QVERIFY(QDir(d).mkpath("stack"));
        for (double e : energies())
            QVERIFY(writeImage(QString("%1/stack/i1_%2.tif").arg(d, energyTag(e)), e, i1Pixel));
        for (double e : kI0E)
            QVERIFY(writeImage(QString("%1/i0_%2.tif").arg(d, energyTag(e)), e, i0Pixel));
        QVERIFY(writeReference(d + "/A.dat", muA));
        QVERIFY(writeReference(d + "/B.dat", muB));

        const QString script = QString(
            "set_band_w 0\n"
            "set_band_h 0\n"
            "load_I0_files NEW %1/i0_%2.tif %1/i0_%3.tif\n"
            "load_I1_files_of_pattern NEW %1/stack/ i1_*.tif\n"
            "calib_load_std %1/A.dat\n"
            "calib_exec\n"
            "calib_save_map %1/shift.emp\n"
            // The LCF compares the pixels with the references as measured.
            "calib_clear_map\n"
            "analyzer_select_analysis_mode 0\n"
            "analyzer_set_LCF_std 0 1 0 %1/A.dat 0\n"
            "analyzer_set_LCF_std 1 1 0 %1/B.dat 0\n"
            "analyzer_exec_LCF\n"
            "analyzer_select_image_type 0\n"
            "analyzer_select_image 1\n"
            "saveDataCfg_save_as_tiff\n"
            "saveDataCfg_tiff_fix_scale 1\n"
            "saveDataCfg_tiff_scale_min 0\n"
            "saveDataCfg_tiff_scale_max 1\n"
            "save_data %1/lcf.tif\n"
            "saveDataCfg_save_as_text\n"
            "saveDataCfg_text_as_csv\n"
            "saveDataCfg_text_as_xyz\n"
            "save_data %1/lcf.dat\n"
            "select_disp_image 3\n"
            "save_image %1/lcf.png\n"
            "analyzer_select_analysis_mode 2\n"
            "analyzer_target_elements Cu\n"
            "analyzer_elems_set_deVs 30\n"
            "analyzer_exec_elems\n"
            "analyzer_elems_select_show Cu-K\n"
            "analyzer_elems_select_disp_mode 0\n"
            "save_data %1/cu.dat\n"
            "analyzer_select_analysis_mode 1\n"
            "analyzer_set_ra_energy 9040\n"
            "analyzer_set_ra_factor 0.5\n"
            "analyzer_exec_ra\n"
            "analyzer_select_image 4\n"
            "save_data %1/ra.dat\n"
            "quit\n").arg(d, energyTag(kI0E[0]), energyTag(kI0E[1]));
        QFile f(d + "/analysis.bat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();

        QString err;
        runHeadless(KV_PROGRAM, d, "analysis.bat", &err);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!err.contains("Err"), qPrintable(err));

        checkShiftMap(d + "/shift.emp", d + "/A.dat");

        // Each pixel's normalised curve fitted by those of the references (straight-line
        // backgrounds, the calibration window's choice at start, and the rows' "0").
        XafsSpectrum readA, readB;
        QVERIFY(readA.load(d + "/A.dat"));
        QVERIFY(readB.load(d + "/B.dat"));
        const XafsSpectrum refA(readA, "A", false, 0), refB(readB, "B", false, 0);
        // The map of reference row 1 (B), coefficient kind, scaled 0 ... 1 to 0 ... 65535.
        TiffData tif;
        QVERIFY(tif.load(d + "/lcf-1.tif"));
        QCOMPARE(tif.width, W);
        QCOMPARE(tif.height, H);
        QVERIFY(QFile::exists(d + "/lcf-1--cBar.tif"));
        const auto lcf = readXYValues(d + "/lcf-1.dat");
        QCOMPARE(lcf.size(), W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const XafsSpectrum px(pixelSpectrum(x, y), "px", false, 0);
                double aa = 0, ab = 0, bb = 0, ta = 0, tb = 0;
                for (const SpectrumPoint& p : px.dnpb.points) {
                    const double va = refA.dnpb.valueAt(p.x), vb = refB.dnpb.valueAt(p.x);
                    aa += va * va;
                    ab += va * vb;
                    bb += vb * vb;
                    ta += va * p.y;
                    tb += vb * p.y;
                }
                const double b = (aa * tb - ab * ta) / (aa * bb - ab * ab);
                QVERIFY2(std::abs(b - (1 - fractionA(x))) < 0.05, qPrintable(QString("pixel %1,%2 fits as %3 B").arg(x).arg(y).arg(b)));
                const double v = lcf.value({x, y}, NAN);
                QVERIFY2(sameInSixDigits(v, b), qPrintable(QString("LCF at %1,%2: %3, not %4").arg(x).arg(y).arg(v).arg(b)));
                // A coefficient just below 0 is held at the scale's end.
                const double level = std::clamp(b * 65535, 0.0, 65535.0);
                QVERIFY2(std::abs(tif.pixel(x, y) - level) <= 1,
                         qPrintable(QString("TIFF at %1,%2: %3, not %4").arg(x).arg(y).arg(tif.pixel(x, y)).arg(level)));
            }
        // The view shows that map: B's share falls from left to right.
        const QImage view(d + "/lcf.png");
        QCOMPARE(view.size(), QSize(W, H));
        QVERIFY(QFile::exists(d + "/lcf-cBar.png"));
        for (int y = 0; y < H; ++y)
            QVERIFY2(qGray(view.pixel(0, y)) != qGray(view.pixel(W - 1, y)), "the view shows no map");

        // The Cu K edge jump: the absorption 30 eV above the table's edge energy less
        // that 30 eV below, read from each pixel's spectrum.
        readVictoreen();
        const double eCu = 1000 * edgeEnergyOf(29, "K");
        QVERIFY(std::abs(eCu - 8978.9) < 0.05);
        const QStringList cuFiles = QDir(d).entryList({"cu-*.dat"});
        QCOMPARE(cuFiles.size(), 1);
        const auto cu = readXYValues(d + "/" + cuFiles[0]);
        QCOMPARE(cu.size(), W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Spectrum s = pixelSpectrum(x, y);
                const double jump = s.valueAt(eCu + 30) - s.valueAt(eCu - 30);
                QVERIFY(jump > 0.8 * thickness(y));
                QVERIFY2(sameInSixDigits(cu.value({x, y}, NAN), jump),
                         qPrintable(QString("Cu jump at %1,%2: %3, not %4").arg(x).arg(y).arg(cu.value({x, y})).arg(jump)));
            }

        // Residual absorption: the edge jump at 9040 eV between each pixel's backgrounds.
        const auto ra = readXYValues(d + "/ra-0.dat");
        QCOMPARE(ra.size(), W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const XafsSpectrum px(pixelSpectrum(x, y), "px", false, 0);
                const double a = px.post.valueAt(9040) - px.pre.valueAt(9040);
                QVERIFY2(sameInSixDigits(ra.value({x, y}, NAN), a),
                         qPrintable(QString("RA jump at %1,%2: %3, not %4").arg(x).arg(y).arg(ra.value({x, y})).arg(a)));
            }
    }

private:
    // Each pixel's shift is its edge position less the standard's, stored as the angle
    // difference of the monochromator's default crystal.
    void checkShiftMap(const QString& emp, const QString& standard)
    {
        XafsSpectrum std;
        QVERIFY(std.load(standard));
        const XafsSpectrum stdA(std, "std", true, 0);
        QFile f(emp);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList parts = QString::fromUtf8(f.readAll()).split("##-----------------\n");
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts[0].contains(QString("Std Edge Energy [eV]    : %1\n").arg(stdA.E0)));
        QVERIFY(parts[0].contains(QString("Width [pix]             : %1\n").arg(W)));
        QVERIFY(parts[0].contains(QString("Height [pix]            : %1\n").arg(H)));
        const double spacing = parts[0].section("Spacing [nm]            : ", 1).section('\n', 0, 0).toDouble();
        QVERIFY(std::abs(spacing - kSpacing) < 1e-5);
        const QStringList rows = parts[1].split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), H);
        int shifted = 0;
        for (int y = 0; y < H; ++y) {
            const QStringList v = rows[y].split(' ', Qt::SkipEmptyParts);
            QCOMPARE(v.size(), W);
            for (int x = 0; x < W; ++x) {
                const XafsSpectrum px(pixelSpectrum(x, y), "px", true, 0);
                const double dE = px.E0 - stdA.E0;
                const double expected = angleOf(stdA.E0 - dE, kSpacing) - angleOf(stdA.E0, kSpacing);
                QVERIFY2(sameInSixDigits(v[x].toDouble(), expected, 1e-9),
                         qPrintable(QString("shift at %1,%2: %3, not %4").arg(x).arg(y).arg(v[x]).arg(expected)));
                shifted += dE != 0;
            }
        }
        // The edges of the pixels rich in B lie higher.
        QVERIFY(shifted > 0);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessAnalysis)
#include "tst_HeadlessAnalysis.moc"
