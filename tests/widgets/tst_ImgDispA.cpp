/*
 * Shows computed pictures in the view, drives it with synthetic mouse and wheel events, and checks
 * the view window, the selection, the signals and the painted pixels. Most expected numbers rest
 * on one mapping: the window viewW, in image pixels, is stretched over the widget, so a 640 x 480
 * window in a 320 x 240 widget gives two image pixels per screen pixel. Values become greys
 * through one colour bar that the tests share by way of globalCBar, and init() puts its range back
 * before each test. A view points to its record, which has to live while it is shown.
 */
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "widgets/ColorBar.h"
#include "widgets/ColorBarSeam.h"
#include "widgets/ImgDispA.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A record of w x h float pixels with the given values, as a text image reader leaves it.
std::unique_ptr<TiffData> makeRecord(int w, int h, const std::function<double(int, int)>& value)
{
    // Rows are separate heap arrays, and the record is handed their pointers. The limits are taken
    // from the values after rounding to float, so they match pixels really stored.
    auto d = std::make_unique<TiffData>();
    d->width = w;
    d->height = h;
    d->pixelType = TiffData::Float;
    for (int y = 0; y < h; ++y) {
        auto* row = new float[w];
        for (int x = 0; x < w; ++x) {
            row[x] = float(value(x, y));
            d->min = std::min(d->min, double(row[x]));
            d->max = std::max(d->max, double(row[x]));
        }
        d->rows.append(row);
    }
    return d;
}

// A move names no button as its cause, as Qt has it, but reports the button among those held; that
// is what makes it a drag and not a hover.
void mouseEvent(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                Qt::KeyboardModifiers mods)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                     : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
    QApplication::sendEvent(w, &e);
}

// Press at the first point, move through the others with the button held, release at
// the last one.
void gesture(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers mods,
             const QVector<QPoint>& path)
{
    mouseEvent(w, QEvent::MouseButtonPress, path.first(), button, mods);
    for (int i = 1; i < path.size(); ++i)
        mouseEvent(w, QEvent::MouseMove, path[i], button, mods);
    mouseEvent(w, QEvent::MouseButtonRelease, path.last(), button, mods);
}

void hover(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton,
                  Qt::NoButton, mods);
    QApplication::sendEvent(w, &e);
}

void wheel(QWidget* w, QPoint pos, int delta)
{
    hover(w, pos); // the view zooms about the last recorded position
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

QColor greyOf(int g) { return QColor(g, g, g); }

// The grey that rendering gives a value of the range lo..hi through the bar.
QColor rendered(const ColorBar& bar, double v, double lo, double hi)
{
    // Normalises the value to 0..1 over the range, so hi must differ from lo: 1 in 0..7 asks the
    // bar for 1/7.
    return bar.colorOfValue((v - lo) / (hi - lo));
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    // The tolerance grows with the value, about 6.4e-7 at 640, and stays 1e-9 near zero, where a
    // purely relative test would demand equality. It is needed because factors such as 1 / 1.1 are
    // not exact in binary.
    auto near = [](double u, double v) { return qAbs(u - v) < 1e-9 * (1 + qAbs(u)); };
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width())
        && near(a.height(), b.height());
}

QString str(const QRectF& r)
{
    return QString("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestImgDispA : public QObject {
    Q_OBJECT

    std::unique_ptr<ColorBar> bar;

    // A 640 x 480 view of a 640 x 480 gradient in a 320 x 240 widget.
    struct Fixture {
        // Declared before the view, so that the view, which points to it, is destroyed first. The
        // values run from 0 to 639 + 479 = 1118.
        std::unique_ptr<TiffData> rec = makeRecord(640, 480, [](int x, int y) { return x + y; });
        ImgDispA view;
        Fixture()
        {
            view.resize(320, 240);
            view.setImage(rec.get());
        }
    };

private slots:
    // globalCBar only borrows the bar, which this class owns; cleanupTestCase() clears the pointer
    // before the bar goes. The height of 240 matters to the handle drag in followsReRendering().
    void initTestCase()
    {
        installColorBarHooks();
        initGlobals();
        bar = std::make_unique<ColorBar>();
        bar->resize(20, 240);
        globalCBar = bar.get();
    }
    // Runs before every test function and data row. A test that drags a handle leaves the range
    // narrowed, and the greys expected elsewhere assume 0..1.
    void init()
    {
        bar->lo = 0;
        bar->hi = 1;
    }
    void cleanupTestCase() { globalCBar = nullptr; }

    // Repainted from its scaled copy and clipped to the widget, the view shows exactly
    // the pixels of scaling the picture unclipped at every paint, inside a window at an
    // offset, for whole, zoomed, panned and partly outside view windows, and follows a
    // new picture and window.
    void scaledCopyPaintsTheSamePixels_data()
    {
        QTest::addColumn<QRectF>("window");
        QTest::newRow("whole") << QRectF(0, 0, 97, 61);
        QTest::newRow("zoomed, fractional") << QRectF(10.3, 7.7, 23.9, 17.1);
        QTest::newRow("partly outside") << QRectF(-12.5, 40.25, 60, 40);
        QTest::newRow("larger than the image") << QRectF(-30, -20, 200, 150);
    }
    void scaledCopyPaintsTheSamePixels()
    {
        QFETCH(QRectF, window);
        QWidget top;
        top.resize(360, 280);
        auto* view = new ImgDispA(&top);
        view->setGeometry(13, 7, 321, 243);
        auto rec = makeRecord(97, 61, [](int x, int y) { return (x * 31 + y * 17) % 101; });
        view->setImage(rec.get());
        // Set after setImage(), because the first image shown resets the window to its full size.
        view->viewW = window;
        top.show();
        auto shot = [&](bool cached) {
            // Both switches go together: false scales the whole picture at every paint, true uses
            // the copy and the clipping.
            view->cacheScaled = view->clipToWidget = cached;
            return top.grab().toImage();
        };
        const QImage plain = shot(false);
        QCOMPARE(shot(true), plain);
        QCOMPARE(shot(true), plain); // from the copy
        view->viewW = window.translated(1.5, -0.5);
        const QImage moved = shot(false);
        // Makes sure that the new window is visible in the pixels; otherwise a stale copy would
        // pass the next comparison.
        QVERIFY(moved != plain);
        QCOMPARE(shot(true), moved);
        // Same size as the first picture and shown in the same window, so only the change of
        // record can tell the view that its copy is out of date.
        auto other = makeRecord(97, 61, [](int x, int y) { return (x + y) % 7; });
        view->setImage(other.get());
        const QImage second = shot(false);
        QCOMPARE(shot(true), second);
    }

    // Only the record on show keeps its rendering; shown again, it renders the same.
    void onlyTheShownRecordKeepsItsRendering()
    {
        ImgDispA view;
        view.resize(320, 240);
        auto a = makeRecord(64, 48, [](int x, int y) { return x * y; });
        auto b = makeRecord(64, 48, [](int x, int y) { return x + y; });
        view.setImage(a.get());
        QVERIFY(a->img);
        // A deep copy, since showing b drops the rendering that a->img points to.
        const QImage first = a->img->copy();
        view.setImage(b.get());
        QVERIFY(!a->img && !a->imgBuf);
        QVERIFY(b->img);
        view.setImage(b.get()); // the same record again keeps its rendering
        QVERIFY(b->img);
        view.setImage(a.get());
        QVERIFY(!b->img);
        QCOMPARE(*a->img, first);
        QCOMPARE(view.image, a->img);
    }

    void firstImageSetsTheWindow()
    {
        ImgDispA view;
        view.resize(320, 240);
        QCOMPARE(view.viewW, QRectF(0, 0, 0, 0));
        // A null record is accepted and leaves the empty window alone, so the next real record
        // still counts as the first.
        view.setImage(nullptr);
        QVERIFY(view.tiffData == nullptr);
        QCOMPARE(view.viewW, QRectF(0, 0, 0, 0));

        auto rec = makeRecord(640, 480, [](int x, int) { return x; });
        view.setImage(rec.get());
        QVERIFY(rec->img != nullptr); // rendered on first show
        QCOMPARE(view.image, rec->img);
        QCOMPARE(view.viewW, QRectF(0, 0, 640, 480));

        QSignalSpy moved(&view, &ImgDispA::mouseMoved);
        hover(&view, QPoint(100, 50));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved[0][0].toDouble(), 200.0);
        QCOMPARE(moved[0][1].toDouble(), 100.0);
        hover(&view, QPoint(101, 51)); // positions are not made whole
        QCOMPARE(moved[1][0].toDouble(), 202.0);
        hover(&view, QPoint(5, 5), Qt::AltModifier);
        QCOMPARE(moved.count(), 2);

        // browsing keeps the user's zoom
        view.viewW = QRectF(10, 10, 100, 100);
        auto next = makeRecord(50, 50, [](int, int) { return 1; });
        view.setImage(next.get());
        // The window stays even though it reaches beyond the new 50 x 50 image; the reset below
        // fits it again.
        QCOMPARE(view.viewW, QRectF(10, 10, 100, 100));
        view.resetImageViewWindow();
        QCOMPARE(view.viewW, QRectF(0, 0, 50, 50));
    }

    // Paths are in screen pixels, selections and windows in image pixels. The pan row moves the
    // mouse by (20, -10), which is (40, -20) in the image, and the window goes the opposite way,
    // to (-40, 20).
    void gestures_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QVector<QPoint>>("path");
        QTest::addColumn<QRectF>("selection");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QRectF>("window");
        const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        const int S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier;
        const QRectF whole(0, 0, 640, 480);
        const QRectF before(1, 2, 2, 2); // the selection every row starts with
        // At two image pixels per screen pixel, (10, 10) to (110, 60) covers (20, 20) to (220,
        // 120).
        const QRectF taken(20, 20, 200, 100);
        QTest::newRow("drag selects") << L << 0 << QVector<QPoint>{{10, 10}, {60, 30}, {110, 60}}
                                      << taken << true << whole;
        QTest::newRow("ctrl-drag zooms") << L << C << QVector<QPoint>{{10, 10}, {110, 60}}
                                         << taken << true << taken;
        QTest::newRow("upward drag is normalised")
            << L << 0 << QVector<QPoint>{{110, 60}, {10, 10}} << taken << true << whole;
        QTest::newRow("upward ctrl-drag zooms normalised")
            << L << C << QVector<QPoint>{{110, 10}, {10, 60}} << taken << true << taken;
        // a click or a drag along a line leaves nothing selected
        QTest::newRow("click") << L << 0 << QVector<QPoint>{{50, 50}} << QRectF(100, 100, 0, 0)
                               << false << whole;
        // Ctrl makes the selection the new window, except when it has no area: such a window could
        // not be mapped to the widget.
        QTest::newRow("ctrl-click keeps the window")
            << L << C << QVector<QPoint>{{50, 50}} << QRectF(100, 100, 0, 0) << false << whole;
        QTest::newRow("flat drag") << L << 0 << QVector<QPoint>{{10, 10}, {110, 10}}
                                   << QRectF(20, 20, 200, 0) << false << whole;
        QTest::newRow("right clears") << R << 0 << QVector<QPoint>{{50, 50}, {90, 90}}
                                      << QRectF(0, 0, 0, 0) << false << whole;
        // Shift-drag: the picture follows the mouse
        QTest::newRow("shift pans") << L << S << QVector<QPoint>{{100, 100}, {110, 95}, {120, 90}}
                                    << before << true << QRectF(-40, 20, 640, 480);
        QTest::newRow("alt-drag does nothing") << L << A << QVector<QPoint>{{10, 10}, {110, 60}}
                                               << before << true << whole;
        QTest::newRow("shift-ctrl does nothing")
            << L << (S | C) << QVector<QPoint>{{10, 10}, {110, 60}} << before << true << whole;
        QTest::newRow("middle does nothing") << M << 0 << QVector<QPoint>{{10, 10}, {110, 60}}
                                             << before << true << whole;
    }
    void gestures()
    {
        QFETCH(int, button);
        QFETCH(int, mods);
        QFETCH(QVector<QPoint>, path);
        QFETCH(QRectF, selection);
        QFETCH(bool, selected);
        QFETCH(QRectF, window);
        Fixture f;
        f.view.setSelectedArea(1, 2, 3, 4);
        QSignalSpy moved(&f.view, &ImgDispA::mouseMoved);
        gesture(&f.view, Qt::MouseButton(button), Qt::KeyboardModifiers(mods), path);
        QVERIFY(!f.view.selecting);
        QVERIFY2(sameRect(f.view.selectedArea, selection), qPrintable(str(f.view.selectedArea)));
        QCOMPARE(f.view.areaSelected, selected);
        QVERIFY2(sameRect(f.view.viewW, window), qPrintable(str(f.view.viewW)));
        QCOMPARE(moved.count(), 0); // positions are reported only with no button held
    }

    void panDisabled()
    {
        Fixture f;
        f.view.panEnabled = false;
        // With panning on, this drag of 50 screen pixels would shift the window by -100 in both
        // directions.
        gesture(&f.view, Qt::LeftButton, Qt::ShiftModifier, {{100, 100}, {150, 150}});
        QCOMPARE(f.view.viewW, QRectF(0, 0, 640, 480));
    }

    void noRecordIgnoresDrags()
    {
        ImgDispA view;
        view.resize(320, 240);
        gesture(&view, Qt::LeftButton, Qt::NoModifier, {{10, 10}, {100, 100}});
        QCOMPARE(view.selectedArea.size(), QSizeF(0, 0));
        QVERIFY(!view.areaSelected);
        gesture(&view, Qt::LeftButton, Qt::ShiftModifier, {{10, 10}, {100, 100}});
        QCOMPARE(view.viewW, QRectF(0, 0, 0, 0));
        view.resetImageViewWindow();
        QCOMPARE(view.viewW, QRectF(0, 0, 0, 0));
        QVERIFY(view.viewImage().isNull());
    }

    void wheel_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QRectF>("window");
        // A wheel step scales the window by f and keeps the image point a under the cursor: the
        // new left is a - (a - left) * f. Away from the user f is 1 / 1.1; toward the user it is
        // 1.1, so at the centre the left edge becomes 320 - 320 * 1.1 = -32.
        const double in = 1 / 1.1;
        QTest::newRow("in at the centre")
            << QPoint(160, 120) << 120
            << QRectF(320 - 320 * in, 240 - 240 * in, 640 * in, 480 * in);
        QTest::newRow("out at the centre")
            << QPoint(160, 120) << -120 << QRectF(320 - 352, 240 - 264, 704, 528);
        QTest::newRow("in at the top-left") << QPoint(0, 0) << 120
                                            << QRectF(0, 0, 640 * in, 480 * in);
        QTest::newRow("out at the bottom-right")
            << QPoint(320, 240) << -120 << QRectF(-64, -48, 704, 528);
    }
    void wheel()
    {
        QFETCH(QPoint, at);
        QFETCH(int, delta);
        QFETCH(QRectF, window);
        Fixture f;
        // Taken before the wheel turns; the same screen position must name this image point
        // afterwards.
        const QPointF under = f.view.imagePos(at);
        ::wheel(&f.view, at, delta);
        QVERIFY2(sameRect(f.view.viewW, window), qPrintable(str(f.view.viewW)));
        const QPointF after = f.view.imagePos(at);
        QVERIFY(qAbs(after.x() - under.x()) < 1e-9 && qAbs(after.y() - under.y()) < 1e-9);

        f.view.zoomEnabled = false;
        ::wheel(&f.view, at, delta);
        QVERIFY(sameRect(f.view.viewW, window));
    }

    // Each pixel of a 4 x 2 image becomes an 80 x 120 block of the grabbed widget, in
    // the grey that the bar gives its value.
    void paintsThroughTheColourMap()
    {
        auto rec = makeRecord(4, 2, [](int x, int y) { return x + 4 * y; });
        rec->cbar = bar.get();
        ImgDispA view;
        view.resize(320, 240);
        view.setImage(rec.get());
        QImage shot = view.grab().toImage();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const QColor want = rendered(*bar, x + 4 * y, 0, 7);
                // Checks the middle and two opposite corners of each block. With offsets 0..79 and
                // 0..119, one pixel at each border is left out for rounding.
                QCOMPARE(shot.pixelColor(80 * x + 40, 120 * y + 60), want);
                QCOMPARE(shot.pixelColor(80 * x + 1, 120 * y + 1), want);
                QCOMPARE(shot.pixelColor(80 * x + 78, 120 * y + 118), want);
            }
        QCOMPARE(shot.pixelColor(40, 60), greyOf(0));
        QCOMPARE(shot.pixelColor(280, 180), greyOf(255));
        // the record labelled the bar, and the mapping is the one drawn with
        QCOMPARE(bar->rmin, 0.0);
        QCOMPARE(bar->rmax, 7.0);
        // 4 image pixels over 320 give 80 for each, so 2 maps to 160 and 240 back to 3; vertically
        // 2 over 240 give 120.
        QCOMPARE(view.coord.r2sx(2), 160.0);
        QCOMPARE(view.coord.r2sy(1), 120.0);
        QCOMPARE(view.coord.s2rx(240), 3.0);

        // zoomed to the pixels (1..2, 0..1): each one 160 x 120
        view.setSelectedArea(1, 0, 3, 2);
        view.setViewWAsSelectedArea();
        shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(80, 60), rendered(*bar, 1, 0, 7));
        // The corners (1, 0) and (3, 2) make a 2 x 2 window, so screen (240, 180) lies in image
        // pixel (2, 1), whose value is 2 + 4 * 1 = 6.
        QCOMPARE(shot.pixelColor(240, 180), rendered(*bar, 6, 0, 7));
        // The same 160 as before, but by another mapping: (2 - 1) * 160 instead of 2 * 80.
        QCOMPARE(view.coord.r2sx(2), 160.0);
    }

    // Dragging the colour bar re-renders the record, which frees the image the view
    // drew last time; the next paint must show the new rendering.
    void followsReRendering()
    {
        auto rec = makeRecord(4, 1, [](int x, int) { return x; });
        ImgDispA view;
        view.resize(400, 100);
        view.setImage(rec.get());
        // makeImage() replaces the record's image while the view still holds the pointer to the
        // old one. update() only asks for a later repaint, so the view has to take the pointer
        // anew when it paints.
        connect(bar.get(), &ColorBar::cBarUpdating, &view, [&] {
            rec->makeImage();
            view.update();
        });
        QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(250, 50), rendered(*bar, 2, 0, 3));

        // take the upper handle from the top of the 240-pixel bar down to its middle
        mouseEvent(bar.get(), QEvent::MouseButtonPress, QPoint(10, 2), Qt::LeftButton, {});
        mouseEvent(bar.get(), QEvent::MouseMove, QPoint(10, 120), Qt::LeftButton, {});
        mouseEvent(bar.get(), QEvent::MouseButtonRelease, QPoint(10, 120), Qt::LeftButton, {});
        QCOMPARE(bar->hi, 0.5);
        shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(50, 50), greyOf(0));
        QCOMPARE(shot.pixelColor(150, 50), rendered(*bar, 1, 0, 3)); // 1/3 of the range
        // The lowered handle stretches the greys: 1 is 1/3 of the range 0..3, and (1/3) / 0.5 =
        // 2/3 of 255 is 170. The value 2 sits at 2/3, above 0.5, and saturates.
        QCOMPARE(shot.pixelColor(150, 50), greyOf(170));
        QCOMPARE(shot.pixelColor(250, 50), greyOf(255)); // above the handle
        QCOMPARE(view.image, rec->img);
        QCOMPARE(view.viewImage().pixelColor(2, 0), greyOf(255));
        // The bar outlives this test and the lambda refers to the test's locals, so the connection
        // is cut before they go.
        bar->disconnect(&view);
    }

    void overlay()
    {
        Fixture f;
        f.rec->cbar = bar.get();
        f.view.viewW = QRectF(0, 0, 4, 2);
        Analyzed2DRes map("map");
        AnalyzeCond area;
        area.set(4, 2, 0, 0, QRectF(0, 0, 4, 2), 1, 1);
        map.reset(area);
        // Values from -20 to 50, a range different from the record's 0 to 1118, so the labels on
        // the bar show which of the two was painted.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                map.setData(x, y, 0, 0, 10.0 * (x + 4 * y) - 20);
        map.genImg();

        f.view.setShowOverlayer(true);
        // no map, then a map that is not valid: nothing is drawn, the mapping stays
        f.view.coord.setRealArea(5, 5, 6, 6);
        QImage shot = f.view.grab().toImage();
        QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::white));
        // The record is still set, but with the overlay on the view does not fall back to it.
        QVERIFY(f.view.viewImage().isNull());
        Analyzed2DRes empty("empty");
        f.view.overlayer = &empty;
        shot = f.view.grab().toImage();
        QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::white));
        // 5 is the mark set before the two empty paints; neither of them wrote a new mapping.
        QCOMPARE(f.view.coord.rx0, 5.0);

        f.view.overlayer = &map;
        shot = f.view.grab().toImage();
        for (int x = 0; x < 4; ++x)
            QCOMPARE(shot.pixelColor(80 * x + 40, 180), rendered(*bar, 10.0 * (x + 4) - 20, -20, 50));
        QCOMPARE(bar->rmin, -20.0);
        QCOMPARE(bar->rmax, 50.0);
        QCOMPARE(f.view.viewImage(), *map.img());

        map.setScale(0, 10);
        map.setFixedScale(true);
        // The grab is made for its side effect: painting hands the range to the bar. The fixed
        // scale 0..10 now replaces the data range -20..50.
        f.view.grab();
        QCOMPARE(bar->rmin, 0.0);
        QCOMPARE(bar->rmax, 10.0);

        f.view.setShowOverlayer(false); // back to the record
        f.view.grab();
        QCOMPARE(bar->rmin, 0.0);
        QCOMPARE(bar->rmax, 640.0 + 480 - 2);
    }

    void viewImage_data()
    {
        QTest::addColumn<QRectF>("window");
        QTest::addColumn<QRect>("copied"); // of the source; outside it zero
        QTest::newRow("whole") << QRectF(0, 0, 640, 480) << QRect(0, 0, 640, 480);
        QTest::newRow("zoomed") << QRectF(20, 20, 200, 100) << QRect(20, 20, 200, 100);
        // The ends are truncated, not the size: 20.7 gives 20 and 20.7 + 199.6 = 220.3 gives 220,
        // hence a width of 200 and not 199.
        QTest::newRow("fractional ends") << QRectF(20.7, 20.2, 199.6, 100.1) << QRect(20, 20, 200, 100);
        QTest::newRow("panned out") << QRectF(-40, 20, 640, 480) << QRect(-40, 20, 640, 480);
        // ends truncated toward zero: -40.5 .. 599.5 gives -40 .. 599
        QTest::newRow("negative ends") << QRectF(-40.5, 0, 640, 480) << QRect(-40, 0, 639, 480);
    }
    void viewImage()
    {
        QFETCH(QRectF, window);
        QFETCH(QRect, copied);
        Fixture f;
        f.view.viewW = window;
        const QImage got = f.view.viewImage();
        QCOMPARE(got.size(), copied.size());
        // QImage::copy() also accepts a rectangle that reaches past the image and fills the part
        // outside with zero, which is the black seen at (0, 0) when x is negative.
        QCOMPARE(got, f.rec->img->copy(copied));
        if (copied.x() < 0)
            QCOMPARE(got.pixelColor(0, 0), QColor(0, 0, 0));
    }

    // A window less than a pixel across copies nothing, rather than the whole image.
    void emptyViewImage_data()
    {
        QTest::addColumn<QRectF>("window");
        QTest::newRow("zero width") << QRectF(10, 10, 0, 50);
        QTest::newRow("inside one pixel") << QRectF(10.2, 10.2, 0.5, 0.5);
        QTest::newRow("zero height") << QRectF(10, 10, 50, 0);
    }
    void emptyViewImage()
    {
        QFETCH(QRectF, window);
        Fixture f;
        f.view.viewW = window;
        // QImage::copy() takes a null rectangle to mean the whole image, so an empty window needs
        // a separate answer: a null image.
        QVERIFY(f.view.viewImage().isNull());
    }

    void deepWheelZoomStaysDrawable()
    {
        Fixture f;
        f.view.viewW.moveTo(0.5, 0.5); // the cursor over the centre of pixel (322, 242)
        // Each notch divides the window by 1.1. As 1.1 to the power of 80 is about 2048, the width
        // of 640 shrinks to about 0.31, less than a pixel.
        for (int i = 0; i < 80; ++i)
            ::wheel(&f.view, QPoint(161, 121), 120);
        QVERIFY(f.view.viewW.width() > 0 && f.view.viewW.width() < 0.5);
        QVERIFY(f.view.viewW.contains(322.5, 242.5));
        // The window now lies between 322 and 323, so both ends truncate alike and there is
        // nothing to copy, though the painting below must still work.
        QVERIFY(f.view.viewImage().isNull());
        const QImage shot = f.view.grab().toImage();
        // that one image pixel fills the widget
        QCOMPARE(shot.pixelColor(160, 120), rendered(*bar, 322 + 242, 0, 1118));
    }

    void setSelectedArea_data()
    {
        QTest::addColumn<QRect>("ends"); // x1, y1 as the top-left, x2, y2 as the size
        QTest::addColumn<QRectF>("selection");
        QTest::newRow("in order") << QRect(10, 10, 110, 60) << QRectF(10, 10, 100, 50);
        QTest::newRow("reversed") << QRect(110, 60, 10, 10) << QRectF(10, 10, 100, 50);
        QTest::newRow("reversed in x") << QRect(110, 10, 10, 60) << QRectF(10, 10, 100, 50);
    }
    void setSelectedArea()
    {
        QFETCH(QRect, ends);
        QFETCH(QRectF, selection);
        Fixture f;
        // The QRect only carries four numbers: its width and height hold x2 and y2, not extents,
        // and so may be smaller than x and y.
        f.view.setSelectedArea(ends.x(), ends.y(), ends.width(), ends.height());
        QVERIFY(f.view.areaSelected);
        QCOMPARE(f.view.selectedArea, selection);
        f.view.setViewWAsSelectedArea();
        QCOMPARE(f.view.viewW, selection); // never a negative window
    }

    // Three ways to have nothing to zoom to: no selection yet, one of zero width, and one cleared
    // with the right button. In each the window must keep its full size.
    void zoomNeedsASelection()
    {
        Fixture f;
        f.view.setViewWAsSelectedArea();
        QCOMPARE(f.view.viewW, QRectF(0, 0, 640, 480));
        f.view.setSelectedArea(10, 10, 10, 60); // no width to zoom to
        f.view.setViewWAsSelectedArea();
        QCOMPARE(f.view.viewW, QRectF(0, 0, 640, 480));
        gesture(&f.view, Qt::RightButton, Qt::NoModifier, {{5, 5}});
        f.view.setViewWAsSelectedArea();
        QCOMPARE(f.view.viewW, QRectF(0, 0, 640, 480));
    }

    // The owner's overlay draws over the picture with the mapping of this paint.
    void ownerOverlayUsesTheMapping()
    {
        Fixture f;
        // 320 / 64 = 5 screen pixels per image pixel, so 110 maps to (110 - 100) * 5 = 50 and 120
        // to 100. The red square covers 50..99, and the points checked lie close to its borders on
        // both sides.
        f.view.viewW = QRectF(100, 100, 64, 48);
        connect(&f.view, &DispA::drawImage2, &f.view, [&](QPainter* p) {
            // Read inside the slot, because the mapping for this window is set during the paint,
            // before drawImage2 is emitted.
            const ChCoord& c = f.view.coord;
            p->fillRect(QRectF(QPointF(c.r2sx(110), c.r2sy(110)), QPointF(c.r2sx(120), c.r2sy(120))),
                        Qt::red);
        });
        const QImage shot = f.view.grab().toImage();
        QCOMPARE(shot.pixelColor(51, 51), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(99, 99), QColor(Qt::red));
        QVERIFY(shot.pixelColor(101, 101) != QColor(Qt::red));
        QVERIFY(shot.pixelColor(49, 49) != QColor(Qt::red));
    }
};

QTEST_MAIN(TestImgDispA)
#include "tst_ImgDispA.moc"
