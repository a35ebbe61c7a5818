#include "widgets/XafsView.h"

#include "core/Globals.h"
#include "tests/widgets/ShownPixels.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

// The plot area is made 600 x 400, so the plot inside the margins runs over pixels
// 60..570 in x and 360 (bottom) .. 20 (top) in y. Spectra from 8900 to 9410 eV then map
// one eV to one pixel: energy E lies at pixel column 60 + E - 8900.
namespace {

constexpr int kPlotW = 600, kPlotH = 400;
constexpr int kLeft = 60, kRight = 570, kBottom = 360, kTop = 20;

int columnOf(double e)
{
    return int(kLeft + e - 8900);
}

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kTargetFit = qRgb(0, 192, 220);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kStdFit = qRgb(220, 192, 0);
const QRgb kGreenMarker = qRgb(0, 224, 0);
const QRgb kRaw = qRgb(192, 0, 0);
const QRgb kFourier = qRgb(0, 192, 0);

// A spectrum with given energies and values, its normalised curve and fit curves set
// by hand (so the pixels they land on are known): dnpb = (y - 1) / 2, pre = 1, post = 3.
XafsSpectrum spectrum(const QVector<double>& e, const QVector<double>& y, double shift = 0)
{
    XafsSpectrum s;
    s.shiftOn = shift != 0;
    s.shift = shift;
    for (int i = 0; i < e.size(); ++i) {
        s.addPoint(e[i], y[i]);
        s.dnpb.addPoint(e[i] - shift, (y[i] - 1) / 2);
        s.pre.addPoint(e[i] - shift, 1);
        s.post.addPoint(e[i] - shift, 3);
    }
    return s;
}

// 52 points every 10 eV from 8900 to 9410, rising from 1 to 3.
XafsSpectrum ramp(double shift = 0)
{
    QVector<double> e, y;
    for (int i = 0; i <= 51; ++i) {
        e << 8900 + 10 * i;
        y << 1 + 2.0 * i / 51;
    }
    return spectrum(e, y, shift);
}

struct View {
    XafsView v;
    View()
    {
        v.Xafs->setFixedSize(kPlotW, kPlotH);
        v.show();
    }
    QImage grab() { return v.Xafs->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton b = Qt::NoButton,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QMouseEvent e(type, pos, type == QEvent::MouseMove ? Qt::NoButton : b, held, mods);
        QApplication::sendEvent(v.Xafs, &e);
    }
    void moveTo(QPoint pos) { send(QEvent::MouseMove, pos); }
    void wheel(int delta)
    {
        const QPoint pos = v.xafsMouse->curPos;
        QWheelEvent e(pos, v.Xafs->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v.Xafs, &e);
    }
};

int count(const QImage& img, QRgb c, const QRect& area)
{
    int n = 0;
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

// Plot rows of a column, inside the plot area.
QRect column(int x)
{
    return QRect(x, kTop + 1, 1, kBottom - kTop - 1);
}

QRect plotArea()
{
    return QRect(QPoint(kLeft, kTop), QPoint(kRight, kBottom));
}

// The widget's outermost rows and columns: where a vertex pulled to the edge would land.
int onBorder(const QImage& img, QRgb c)
{
    return count(img, c, QRect(0, 0, img.width(), 1)) + count(img, c, QRect(0, img.height() - 1, img.width(), 1))
         + count(img, c, QRect(0, 0, 1, img.height())) + count(img, c, QRect(img.width() - 1, 0, 1, img.height()));
}

// Pixels outside the plot frame (the frame's two-pixel line included in the frame) in
// a colour of a curve, fit or marker: the frame, grid and labels are grey.
int strayOutsidePlot(const QImage& img)
{
    const QRect inside = plotArea().adjusted(-1, -1, 1, 1);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (inside.contains(x, y))
                continue;
            const QRgb c = img.pixel(x, y);
            const bool grey = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 160;
            n += !grey;
        }
    return n;
}

// The darkness of a label's text: how far its pixels lie below the label's background
// (its most common grey).
qint64 inkOf(const QImage& img)
{
    QVector<int> histogram(256);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++histogram[qGray(img.pixel(x, y))];
    const int background = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    qint64 ink = 0;
    for (int g = 0; g < background; ++g)
        ink += qint64(histogram[g]) * (background - g);
    return ink;
}

QStringList lines(const QString& fname)
{
    QFile f(fname);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestXafsView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }

    void form()
    {
        dataRoot = QDir::tempPath();
        XafsView v;
        QCOMPARE(v.windowTitle(), QString("XAFS"));
        QVERIFY(v.Normalized->isChecked());
        QVERIFY(v.ECorrect->isChecked());
        QVERIFY(!v.ShowRaw->isChecked());
        QVERIFY(!v.ShowFFT->isChecked());
        QCOMPARE(v.Position->text(), QString("0"));
        QVERIFY(v.XVal->isReadOnly() && v.YVal->isReadOnly());
        QCOMPARE(v.ResetXScale->toolTip(), QString("Reset X Axis Scale"));
        QVERIFY(!v.Xafs->zoomEnabled && !v.Xafs->panEnabled);
        QCOMPARE(v.xafsMouse, &v.Xafs->mouse);
        QCOMPARE(v.allSpectra, (QVector<XafsSpectrum*>{&v.target, &v.stdSpectrum}));
        QCOMPARE(v.markerEnergy, -1.0);
        QVERIFY(v.autoXRange && !v.elemMarkers);
        QCOMPARE(v.fileDialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(v.fileDialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(v.fileDialog->nameFilters(), QStringList({"Data File (*.dat)", "Any Files (* *.*)"}));
        QCOMPARE(v.fileDialog->directory().absolutePath(), QDir(dataRoot).absolutePath());
        for (const char* name : {"Xafs", "Position", "XVal", "YVal", "Normalized", "ECorrect",
                                 "ShowRaw", "ShowFFT", "Save", "ResetXScale", "ExtMsg"})
            QVERIFY2(v.findChild<QWidget*>(name), name);
        v.setNormalize(false);
        v.setEnergyCorrection(false);
        QVERIFY(!v.Normalized->isChecked() && !v.ECorrect->isChecked());
    }

    // A new target sets both ranges; the wheel zooms about the mouse and the reset
    // brings the full range back.
    void xRangeZoomAndReset()
    {
        View w;
        QVector<double> e, y;
        for (int i = 0; i <= 50; ++i) {
            e << 8900 + 10 * i;
            y << i;
        }
        QSignalSpy updated(&w.v, &XafsView::updated);
        w.v.setXafsSpectrum(spectrum(e, y));
        QCOMPARE(w.v.dispXMin, 8900.0);
        QCOMPARE(w.v.dispXMax, 9400.0);
        QCOMPARE(w.v.fullXMin, 8900.0);
        QCOMPARE(w.v.fullXMax, 9400.0);
        w.v.autoXRange = false;
        // 500 eV over 510 pixels: 9000 eV at pixel 60 + 102.
        w.moveTo(QPoint(162, 200));
        QCOMPARE(w.v.XVal->text(), QString("9000.0"));
        w.wheel(-120); // toward the user: wider
        QCOMPARE(w.v.dispXMin, 8890.0);
        QCOMPARE(w.v.dispXMax, 9440.0);
        QCOMPARE(w.v.XVal->text(), QString("9000"));
        w.v.setXafsSpectrum(spectrum(e, y)); // the user's range stays
        QCOMPARE(w.v.dispXMax, 9440.0);
        QTest::mouseClick(w.v.ResetXScale, Qt::LeftButton);
        QCOMPARE(w.v.dispXMin, 8900.0);
        QCOMPARE(w.v.dispXMax, 9400.0);
        QCOMPARE(updated.count(), 4);
    }

    // Position is the index of the point nearest to the energy under the mouse, among
    // the energies the target is drawn at (its shift and, while shown, its correction).
    void positionFollowsDrawnEnergy_data()
    {
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("dE");
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<int>("pixel");
        QTest::addColumn<int>("index");
        // Points 1 and 2 at 8910 and 8920: the midpoint 8915 is pixel 75.
        QTest::newRow("at the midpoint: higher") << 0.0 << 0.0 << true << 75 << 2;
        QTest::newRow("just below: lower") << 0.0 << 0.0 << true << 74 << 1;
        QTest::newRow("shifted") << 3.0 << 0.0 << true << 75 << 2;
        QTest::newRow("shifted, below") << 3.0 << 0.0 << true << 74 << 1;
        QTest::newRow("corrected by 4 eV") << 0.0 << 4.0 << true << 71 << 2;
        QTest::newRow("corrected, below") << 0.0 << 4.0 << true << 70 << 1;
        QTest::newRow("correction not shown") << 0.0 << 4.0 << false << 75 << 2;
        QTest::newRow("correction not shown, below") << 0.0 << 4.0 << false << 74 << 1;
        QTest::newRow("left of all") << 0.0 << 0.0 << true << 10 << 0;
        QTest::newRow("right of all") << 0.0 << 0.0 << true << 590 << 51;
    }
    void positionFollowsDrawnEnergy()
    {
        QFETCH(double, shift);
        QFETCH(double, dE);
        QFETCH(bool, corrected);
        QFETCH(int, pixel);
        QFETCH(int, index);
        View w;
        XafsSpectrum s = ramp(shift);
        s.dE = dE;
        w.v.setXafsSpectrum(s);
        w.v.ECorrect->setChecked(corrected);
        w.moveTo(QPoint(pixel, 200));
        QCOMPARE(w.v.Position->text(), QString::number(index));
        // The readout is the plot's own data x: 8900 - shift at pixel 60.
        QCOMPARE(w.v.XVal->text(), QString::number(8900 - shift + pixel - kLeft, 'f', 1));
    }

    void emptyWindowIgnoresTheMouse()
    {
        View w;
        w.moveTo(QPoint(100, 100));
        w.wheel(120);
        QCOMPARE(w.v.XVal->text(), QString("0"));
        QCOMPARE(w.v.YVal->text(), QString("0"));
        QCOMPARE(w.v.Position->text(), QString("0"));
        QCOMPARE(w.v.dispXMin, 0.0);
        QCOMPARE(w.v.dispXMax, 1.0);
    }

    void dragPansOnlyWithPlainLeft_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("moved");
        QTest::newRow("plain") << int(Qt::NoModifier) << -10.0;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 0.0;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 0.0;
    }
    void dragPansOnlyWithPlainLeft()
    {
        QFETCH(int, modifiers);
        QFETCH(double, moved);
        View w;
        w.v.setXafsSpectrum(ramp());
        const auto mods = Qt::KeyboardModifiers(modifiers);
        w.moveTo(QPoint(200, 200));
        w.send(QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton, mods);
        QMouseEvent drag(QEvent::MouseMove, QPoint(210, 200), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(w.v.Xafs, &drag);
        w.send(QEvent::MouseButtonRelease, QPoint(210, 200), Qt::LeftButton, mods);
        // One eV per pixel: the curve follows the mouse 10 eV to the right.
        QCOMPARE(w.v.dispXMin, 8900 + moved);
        QCOMPARE(w.v.dispXMax, 9410 + moved);
    }

    void edgeDifferenceToTheStandard()
    {
        XafsView v;
        XafsSpectrum s = ramp();
        s.E0 = 8990;
        QCOMPARE(v.setXafsSpectrum(s), 0.0); // no standard yet
        v.stdSpectrum = ramp();
        v.stdSpectrum.E0 = 8979;
        QCOMPARE(v.setXafsSpectrum(s), 11.0);
    }

    // The target, the standard and every further spectrum (used or not) are written as
    // spectrum files beside the chosen name; the target with its energy correction.
    void saveWritesTaggedSpectrumFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("with suffix") << "cu.dat" << "cu";
        QTest::newRow("without suffix") << "spec" << "spec";
    }
    void saveWritesTaggedSpectrumFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QTemporaryDir dir;
        XafsView v;
        XafsSpectrum t = spectrum({8950, 9050}, {1.5, 2.5});
        t.E0 = 8980;
        t.dMut = 0.5;
        t.pre.a = 1;
        t.pre.b = 2;
        t.pre.c3 = 3;
        t.pre.c4 = 4;
        t.post.a = 5;
        t.post.b = 6;
        t.post.c3 = 7;
        t.post.c4 = 8;
        t.dE = 2;
        v.setXafsSpectrum(t);
        v.stdSpectrum = spectrum({8900}, {2});
        v.stdSpectrum.dE = 5; // the standard is written without correction
        XafsSpectrum o0 = spectrum({9000}, {3}), o1 = spectrum({9100}, {5});
        o1.use = false;
        v.others << &o0 << &o1;

        v.saveData(dir.filePath(name));
        QStringList written = QDir(dir.path()).entryList(QDir::Files);
        written.sort();
        QStringList expected{base + "-T.dat", base + "-std.dat", base + "-other0.dat", base + "-other1.dat"};
        expected.sort();
        QCOMPARE(written, expected);
        QCOMPARE(lines(dir.filePath(base + "-T.dat")),
                 QStringList({"###Kelvadrome::XafsSpectrum", "# midx    : 8980", "# dMut    : 0.5",
                              "# pre   vic : 1 2 3 4", "# poste vic : 5 6 7 8", "#",
                              "# x  double-normalized-pre-base y pre post",
                              "8948\t0.25\t1.5\t1\t3", "9048\t0.75\t2.5\t1\t3"}));
        QCOMPARE(lines(dir.filePath(base + "-std.dat")).mid(7), QStringList({"8900\t0.5\t2\t1\t3"}));
        QCOMPARE(lines(dir.filePath(base + "-other0.dat")).mid(7), QStringList({"9000\t1\t3\t1\t3"}));
        QCOMPARE(lines(dir.filePath(base + "-other1.dat")).mid(7), QStringList({"9100\t2\t5\t1\t3"}));
    }

    void saveButtonAndDialog()
    {
        QTemporaryDir dir;
        View w;
        w.v.setXafsSpectrum(ramp());
        QTest::mouseClick(w.v.Save, Qt::LeftButton);
        QVERIFY(w.v.fileDialog->isVisible());
        w.v.fileDialog->setDirectory(dir.path());
        w.v.fileDialog->selectFile(dir.filePath("fe.dat"));
        QVERIFY(QMetaObject::invokeMethod(w.v.fileDialog.get(), "accept"));
        QVERIFY(QFile::exists(dir.filePath("fe-T.dat")));
        QCOMPARE(lines(dir.filePath("fe-T.dat")).size(), 7 + 52);
    }

    void emptyNameSavesNothing()
    {
        QTemporaryDir dir;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        XafsView v;
        v.setXafsSpectrum(ramp());
        QTest::ignoreMessage(QtDebugMsg, "Spectra not saved: no file name given");
        v.saveData("");
        QDir::setCurrent(cwd);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        XafsView v;
        const QString name = dir.filePath("missing/fe.dat");
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Cannot write spectrum file " + dir.filePath("missing/fe-T.dat")));
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Cannot write spectrum file " + dir.filePath("missing/fe-std.dat")));
        v.saveData(name);
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    }

    // Absorption view: a gap wider than 50 eV breaks the target and its fits; each
    // spectrum fills the plot height with its own range.
    void absorptionView()
    {
        View w;
        w.v.Normalized->setChecked(false);
        w.v.ECorrect->setChecked(false);
        w.v.autoXRange = false;
        w.v.dispXMin = 8900;
        w.v.dispXMax = 9410;
        XafsSpectrum t = spectrum({8950, 8960, 9020, 9030}, {1.2, 1.6, 2.2, 2.5});
        t.pre.points = {{8950, 1.3}, {8960, 1.3}, {9020, 1.3}, {9030, 1.3}};
        t.post.points = {{8950, 2.4}, {8960, 2.4}, {9020, 2.4}, {9030, 2.4}};
        t.E0 = 9330;
        w.v.setXafsSpectrum(t);
        XafsSpectrum s = spectrum({9110, 9190}, {0.1, 0.4});
        s.pre.points = {{9110, 0.2}, {9190, 0.2}};
        s.post.points = {{9110, 0.3}, {9190, 0.3}};
        w.v.stdSpectrum = s;
        const QImage img = w.grab();

        QVERIFY(count(img, kBlack, column(columnOf(8955))) > 0);
        QVERIFY(count(img, kBlack, column(columnOf(9025))) > 0);
        QCOMPARE(count(img, kBlack, column(columnOf(8990))), 0); // the gap
        QVERIFY(count(img, kTargetFit, QRect(columnOf(8950), 0, 11, kPlotH)) > 0);
        QCOMPARE(count(img, kTargetFit, column(columnOf(8990))), 0);
        // The standard's 0.1..0.4 spans the whole plot height, as the target's 1.2..2.5.
        QVERIFY(count(img, kRed, QRect(columnOf(9110), kBottom - 2, 3, 3)) > 0);
        QVERIFY(count(img, kRed, QRect(columnOf(9188), kTop - 1, 3, 3)) > 0);
        QVERIFY(count(img, kStdFit, QRect(columnOf(9120), 0, 60, kPlotH)) > 0);
        // The edge position in red, two pixels wide, across the plot (the grid over it).
        QVERIFY(count(img, kRed, QRect(columnOf(9330) - 1, kTop + 1, 3, kBottom - kTop - 1)) > 600);
        QCOMPARE(onBorder(img, kBlack), 0);
        QCOMPARE(w.v.ExtMsg->text(),
                 QString("dMut = 0, Edge 9330 [eV], preVic 0 0 0 0 postVic 0 0 0 0"));
    }

    // With the correction shown, the target and its fits move by dE; the standard stays.
    void energyCorrectionMovesOnlyTheTarget_data()
    {
        QTest::addColumn<bool>("normalized");
        QTest::newRow("absorption") << false;
        QTest::newRow("normalised") << true;
    }
    void energyCorrectionMovesOnlyTheTarget()
    {
        QFETCH(bool, normalized);
        View w;
        w.v.Normalized->setChecked(normalized);
        XafsSpectrum t = ramp();
        t.dE = 20;
        w.v.setXafsSpectrum(t);
        w.v.stdSpectrum = spectrum({9100, 9200}, {1, 3});
        auto topmost = [](const QImage& img, QRgb c, int x) {
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) == c)
                    return y;
            return -1;
        };
        w.v.ECorrect->setChecked(false);
        const QImage plain = w.grab();
        w.v.ECorrect->setChecked(true);
        const QImage corrected = w.grab();
        // The corrected target is the plain one 20 pixels further left.
        for (int x : {230, 300, 420}) {
            const int moved = topmost(corrected, kBlack, x), there = topmost(plain, kBlack, x + 20);
            QVERIFY2(moved > 0 && qAbs(moved - there) <= 2, qPrintable(QString("%1 %2").arg(moved).arg(there)));
        }
        const QRect standard(columnOf(9090), 0, 120, kPlotH);
        QVERIFY(count(plain, kRed, standard) > 0);
        QCOMPARE(count(corrected, kRed, standard), count(plain, kRed, standard));
        QCOMPARE(topmost(corrected, kRed, columnOf(9150)), topmost(plain, kRed, columnOf(9150)));
    }

    // Entries of others are drawn in their pens while their use flag is set.
    void otherSpectra_data()
    {
        QTest::addColumn<bool>("normalized");
        QTest::newRow("absorption") << false;
        QTest::newRow("normalised") << true;
    }
    void otherSpectra()
    {
        QFETCH(bool, normalized);
        View w;
        w.v.Normalized->setChecked(normalized);
        w.v.setXafsSpectrum(ramp());
        XafsSpectrum lcf = spectrum({8950, 9050}, {1, 3});
        XafsSpectrum ref1 = spectrum({9100, 9200}, {1, 3});
        XafsSpectrum ref2 = spectrum({9250, 9350}, {1, 3});
        ref2.use = false;
        w.v.others << &lcf << &ref1 << &ref2;
        w.v.otherPens << QPen(QColor(255, 128, 192), 2);
        const QImage img = w.grab();
        QVERIFY(count(img, qRgb(255, 128, 192), column(columnOf(9010))) > 0);
        QVERIFY(count(img, paletteColor(1).rgb(), column(columnOf(9160))) > 0);
        QCOMPARE(count(img, paletteColor(2).rgb(), plotArea()), 0);
    }

    void imageEnergyMarker_data()
    {
        QTest::addColumn<double>("energy");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << -1.0 << false;
        QTest::newRow("9050 eV") << 9050.0 << true;
    }
    void imageEnergyMarker()
    {
        QFETCH(double, energy);
        QFETCH(bool, shown);
        View w;
        w.v.setXafsSpectrum(ramp());
        w.v.markerEnergy = energy;
        const QImage img = w.grab();
        const int all = count(img, kGreenMarker, QRect(0, 0, kPlotW, kPlotH));
        QCOMPARE(all > 0, shown);
        if (shown) { // one line across the plot, the grid drawn over it
            QCOMPARE(count(img, kGreenMarker, QRect(columnOf(9050), 0, 1, kPlotH)), all);
            QVERIFY(all > kBottom - kTop - 20);
        }
    }

    // Normalised view: every curve in the target's normalised range; values that are
    // not finite break the line and pull nothing to the widget's edge.
    void normalisedViewWithNonFiniteValues()
    {
        View w;
        XafsSpectrum t = ramp();
        const double inf = std::numeric_limits<double>::infinity();
        t.dnpb.points[10].y = inf;
        t.dnpb.points[11].y = std::numeric_limits<double>::quiet_NaN();
        t.dnpb.points[30].y = -inf;
        t.dnpb.min.y = -inf;
        t.dnpb.max.y = inf;
        w.v.setXafsSpectrum(t);
        const QImage img = w.grab();
        // Drawn over the finite values' range 0..1: bottom left to top right.
        QVERIFY(count(img, kBlack, QRect(kLeft, kBottom - 3, 4, 5)) > 0);
        QVERIFY(count(img, kBlack, QRect(kRight - 3, kTop - 2, 4, 5)) > 0);
        QCOMPARE(count(img, kBlack, column(columnOf(9005))), 0); // broken from 9000 to 9030
        QCOMPARE(count(img, kBlack, column(columnOf(9195))), 0); // and from 9190 to 9210
        QVERIFY(count(img, kBlack, column(columnOf(9155))) > 0);
        QCOMPARE(onBorder(img, kBlack), 0);
        // A spectrum of one point whose normalised value is not a number draws no line.
        w.v.setXafsSpectrum(spectrum({9000}, {std::numeric_limits<double>::quiet_NaN()}));
        const QImage one = w.grab();
        QCOMPARE(count(one, kBlack, QRect(0, 0, kPlotW, kPlotH)), 0);
    }

    void rawSums_data()
    {
        QTest::addColumn<QVector<double>>("sums");
        QTest::addColumn<int>("lowRow");  // row of the first sum, -1 for none drawn
        QTest::addColumn<int>("highRow"); // row of the last sum
        QTest::newRow("rising") << QVector<double>({1, 2, 3, 4, 5}) << kBottom << kTop;
        // A flat line or a single image stays inside the plot, level in the middle.
        QTest::newRow("constant") << QVector<double>(20, 7.0) << 190 << 190;
        QTest::newRow("one image") << QVector<double>({7}) << 190 << 190;
        QTest::newRow("empty") << QVector<double>() << -1 << -1;
    }
    void rawSums()
    {
        QFETCH(QVector<double>, sums);
        QFETCH(int, lowRow);
        QFETCH(int, highRow);
        View w;
        w.v.setXafsSpectrum(ramp());
        w.v.ShowRaw->setChecked(true);
        Spectrum raw;
        for (int i = 0; i < sums.size(); ++i)
            raw.addPoint(8900 + 10 * i, sums[i]);
        w.v.setRawSpectrum(raw);
        const QImage img = w.grab();
        QCOMPARE(count(img, kBlack, QRect(0, 0, kPlotW, kPlotH)), 0); // no target here
        QCOMPARE(onBorder(img, kRaw), 0);
        if (lowRow < 0) {
            QCOMPARE(count(img, kRaw, QRect(0, 0, kPlotW, kPlotH)), 0);
            return;
        }
        // Point j against its sum: the first point at the left end of the plot.
        QVERIFY(count(img, kRaw, QRect(kLeft, lowRow - 1, 2, 3)) > 0);
        if (sums.size() > 1) {
            const int lastX = kLeft + (sums.size() - 1) * (kRight - kLeft) / sums.size();
            QVERIFY(count(img, kRaw, QRect(lastX - 1, highRow - 1, 3, 3)) > 0);
        }
    }

    // The Fourier magnitude of the raw sums: a tenth of the frequencies against their
    // magnitude, the constant term left out of the range.
    void fourierView()
    {
        View w;
        w.v.setXafsSpectrum(ramp());
        w.v.ShowRaw->setChecked(true);
        w.v.ShowFFT->setChecked(true);
        Spectrum raw;
        for (int i = 0; i < 200; ++i)
            raw.addPoint(i, 100 + std::cos(2 * M_PI * 5 * i / 200.0)); // frequency 5 of 20 drawn
        w.v.setRawSpectrum(raw);
        const QImage img = w.grab();
        // The peak at k = 5 reaches the top of the plot; k = 0 (the mean, 20000) is
        // off scale upwards and frequencies away from 5 lie at the bottom.
        const int peakX = kLeft + 5 * (kRight - kLeft) / 20;
        QVERIFY(count(img, kFourier, QRect(peakX - 1, kTop - 1, 3, 3)) > 0);
        const int quietX = kLeft + 12 * (kRight - kLeft) / 20;
        QVERIFY(count(img, kFourier, QRect(quietX - 1, kBottom - 2, 3, 4)) > 0);
        QCOMPARE(w.v.fft.n, 200);
    }

    void fourierOfFewSums_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("25 sums: two magnitudes on the starting range") << 25 << true;
        QTest::newRow("10 sums: one magnitude") << 10 << true;
        QTest::newRow("9 sums: nothing") << 9 << false;
        QTest::newRow("none") << 0 << false;
    }
    void fourierOfFewSums()
    {
        QFETCH(int, n);
        QFETCH(bool, drawn);
        View w;
        w.v.ShowRaw->setChecked(true);
        w.v.ShowFFT->setChecked(true);
        Spectrum big;
        for (int i = 0; i < 40; ++i)
            big.addPoint(i, i % 3);
        w.v.setRawSpectrum(big);
        w.grab();
        Spectrum raw;
        for (int i = 0; i < n; ++i)
            raw.addPoint(i, 1 + i % 2);
        w.v.setRawSpectrum(raw); // a shorter spectrum after a longer one
        const QImage img = w.grab();
        const int green = count(img, kFourier, QRect(0, 0, kPlotW, kPlotH));
        QCOMPARE(green > 0, drawn);
        QCOMPARE(onBorder(img, kFourier), 0);
        if (n >= 10)
            QCOMPARE(w.v.fft.n, n);
        if (n == 25) // the starting range puts both magnitudes along the top of the plot
            QVERIFY(count(img, kFourier, QRect(kLeft, kTop - 1, (kRight - kLeft) / 2, 3)) > 100);
    }

    // After a zoom or a pan, and in the Fourier view, curves, fits and markers end at
    // the plot frame.
    void curvesStayInsideThePlot_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("normalised, zoomed in") << "normalised";
        QTest::newRow("absorption with standard, panned") << "absorption";
        QTest::newRow("Fourier magnitude") << "fft";
        QTest::newRow("raw sums, zoomed in beforehand") << "raw";
    }
    void curvesStayInsideThePlot()
    {
        QFETCH(QString, view);
        View w;
        XafsSpectrum t = ramp();
        t.E0 = 8905;
        w.v.setXafsSpectrum(t);
        w.v.autoXRange = false;
        // Half the spectrum, the edge line and the image marker lie outside this range.
        w.v.dispXMin = 9150;
        w.v.dispXMax = 9300;
        w.v.markerEnergy = 9380;
        if (view == "absorption") {
            w.v.Normalized->setChecked(false);
            w.v.stdSpectrum = ramp();
            w.v.dispXMin = 8700; // panned to the left of the spectrum's start
            w.v.dispXMax = 9000;
        }
        Spectrum raw;
        for (int i = 0; i < 200; ++i)
            raw.addPoint(i, 100 + std::cos(2 * M_PI * 5 * i / 200.0));
        w.v.setRawSpectrum(raw);
        w.v.ShowRaw->setChecked(view == "fft" || view == "raw");
        w.v.ShowFFT->setChecked(view == "fft");
        const QImage img = w.grab();
        QCOMPARE(strayOutsidePlot(img), 0);
        const QRgb drawn = view == "fft" ? kFourier : view == "raw" ? kRaw : kBlack;
        QVERIFY(count(img, drawn, plotArea()) > 0);
    }

    // Painted clipped to the plot widget, whole or one rectangle of a partial repaint at
    // a time, with its labels' kept measures, the plot shows exactly the pixels of the
    // unclipped paint that measures every label: in every view,
    // with the standard, further spectra and markers, zoomed so that curves cross the
    // frame, after the target was replaced and after a resize.
    void clippedPaintGivesTheSamePixels_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("absorption with standard and others") << "absorption";
        QTest::newRow("normalised, zoomed in") << "zoomed";
        QTest::newRow("target replaced") << "replaced";
        QTest::newRow("resized") << "resized";
        QTest::newRow("raw sums") << "raw";
        QTest::newRow("Fourier magnitude") << "fft";
    }
    void clippedPaintGivesTheSamePixels()
    {
        QFETCH(QString, view);
        View w;
        XafsSpectrum t = ramp();
        t.E0 = 9105;
        w.v.setXafsSpectrum(t);
        w.v.autoXRange = false;
        w.v.markerEnergy = 9230;
        w.v.stdSpectrum = spectrum({8950, 9050, 9150, 9250}, {0.1, 0.4, 0.2, 0.3});
        XafsSpectrum lcf = spectrum({8950, 9050, 9300}, {1, 3, 2});
        w.v.others << &lcf;
        w.v.otherPens << QPen(QColor(255, 128, 192), 2);
        w.v.Normalized->setChecked(view != "absorption");
        if (view == "zoomed") {
            w.v.dispXMin = 9013.7;
            w.v.dispXMax = 9188.2;
        }
        if (view == "replaced") {
            QVector<double> e, y;
            for (int i = 0; i < 40; ++i) {
                e << 8920 + 12 * i + (i > 20 ? 70 : 0); // a gap that breaks the line
                y << 1 + std::sin(i / 5.0);
            }
            w.v.setXafsSpectrum(spectrum(e, y, 3.5));
        }
        if (view == "resized")
            w.v.Xafs->setFixedSize(431, 287);
        Spectrum raw;
        for (int i = 0; i < 120; ++i)
            raw.addPoint(i, 100 + 5 * std::cos(2 * M_PI * 7 * i / 120.0) + i % 3);
        w.v.setRawSpectrum(raw);
        w.v.ShowRaw->setChecked(view == "raw" || view == "fft");
        w.v.ShowFFT->setChecked(view == "fft");
        QVERIFY(QTest::qWaitForWindowExposed(&w.v));

        auto shot = [&](bool clipped) {
            w.v.Xafs->clipToWidget = w.v.drawText.keepMeasures = clipped;
            return w.grab();
        };
        const QImage plain = shot(false);
        QCOMPARE(shot(true), plain);

        // What the window holds after repainting a grid of bands and strips of the plot,
        // each cut through the frame, the grid, the curves and the labels, over another
        // picture: within them it is the plain paint's.
        const QSize size = w.v.Xafs->size();
        QRegion parts;
        for (int i = 0; i < 5; ++i)
            parts += QRect(0, i * size.height() / 5 + 7, size.width(), 31);
        for (int i = 0; i < 4; ++i)
            parts += QRect(i * size.width() / 4 + 13, 0, 43, size.height());
        auto within = [&](QImage img) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (!parts.contains(QPoint(x, y)))
                        img.setPixel(x, y, 0);
            return img;
        };
        w.v.Xafs->clipToWidget = false;
        w.v.Xafs->repaint();
        const QImage whole = within(shownPixels(w.v.Xafs));
        const XafsSpectrum shown = w.v.target;
        const Spectrum sums = w.v.rawSpectrum;
        w.v.setXafsSpectrum(ramp(40));
        w.v.setRawSpectrum(Spectrum());
        w.v.Xafs->repaint();
        QVERIFY(within(shownPixels(w.v.Xafs)) != whole);
        // Set back without the whole repaint the setters would ask for.
        w.v.Xafs->clipToWidget = true;
        w.v.target = shown;
        w.v.rawSpectrum = sums;
        w.v.Xafs->repaint(parts);
        QCOMPARE(within(shownPixels(w.v.Xafs)), whole);
    }

    // The wheel and the drag in the raw views leave the energy range as it was, so the
    // energy views show the spectrum again when they come back.
    void rawViewsLeaveTheEnergyRange_data()
    {
        QTest::addColumn<bool>("fft");
        QTest::newRow("raw sums") << false;
        QTest::newRow("Fourier magnitude") << true;
    }
    void rawViewsLeaveTheEnergyRange()
    {
        QFETCH(bool, fft);
        View w;
        w.v.setXafsSpectrum(ramp());
        w.v.autoXRange = false;
        Spectrum raw;
        for (int i = 0; i < 52; ++i)
            raw.addPoint(8900 + 10 * i, 100 + i);
        w.v.setRawSpectrum(raw);
        w.v.ShowRaw->setChecked(true);
        w.v.ShowFFT->setChecked(fft);
        w.moveTo(QPoint(300, 200));
        w.grab(); // the last paint maps point numbers (or frequencies) across the plot
        w.wheel(-120);
        w.grab();
        w.wheel(120);
        w.send(QEvent::MouseButtonPress, QPoint(300, 200), Qt::LeftButton);
        w.send(QEvent::MouseMove, QPoint(200, 200), Qt::LeftButton);
        w.send(QEvent::MouseButtonRelease, QPoint(200, 200), Qt::LeftButton);
        QCOMPARE(w.v.dispXMin, 8900.0);
        QCOMPARE(w.v.dispXMax, 9410.0);
        w.v.ShowRaw->setChecked(false);
        QVERIFY(count(w.grab(), kBlack, plotArea()) > 300);
    }

    // At the window's own size the information line shows all of its text.
    void informationLineIsWhole()
    {
        XafsView v;
        XafsSpectrum t = ramp();
        t.E0 = 8979.12345;
        t.dMut = 0.912345678;
        t.pre.a = -1.23456789e-05;
        t.pre.b = 2.34567891e-03;
        t.pre.c3 = -3.45678912e-09;
        t.pre.c4 = 4.56789123e-13;
        t.post.a = 1.23456789;
        t.post.b = -2.34567891e-05;
        t.post.c3 = 3.45678912e-09;
        t.post.c4 = -4.56789123e-13;
        v.setXafsSpectrum(t);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.grab(); // paints the plot, which writes the line, and lays the window out again
        QCoreApplication::processEvents();
        const QString text = v.ExtMsg->text();
        QVERIFY(text.startsWith("dMut = 0.912346, Edge 8979.12 [eV], preVic -1.23457e-05"));
        QVERIFY(text.endsWith("postVic 1.23457 -2.34568e-05 3.45679e-09 -4.56789e-13"));
        // The same text on a label as long as it needs: the window's line must show as
        // much of it.
        const QFontMetrics fm(v.ExtMsg->font());
        QLabel whole(text);
        whole.setFont(v.ExtMsg->font());
        whole.setFixedSize(fm.horizontalAdvance(text) + 20, fm.height() + 4);
        const qint64 all = inkOf(whole.grab().toImage());
        const qint64 shown = inkOf(v.ExtMsg->grab().toImage());
        QVERIFY(all > 0);
        QVERIFY2(shown > all * 0.95 && shown < all * 1.05,
                 qPrintable(QString("%1 of %2").arg(shown).arg(all)));
        const QRect need = v.ExtMsg->fontMetrics().boundingRect(
            QRect(0, 0, v.ExtMsg->contentsRect().width(), 10000), Qt::TextWordWrap, text);
        QVERIFY(need.height() <= v.ExtMsg->contentsRect().height());
        QVERIFY(v.Xafs->height() > 300); // the plot keeps most of the window
    }
};

QTEST_MAIN(TestXafsView)
#include "tst_XafsView.moc"
