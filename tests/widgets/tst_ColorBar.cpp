/*
 * Drives a ColorBar through its public fields, mouse events and the seam functions, and checks
 * colours, painted pixmap and signals. One map from fraction to colour, narrowed by the handles lo
 * and hi, lies behind putPixel, colorOfValue and the painted ramp, so the tests compare these with
 * one another. The pixmap keeps 600 rows and is scaled to the widget, while mouse rows count in
 * widget pixels. Setting a field redraws nothing, so paintCBar has to run before the pixmap is
 * read.
 */
#include "core/ColorBarSeam.h"
#include "core/Globals.h"
#include "widgets/ColorBar.h"
#include "widgets/ColorBarSeam.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>
#include <limits>

namespace {

// sendEvent returns after the widget has handled the event, so a test can check the result at
// once. For a move button() is NoButton by Qt's convention; the held buttons tell a drag from a
// hover.
void mouse(QWidget* w, QEvent::Type type, int y, Qt::MouseButtons held)
{
    const QPointF pos(10, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, QPointF(w->mapToGlobal(QPoint(10, y))), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(QWidget* w, int y) { mouse(w, QEvent::MouseButtonPress, y, Qt::LeftButton); }
void dragTo(QWidget* w, int y) { mouse(w, QEvent::MouseMove, y, Qt::LeftButton); }
void hover(QWidget* w, int y) { mouse(w, QEvent::MouseMove, y, Qt::NoButton); }
void release(QWidget* w, int y) { mouse(w, QEvent::MouseButtonRelease, y, Qt::NoButton); }

QColor greyOf(int level) { return QColor(level, level, level); }
QColor rampColour(int k)
{
    const unsigned char* e = colorLut + 3 * k;
    return QColor(e[0], e[1], e[2]);
}

// Has to match the colour the handle lines are painted in, or labelPixels would count those lines
// as ink.
const QColor handleColour(0, 192, 255);

// Pixels of the rows that are neither ramp nor handle line: label ink.
int labelPixels(const ColorBar& bar, int fromRow, int toRow)
{
    // Rows are pixmap rows, toRow excluded. The handles and format must still be those of the last
    // painting, or ramp pixels would count as ink.
    const QImage img = bar.pixmap.toImage();
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Row 599 shows the fraction 0 and row 0 shows 599 / 600. The comparison adds 0 or 1.
            n += c != bar.colorOfValue(double(599 - y) / 600) && c != handleColour;
        }
    return n;
}

} // namespace

class TestColorBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installColorBarHooks();
        initGlobals();
    }

    void startState()
    {
        ColorBar bar;
        QCOMPARE(bar.imageFormat, 24);
        QCOMPARE(bar.pixmap.size(), QSize(20, 600));
        QVERIFY(!bar.dragging);
        // heldHandle points at lo even when nothing is held, so dragging is what tells whether a
        // drag is under way.
        QCOMPARE(bar.heldHandle, &bar.lo);
        QCOMPARE(bar.lo, 0.0);
        QCOMPARE(bar.hi, 1.0);
        QCOMPARE(bar.rmin, 0.0);
        QCOMPARE(bar.rmax, 1.0);
    }

    // entry is the grey level for format 24 and the index into colorLut for format 13. Values
    // count relative to the handles: between 0.25 and 0.75, 0.5 is half-way and gives 128.
    // Reversed handles turn the scale round, so 0.2 gives 255.
    void putPixel_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("entry");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("grey half") << 24 << 0.0 << 1.0 << 0.5 << 128;
        QTest::newRow("grey one") << 24 << 0.0 << 1.0 << 1.0 << 255;
        QTest::newRow("grey below") << 24 << 0.0 << 1.0 << -3.0 << 0;
        QTest::newRow("grey nan") << 24 << 0.0 << 1.0 << nan << 0;
        QTest::newRow("grey +inf") << 24 << 0.0 << 1.0 << inf << 255;
        QTest::newRow("grey -inf") << 24 << 0.0 << 1.0 << -inf << 0;
        QTest::newRow("narrow, at lo") << 24 << 0.25 << 0.75 << 0.25 << 0;
        QTest::newRow("narrow, under lo") << 24 << 0.25 << 0.75 << 0.1 << 0;
        QTest::newRow("narrow, middle") << 24 << 0.25 << 0.75 << 0.5 << 128;
        QTest::newRow("narrow, at hi") << 24 << 0.25 << 0.75 << 0.75 << 255;
        QTest::newRow("narrow, over hi") << 24 << 0.25 << 0.75 << 0.9 << 255;
        QTest::newRow("reversed 0.2") << 24 << 0.8 << 0.2 << 0.2 << 255;
        QTest::newRow("reversed 0.8") << 24 << 0.8 << 0.2 << 0.8 << 0;
        QTest::newRow("closed, at") << 24 << 0.5 << 0.5 << 0.5 << 0;
        // With lo equal to hi there is no width to divide by, and the map becomes a threshold: 255
        // above the handles, 0 at or below them.
        QTest::newRow("closed, above") << 24 << 0.5 << 0.5 << 0.7 << 255;
        QTest::newRow("closed, below") << 24 << 0.5 << 0.5 << 0.3 << 0;
        QTest::newRow("rgb half") << 13 << 0.0 << 1.0 << 0.5 << 383;
        QTest::newRow("rgb one") << 13 << 0.0 << 1.0 << 1.0 << 766;
        QTest::newRow("rgb far above") << 13 << 0.0 << 1.0 << 1e300 << 766;
        QTest::newRow("rgb nan") << 13 << 0.0 << 1.0 << nan << 0;
    }
    void putPixel()
    {
        QFETCH(int, format);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, v);
        QFETCH(int, entry);
        ColorBar bar;
        bar.imageFormat = format;
        bar.lo = lo;
        bar.hi = hi;
        // The 7s mark bytes that must stay untouched. Grey writes one byte and rgb three, and the
        // returned pointer stands just past them, ready for the next pixel.
        unsigned char buf[4] = {7, 7, 7, 7};
        unsigned char* end = bar.putPixel(v, buf);
        if (format == 24) {
            QCOMPARE(end, buf + 1);
            QCOMPARE(int(buf[0]), entry);
            QCOMPARE(int(buf[1]), 7);
            QCOMPARE(bar.colorOfValue(v), greyOf(entry));
        } else {
            QCOMPARE(end, buf + 3);
            QCOMPARE(QColor(buf[0], buf[1], buf[2]), rampColour(entry));
            QCOMPARE(int(buf[3]), 7);
            QCOMPARE(bar.colorOfValue(v), rampColour(entry));
        }
        // the seam renders records and maps through the same map
        unsigned char seam[4] = {7, 7, 7, 7};
        QCOMPARE(colorBarPutPixel(&bar, v, seam) - seam, end - buf);
        QCOMPARE(QByteArray((char*)seam, 4), QByteArray((char*)buf, 4));
    }

    void seamWithoutBar()
    {
        unsigned char buf[2] = {7, 7};
        QCOMPARE(colorBarPutPixel(nullptr, 0.5, buf), buf + 1);
        QCOMPARE(int(buf[0]), 128);
        QCOMPARE(int(buf[1]), 7);
        colorBarShowRange(nullptr, 1, 2); // nothing to label
    }

    void seamShowsRange()
    {
        ColorBar bar;
        // No paint event is sent between the two images, so the call itself has to redraw the
        // pixmap.
        const QImage before = bar.pixmap.toImage();
        colorBarShowRange(&bar, 7100.5, 7300);
        QCOMPARE(bar.rmin, 7100.5);
        QCOMPARE(bar.rmax, 7300.0);
        QVERIFY(bar.pixmap.toImage() != before); // the labels were redrawn
    }

    // h counts upwards from the bottom of a widget 300 high, so 150 is the fraction 0.5. Heights
    // outside the widget take the colour of the nearer end.
    void colorOfH_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("h");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("grey bottom") << 24 << 0 << greyOf(0);
        QTest::newRow("grey middle") << 24 << 150 << greyOf(128);
        QTest::newRow("grey top") << 24 << 300 << greyOf(255);
        QTest::newRow("grey above the widget") << 24 << 400 << greyOf(255);
        QTest::newRow("grey below the widget") << 24 << -5 << greyOf(0);
        QTest::newRow("rgb middle") << 13 << 150 << rampColour(383);
        QTest::newRow("other format") << 5 << 150 << QColor(0, 0, 0);
    }
    void colorOfH()
    {
        QFETCH(int, format);
        QFETCH(int, h);
        ColorBar bar;
        bar.resize(30, 300);
        bar.imageFormat = format;
        QTEST(bar.colorOfH(h), "colour");
    }

    // Each pixmap row shows its own fraction; the widget shows the pixmap scaled, so
    // the whole ramp is there in a 300-pixel widget too.
    void paintedRamp_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::newRow("grey full") << 24 << 0.0 << 1.0;
        QTest::newRow("grey narrowed") << 24 << 0.25 << 0.75;
        QTest::newRow("grey reversed") << 24 << 0.8 << 0.2;
        QTest::newRow("rgb full") << 13 << 0.0 << 1.0;
    }
    void paintedRamp()
    {
        QFETCH(int, format);
        QFETCH(double, lo);
        QFETCH(double, hi);
        ColorBar bar;
        bar.resize(30, 300);
        bar.imageFormat = format;
        bar.lo = lo;
        bar.hi = hi;
        bar.paintCBar();
        const QImage pm = bar.pixmap.toImage();
        // pixmap rows between the two end labels
        for (int y : {100, 119, 150, 299, 301, 450, 480, 499}) {
            // The line's row is truncated: 1 - 0.8 is just under 0.2 in doubles, so the line for
            // 0.8 falls on row 119, not 120, and that row of the list is skipped.
            if (y == int((1 - lo) * 600) || y == int((1 - hi) * 600))
                continue; // handle line
            QCOMPARE(pm.pixelColor(0, y), bar.colorOfValue(double(599 - y) / 600));
        }
        const QImage shown = bar.grab().toImage();
        QCOMPARE(shown.size(), QSize(30, 300));
        // widget rows away from the labels, against the lookup of their pixmap row
        for (int wy : {60, 100, 149, 150, 200, 240}) {
            // One widget row covers two pixmap rows, so row 60 is compared with pixmap row 120.
            // Close to a handle line the scaling may blend the line in, so those rows are skipped.
            const int row = wy * 600 / 300;
            if (std::abs(row - int((1 - lo) * 600)) < 3 || std::abs(row - int((1 - hi) * 600)) < 3)
                continue;
            const QColor got = shown.pixelColor(15, wy);
            const QColor want = bar.colorOfValue(double(599 - row) / 600);
            QVERIFY2(std::abs(got.red() - want.red()) <= 2 && std::abs(got.green() - want.green()) <= 2
                         && std::abs(got.blue() - want.blue()) <= 2,
                     qPrintable(QString("row %1: %2 vs %3").arg(wy).arg(got.name(), want.name())));
        }
        // the ends of the shown bar: fraction 0 at the bottom, fraction 1 at the top
        if (lo == 0.0 && hi == 1.0) {
            // The line for hi = 1 is drawn on row 0, so row 1 is read for the top. The line for lo
            // = 0 would be row 600, outside the pixmap, which leaves row 599 to the ramp.
            QCOMPARE(pm.pixelColor(19, 599), bar.colorOfValue(0));
            QCOMPARE(pm.pixelColor(19, 1), bar.colorOfValue(598.0 / 600));
        }
    }

    void handleLinesAndLabels()
    {
        ColorBar bar;
        bar.lo = 0.25;
        bar.hi = 0.5;
        bar.rmin = 0;
        bar.rmax = 10;
        bar.paintCBar();
        const QImage pm = bar.pixmap.toImage();
        QCOMPARE(pm.pixelColor(5, 300), handleColour); // T((1 - hi) * 600)
        QCOMPARE(pm.pixelColor(5, 450), handleColour); // T((1 - lo) * 600)
        QVERIFY(pm.pixelColor(5, 449) != handleColour);
        // end labels: rmax reads from the top end down, rmin ends at the bottom end
        QVERIFY(labelPixels(bar, 2, 98) > 0);
        QVERIFY(labelPixels(bar, 502, 598) > 0);
        // The middle rows are kept for the value of a held handle, so they carry ink just during a
        // drag.
        QCOMPARE(labelPixels(bar, 100, 500), 0); // no drag label while idle
        // the ink is the label colour (0, 255, 192), blended into the grey at its edges
        int greenish = 0;
        for (int y = 2; y < 98; ++y)
            for (int x = 0; x < 20; ++x) {
                const QColor c = pm.pixelColor(x, y);
                // Grey ramp pixels have equal channels and fail this test. Handle lines would pass
                // it, but with these handles they lie on rows 300 and 450, outside the loop.
                greenish += c.green() > c.red() + 100 && c.blue() > c.red() + 60;
            }
        QVERIFY(greenish > 5);
    }

    // A handle takes the fraction of the mouse row itself, not the distance moved: lo pressed at
    // 290 and dragged to 150 becomes 0.5. Nothing clamps it, so row -60 gives 360 / 300 = 1.2.
    void drag_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("pressY");
        QTest::addColumn<int>("held"); // 0 none, 1 lo, 2 hi
        QTest::addColumn<int>("moveY");
        QTest::addColumn<double>("newLo");
        QTest::addColumn<double>("newHi");
        // a widget 300 pixels high: a row y is the fraction (300 - y) / 300
        QTest::newRow("lo near the bottom") << 0.0 << 1.0 << 290 << 1 << 150 << 0.5 << 1.0;
        QTest::newRow("hi near the top") << 0.0 << 1.0 << 10 << 2 << 60 << 0.0 << 0.8;
        QTest::newRow("hi beyond the top") << 0.0 << 1.0 << 10 << 2 << -60 << 0.0 << 1.2;
        QTest::newRow("lo below the bottom") << 0.0 << 1.0 << 280 << 1 << 330 << -0.1 << 1.0;
        QTest::newRow("handles may pass") << 0.0 << 1.0 << 290 << 1 << 30 << 0.9 << 1.0;
        // Row 150 is equally far from the handles at 0 and 1, so neither is taken.
        QTest::newRow("half-way holds neither") << 0.0 << 1.0 << 150 << 0 << 30 << 0.0 << 1.0;
        // handles on one row are still taken: hi from above, lo from below
        QTest::newRow("joined, from above") << 0.5 << 0.5 << 100 << 2 << 30 << 0.5 << 0.9;
        // Joined handles are equally far from any press, so the side decides: row 100, above them,
        // takes hi, row 200, below them, takes lo, and a press on their own row takes hi.
        QTest::newRow("joined, on them") << 0.5 << 0.5 << 150 << 2 << 60 << 0.5 << 0.8;
        QTest::newRow("joined, from below") << 0.5 << 0.5 << 200 << 1 << 270 << 0.1 << 0.5;
        QTest::newRow("joined at the top") << 1.0 << 1.0 << 250 << 1 << 150 << 0.5 << 1.0;
    }
    void drag()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, pressY);
        QFETCH(int, held);
        QFETCH(int, moveY);
        QFETCH(double, newLo);
        QFETCH(double, newHi);
        ColorBar bar;
        bar.resize(30, 300);
        bar.lo = lo;
        bar.hi = hi;
        QSignalSpy updating(&bar, &ColorBar::cBarUpdating);
        QSignalSpy updated(&bar, &ColorBar::cBarUpdated);

        hover(&bar, pressY); // no button: nothing happens
        QCOMPARE(updating.count(), 0);

        press(&bar, pressY);
        QCOMPARE(bar.dragging, held != 0);
        if (held)
            QCOMPARE(bar.heldHandle, held == 1 ? &bar.lo : &bar.hi);
        dragTo(&bar, (pressY + moveY) / 2);
        dragTo(&bar, moveY);
        QCOMPARE(updating.count(), 2); // also when no handle is held
        // The tolerance is absolute because some expected values are 0, where a relative one would
        // be useless.
        QVERIFY(qAbs(bar.lo - newLo) < 1e-12);
        QVERIFY(qAbs(bar.hi - newHi) < 1e-12);
        if (held)
            QVERIFY(labelPixels(bar, 252, 348) > 0); // the held value is shown

        release(&bar, moveY);
        // cBarUpdated comes once per release, also when the press took no handle.
        QCOMPARE(updated.count(), 1);
        QVERIFY(!bar.dragging);
        dragTo(&bar, 20); // after the release a move changes nothing
        QCOMPARE(updating.count(), 2);
        QVERIFY(qAbs(bar.lo - newLo) < 1e-12);
    }

    // After two handles were dragged onto one row the bar can still be opened again.
    void joinedHandlesSeparate()
    {
        // Row 0 brings lo to 1.0, equal to hi. The press at row 200 lies below both and takes lo
        // again, which row 280 sets to 20 / 300. Taking hi instead would leave lo stuck at the
        // top.
        ColorBar bar;
        bar.resize(30, 300);
        press(&bar, 290);
        dragTo(&bar, 0);
        release(&bar, 0);
        QCOMPARE(bar.lo, bar.hi);
        press(&bar, 200);
        dragTo(&bar, 280);
        release(&bar, 280);
        QCOMPARE(bar.lo, 20.0 / 300);
        QCOMPARE(bar.hi, 1.0);
    }
};

// Widgets and pixmaps need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestColorBar)
#include "tst_ColorBar.moc"
