#include "app/Body.h"

#include "analysis/CalibCtrl.h"
#include "batch/CmdLine.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"
#include "tests/widgets/ShownPixels.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

constexpr int W = 16, H = 12;

double i1Pixel(int x, int y, int k) { return 3000 + 37 * x + 11 * y - 150 * k; }
double i0Pixel(int x, int y, int j) { return 9000 + 3 * x + 2 * y + 100 * j; }
double darkPixel(int x, int) { return 50 + x; }

QString write(const QString& name, double (*f)(int, int, int), int k)
{
    QVector<quint16> px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            px[y * W + x] = quint16(f(x, y, k));
    TiffWriter().write(name, W, H, px.constData());
    return name;
}
double darkOf(int x, int y, int) { return darkPixel(x, y); }

// Sum of f over the box, pixels outside the image counting 0.
double boxSum(double (*f)(int, int, int), int k, int x, int y, int hw, int hh)
{
    double s = 0;
    for (int yy = y - std::abs(hh); yy <= y + std::abs(hh); ++yy)
        for (int xx = x - std::abs(hw); xx <= x + std::abs(hw); ++xx)
            if (xx >= 0 && xx < W && yy >= 0 && yy < H)
                s += f(xx, yy, k);
    return s;
}

void hover(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The widget position over the middle of image pixel (x, y) while the whole image is shown.
QPoint over(const QWidget* w, int x, int y)
{
    return QPoint(int((x + 0.5) * w->width() / W), int((y + 0.5) * w->height() / H));
}

} // namespace

class TestBodySpectra : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList i1Files, i0Files;
    QString darkFile;

    // A shown main window holding five I1 images (8000 ... 8040 eV) and two I0 images
    // (8000 and 8010 eV, so I0 is extrapolated above 8010).
    void fill(Body& b)
    {
        energyByNumber(b.SelectI1Files, 8000, 10);
        energyByNumber(b.SelectI0Files, 8000, 10);
        load(b, b.SelectI0Files, i0Files);
        load(b, b.SelectI1Files, i1Files);
        QCOMPARE(b.i1Data.size(), 5);
        QCOMPARE(b.imgW, W);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        b.dispA->grab(); // a first paint gives the view its mapping
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
        for (int k = 0; k < 5; ++k)
            i1Files << write(dir.filePath(QString("i1_%1.tif").arg(k)), i1Pixel, k);
        for (int j = 0; j < 2; ++j)
            i0Files << write(dir.filePath(QString("i0_%1.tif").arg(j)), i0Pixel, j);
        darkFile = write(dir.filePath("dark.tif"), darkOf, 0);
    }

    // Hovering over the image shows the spectrum of the box around the pixel under the
    // mouse, built from the images as the rule says, normalised with the background
    // model of the calibration window's "Target" choice; the raw curve holds the I1 sums.
    void spectrumUnderTheMouse_data()
    {
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("hh");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("fluo");
        QTest::addColumn<bool>("victoreen");
        QTest::newRow("one pixel: plain ln(I0/I1)") << 0 << 0 << false << false << false;
        QTest::newRow("3 x 3 box, Victreen target") << 1 << 1 << false << false << true;
        QTest::newRow("negative half widths as positive") << -1 << -2 << false << false << false;
        QTest::newRow("dark subtracted") << 2 << 1 << true << false << true;
        QTest::newRow("fluorescence") << 1 << 0 << true << true << false;
    }
    void spectrumUnderTheMouse()
    {
        QFETCH(int, hw);
        QFETCH(int, hh);
        QFETCH(bool, dark);
        QFETCH(bool, fluo);
        QFETCH(bool, victoreen);
        Body b;
        fill(b);
        if (dark)
            b.selectedDark(darkFile);
        b.HWidth->setText(QString::number(hw));
        b.VWidth->setText(QString::number(hh));
        b.FluoType->setChecked(fluo);
        (victoreen ? b.calibCtrl->TargetBGVictreen : b.calibCtrl->TargetBGSimple)->setChecked(true);

        hover(b.dispA, over(b.dispA, 5, 7));
        QCOMPARE(b.curX, 5);
        QCOMPARE(b.curY, 7);
        QCOMPARE(b.Position->text(), QString("(   5,    7)"));

        const XafsSpectrum& t = b.xafsView->target;
        QCOMPARE(t.name, QString("body-show"));
        QCOMPARE(t.pre.victoreen, victoreen);
        QCOMPARE(t.count(), 5);
        const double n = (2 * std::abs(hw) + 1) * (2 * std::abs(hh) + 1);
        const double d = dark ? boxSum(darkOf, 0, 5, 7, hw, hh) : 0;
        for (int k = 0; k < 5; ++k) {
            const double E = 8000 + 10 * k;
            const double a0 = boxSum(i0Pixel, 0, 5, 7, hw, hh), a1 = boxSum(i0Pixel, 1, 5, 7, hw, hh);
            const double i0 = a0 + (a1 - a0) * (E - 8000) / 10 - d;
            const double i1 = boxSum(i1Pixel, k, 5, 7, hw, hh) - d;
            const double v = (fluo ? i1 / i0 : std::log(i0 / i1)) / n;
            QCOMPARE(t.points[k].x, E);
            QVERIFY2(std::abs(t.points[k].y - v) <= 1e-12 * std::abs(v),
                     qPrintable(QString("point %1: %2, not %3").arg(k).arg(t.points[k].y).arg(v)));
            QCOMPARE(b.xafsView->rawSpectrum.points[k].y, boxSum(i1Pixel, k, 5, 7, hw, hh));
        }
        QCOMPARE(b.EShiftOnTbl->text(), QString(" 0.00"));
    }

    // Mouse positions truncate toward zero; outside the image the spectrum is empty and
    // the position label still follows.
    // A stack loaded in descending energy stays in that order for browsing, while the
    // spectrum under the mouse and its raw sums run up in energy.
    void descendingStackGivesAscendingSpectrum()
    {
        Body b;
        energyByNumber(b.SelectI0Files, 8000, 10);
        b.SelectI1Files->setEngByCalc(true);
        b.SelectI1Files->setEvenInEng(true);
        b.SelectI1Files->setEngCalcStart(8040);
        b.SelectI1Files->setEngCalcDelta(-10); // file k at 8040 - 10 k eV
        load(b, b.SelectI0Files, i0Files);
        load(b, b.SelectI1Files, i1Files);
        QCOMPARE(b.i1Data.size(), 5);
        QCOMPARE(b.i1Data.first()->energy, 8040.0);
        QCOMPARE(b.i1Data.first()->fileName, i1Files.first());
        b.HWidth->setText("0");
        b.VWidth->setText("0");
        b.calibCtrl->TargetBGSimple->setChecked(true);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        b.dispA->grab();
        hover(b.dispA, over(b.dispA, 5, 7));
        const XafsSpectrum& t = b.xafsView->target;
        const Spectrum& raw = b.xafsView->rawSpectrum;
        QCOMPARE(t.count(), 5);
        QCOMPARE(raw.count(), 5);
        for (int j = 0; j < 5; ++j) {
            const double E = 8000 + 10 * j;
            const int k = 4 - j; // the file taken at E
            const double i0 = i0Pixel(5, 7, 0) + (E - 8000) / 10 * 100;
            QCOMPARE(t.points[j].x, E);
            QVERIFY(qFuzzyCompare(t.points[j].y, std::log(i0 / i1Pixel(5, 7, k))));
            QCOMPARE(raw.points[j].x, E);
            QCOMPARE(raw.points[j].y, i1Pixel(5, 7, k));
        }
    }

    void positionTruncates_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("points");
        QTest::newRow("-0.5 is column 0") << -0.5 << 3.7 << "(   0,    3)" << 5;
        QTest::newRow("-1.2 is column -1") << -1.2 << 3.0 << "(  -1,    3)" << 0;
        QTest::newRow("below the last row") << 5.0 << 12.0 << "(   5,   12)" << 0;
        QTest::newRow("last pixel") << 15.9 << 11.9 << "(  15,   11)" << 5;
    }
    void positionTruncates()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, label);
        QFETCH(int, points);
        Body b;
        fill(b);
        b.showXafsSpectrum(x, y);
        QCOMPARE(b.Position->text(), label);
        QCOMPARE(b.xafsView->target.count(), points);
        QCOMPARE(b.xafsView->rawSpectrum.count(), points);
    }

    // The shift map's value at the pixel is the spectrum's energy correction; outside
    // the map's own area the shift is 0.
    void shiftFromTheMap()
    {
        Body b;
        fill(b);
        AnalyzeCond area;
        area.set(10, 8, 0, 0, QRectF(0, 0, 10, 8), 0, 0);
        b.eShiftMap.reset(area);
        b.eShiftMap.setData(4, 4, 1, 1, 1.25);
        b.showXafsSpectrum(4, 5);
        QCOMPARE(b.xafsView->target.dE, 1.25);
        QCOMPARE(b.EShiftOnTbl->text(), QString(" 1.25"));
        QCOMPARE(b.xafsView->target.points.front().x, 8000.0); // the points keep their energies
        b.showXafsSpectrum(12, 5); // inside the image, outside the map
        QCOMPARE(b.xafsView->target.dE, 0.0);
        QCOMPARE(b.EShiftOnTbl->text(), QString(" 0.00"));
        QCOMPARE(b.xafsView->target.count(), 5);
    }

    // The readouts and the profiles follow the mouse: the value the shown image has
    // there (registration shift applied), the dark value, and a row and a column profile
    // of the picked image with their cursors.
    void readoutsAndProfiles()
    {
        Body b;
        fill(b);
        b.selectedDark(darkFile);
        b.HWidth->setText("2");
        b.VWidth->setText("1");
        b.SelectI1Files->select(3);
        b.showData(3);
        b.i1Data[3]->xShift = 2;
        hover(b.dispA, over(b.dispA, 10, 4));
        QCOMPARE(b.Value->text(), withThousandsSep(QString::number(i1Pixel(8, 4, 3), 'f', 2)));
        QCOMPARE(b.Value->text(), QString("2,890.00"));
        QCOMPARE(b.DarkValue->text(), QString("60"));
        QCOMPARE(b.xafsView->markerEnergy, 8030.0);

        const Spectrum& h = b.HCross->profile;
        const Spectrum& v = b.VCross->profile;
        QCOMPARE(h.count(), W);
        QCOMPARE(v.count(), H);
        QCOMPARE(b.HCross->cursorPos, 10);
        QCOMPARE(b.VCross->cursorPos, 4);
        // Along the row: one pixel to each side along x, VWidth across, ln(I0/I1) with
        // I0 extrapolated to the image's 8030 eV; no dark.
        const double a0 = b.i0Data[0]->sumAround(6, 4, 1, 1), a1 = b.i0Data[1]->sumAround(6, 4, 1, 1);
        QCOMPARE(h.points[6].y, std::log((a0 + (a1 - a0) * 3) / b.i1Data[3]->sumAround(6, 4, 1, 1)));
        // Along the column: HWidth to each side across, one pixel along y.
        const double c0 = b.i0Data[0]->sumAround(10, 2, 2, 1), c1 = b.i0Data[1]->sumAround(10, 2, 2, 1);
        QCOMPARE(v.points[2].y, std::log((c0 + (c1 - c0) * 3) / b.i1Data[3]->sumAround(10, 2, 2, 1)));
        QCOMPARE(v.points[2].x, 2.0);

        // The I0 stack shows intensities; its picker has one image selected.
        b.ShowI0->setChecked(true);
        b.SelectI0Files->select(1);
        hover(b.dispA, over(b.dispA, 3, 2));
        QCOMPARE(b.HCross->profile.points[5].y, b.i0Data[1]->sumAround(5, 2, 1, 1));
        QCOMPARE(b.VCross->profile.points[7].y, b.i0Data[1]->sumAround(3, 7, 2, 1));
    }

    // The overlay: a red box of 2 |hw| + 1 by 2 |hh| + 1 pixels around the shown pixel,
    // so that a negative half width draws the same box as its size.
    void boxOverTheImage()
    {
        Body b;
        fill(b);
        b.ResetScale->click();
        auto picture = [&](const char* hw) {
            b.HWidth->setText(hw);
            b.VWidth->setText("1");
            b.showXafsSpectrum(6, 6);
            return b.dispA->grab().toImage();
        };
        const QImage plus = picture("2"), minus = picture("-2"), none = picture("0");
        QCOMPARE(minus, plus);
        QVERIFY(none != plus);
        QVERIFY(!picture("2000000000").isNull()); // a box far larger than the widget
        // Red on the box's left edge at column 4, none at column 6's left edge in a 5-wide box.
        const QColor edge = plus.pixelColor(int(4.0 * plus.width() / W), int(6.5 * plus.height() / H));
        QVERIFY2(edge.red() > 200 && edge.green() < 80, qPrintable(edge.name()));
        const QColor inner = none.pixelColor(int(4.0 * none.width() / W), int(6.5 * none.height() / H));
        QVERIFY2(!(inner.red() > 200 && inner.green() < 80), qPrintable(inner.name()));
    }

    // A move with no button held repaints only where the box and the cross-hair were
    // and where they go; what the window then shows of the image view is, pixel for
    // pixel, a whole unclipped repaint without the scaled copy: sweeping and jumping, at
    // several box sizes, with a selection, zoomed in, with the half width changed
    // between moves, after a resize and with the mouse leaving the image.
    void movesRepaintWhatTheyChanged_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("how");
        QTest::newRow("sweeping, 21 x 21") << "10" << "sweep";
        QTest::newRow("jumping, 3 x 3") << "1" << "jump";
        QTest::newRow("jumping, box wider than the image") << "-30" << "jump";
        QTest::newRow("with a selection") << "2" << "selection";
        QTest::newRow("zoomed in") << "1" << "zoom";
        QTest::newRow("half width changed between moves") << "0" << "widen";
        QTest::newRow("resized") << "3" << "resize";
    }
    void movesRepaintWhatTheyChanged()
    {
        QFETCH(QString, half);
        QFETCH(QString, how);
        Body b;
        fill(b);
        b.HWidth->setText(half);
        b.VWidth->setText(half);
        ImgDispA* view = b.dispA;
        if (how == "selection")
            view->setSelectedArea(3, 2, 9, 7);
        if (how == "zoom") {
            view->setSelectedArea(2, 3, 11, 9);
            view->setViewWAsSelectedArea();
        }
        QCoreApplication::processEvents();
        auto plain = [&] {
            const auto area = view->overlayArea;
            view->overlayArea = nullptr;
            view->clipToWidget = view->cacheScaled = false;
            view->repaint();
            const QImage img = shownPixels(view);
            view->overlayArea = area;
            view->clipToWidget = view->cacheScaled = true;
            return img;
        };
        quint32 seed = 7;
        int moves = 0;
        for (int i = 0; i < 12; ++i) {
            QPoint at;
            if (how == "sweep") {
                at = QPoint(view->width() / 3 + i * view->width() / 25, view->height() / 2);
            } else {
                seed = seed * 1664525u + 1013904223u;
                at = QPoint(int((seed >> 8) % quint32(view->width())), int((seed >> 20) % quint32(view->height())));
            }
            if (i == 11) // off the image's right and lower edges
                at = QPoint(view->width() + 40, view->height() + 25);
            if (how == "widen" && i % 3 == 2)
                b.HWidth->setText(QString::number(i / 3 + 1));
            if (how == "resize" && i == 6) {
                b.resize(b.width() + 37, b.height() + 23);
                QCoreApplication::processEvents();
            }
            const QImage before = shownPixels(view);
            hover(view, at);
            QCoreApplication::processEvents();
            const QImage moved = shownPixels(view);
            moves += moved != before;
            QCOMPARE(moved, plain());
        }
        QVERIFY(moves > 6);
    }

    // move_position shows the spectrum of exactly (x, y) and answers, whether the view
    // was painted or not and however its size maps image pixels to widget pixels; a
    // following save_spectra writes that spectrum.
    void movePositionThenSave_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("never painted") << "hidden" << "5 7" << 5 << 7;
        QTest::newRow("odd widget size") << "odd" << "5 7" << 5 << 7;
        QTest::newRow("zoomed in") << "zoom" << "13 2" << 13 << 2;
        QTest::newRow("words read as 0") << "odd" << "left top" << 0 << 0;
    }
    void movePositionThenSave()
    {
        QFETCH(QString, view);
        QFETCH(QString, args);
        QFETCH(int, x);
        QFETCH(int, y);
        Body b;
        energyByNumber(b.SelectI1Files, 8000, 10);
        energyByNumber(b.SelectI0Files, 8000, 10);
        load(b, b.SelectI0Files, i0Files);
        load(b, b.SelectI1Files, i1Files);
        b.HWidth->setText("1");
        b.VWidth->setText("0");
        if (view != "hidden") {
            b.show();
            QVERIFY(QTest::qWaitForWindowExposed(&b));
            b.dispA->setMinimumSize(10, 10);
            b.dispA->setFixedSize(613, 607); // 38.3 widget pixels to an image pixel
            if (view == "zoom")
                b.dispA->viewW = QRectF(10.3, 0.7, 5.1, 3.9);
            b.dispA->grab();
        }
        auto run = [&](const QString& text) {
            CmdLine c;
            c.parse(text);
            QSignalSpy answered(&b, &Body::finishBatchExec);
            b.execCmdSlot(c, false);
            QCOMPARE(answered.count(), 1);
        };
        run("move_position " + args);
        QCOMPARE(b.curX, x);
        QCOMPARE(b.curY, y);
        const Spectrum expected = b.muTSpectrumAt(x, y, 1, 0);
        QCOMPARE(b.xafsView->target.count(), 5);
        for (int k = 0; k < 5; ++k)
            QCOMPARE(b.xafsView->target.points[k].y, expected.points[k].y);

        QTemporaryDir out;
        run("save_spectra " + out.filePath("pixel"));
        QFile f(out.filePath("pixel-T.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(f.readLine(), QByteArray("###Kelvadrome::XafsSpectrum\n"));
        QVERIFY(QFile::exists(out.filePath("pixel-std.dat")));
    }
};

QTEST_MAIN(TestBodySpectra)
#include "tst_BodySpectra.moc"
