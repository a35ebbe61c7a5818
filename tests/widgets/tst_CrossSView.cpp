#include "widgets/CrossSView.h"

#include <QtTest>

namespace {

const QRgb black = qRgb(0, 0, 0);
const QRgb cursor = qRgb(192, 192, 0);

QImage grabbed(CrossSView& v)
{
    return v.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Columns (or rows) of a row (column) of the image holding the colour c.
QVector<int> hits(const QImage& img, QRgb c, int line, bool alongRow)
{
    QVector<int> at;
    const int n = alongRow ? img.width() : img.height();
    for (int i = 0; i < n; ++i)
        if ((alongRow ? img.pixel(i, line) : img.pixel(line, i)) == c)
            at << i;
    return at;
}

// A triangle over positions 0..99: 10 at both ends, its peak 50 at position 20.
Spectrum triangle()
{
    Spectrum s;
    for (int x = 0; x < 100; ++x)
        s.addPoint(x, x <= 20 ? 10 + 2.0 * x : 50 - 40.0 * (x - 20) / 79);
    return s;
}

} // namespace

class TestCrossSView : public QObject {
    Q_OBJECT
private slots:
    // Row profiles run left to right with the value upwards; column profiles run
    // bottom to top with the value to the right. The peak touches the widget's far edge.
    void profileAndCursor_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("peakAt");   // pixel of position 20 along the profile axis
        QTest::addColumn<int>("cursorAt"); // pixel of position 50
        // 200 wide: map(20) = 20*200/99 = 40.4, map(50) = 101.01.
        QTest::newRow("row") << 0 << QSize(200, 100) << 40 << 101;
        // 200 high, bottom up: map(20) = 200 - 40.4 = 159.6, map(50) = 98.99.
        QTest::newRow("column") << 1 << QSize(100, 200) << 159 << 98;
    }
    void profileAndCursor()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(int, peakAt);
        QFETCH(int, cursorAt);
        CrossSView v;
        v.resize(size);
        v.profile = triangle();
        v.orientation = orientation;
        v.cursorPos = 50;
        const QImage img = grabbed(v);
        const bool row = orientation == 0;

        // The peak value reaches the top (row) or right (column) edge at position 20.
        const QVector<int> peak = row ? hits(img, black, 0, true) : hits(img, black, size.width() - 1, false);
        QVERIFY(!peak.isEmpty());
        QVERIFY2(qAbs(peak.first() - peakAt) <= 1 && qAbs(peak.last() - peakAt) <= 1,
                 qPrintable(QString("%1..%2").arg(peak.first()).arg(peak.last())));
        // Position 0 and position 99 lie at the two ends of the profile axis.
        const int nearStart = row ? 1 : size.height() - 2, nearEnd = row ? size.width() - 2 : 1;
        QVERIFY(!(row ? hits(img, black, nearStart, false) : hits(img, black, nearStart, true)).isEmpty());
        QVERIFY(!(row ? hits(img, black, nearEnd, false) : hits(img, black, nearEnd, true)).isEmpty());

        // The cursor line crosses the whole widget at position 50.
        const QVector<int> line = row ? hits(img, cursor, cursorAt, false) : hits(img, cursor, cursorAt, true);
        const int across = row ? size.height() : size.width();
        QVERIFY2(line.size() >= across - 2, qPrintable(QString::number(line.size())));
        QVERIFY((row ? hits(img, cursor, cursorAt + 1, false) : hits(img, cursor, cursorAt + 1, true)).isEmpty());
        QVERIFY((row ? hits(img, cursor, cursorAt - 1, false) : hits(img, cursor, cursorAt - 1, true)).isEmpty());
    }

    // A flat profile is drawn as a level line through the middle, not at an edge.
    // Repainted from its drawn copy and clipped to the widget, the profile shows exactly
    // the pixels of drawing it unclipped at every paint, inside a window at an offset,
    // as the cursor moves, and follows a new profile, a resize and the pen the widget's
    // palette gives its painter.
    void drawnCopyPaintsTheSamePixels_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QColor>("text");
        QTest::newRow("row") << 0 << QColor();
        QTest::newRow("column") << 1 << QColor();
        QTest::newRow("column, red text pen") << 1 << QColor(200, 30, 30);
    }
    void drawnCopyPaintsTheSamePixels()
    {
        QFETCH(int, orientation);
        QFETCH(QColor, text);
        QWidget top;
        top.resize(300, 300);
        auto* v = new CrossSView(&top);
        v->setGeometry(11, 5, 237, 173);
        if (text.isValid()) {
            QPalette pal = v->palette();
            pal.setColor(QPalette::WindowText, text);
            v->setPalette(pal);
        }
        v->orientation = orientation;
        v->profile = triangle();
        v->cursorPos = 30;
        top.show();
        auto shot = [&](bool cached) {
            v->cacheProfile = v->clipToWidget = cached;
            return top.grab().toImage();
        };
        const QImage plain = shot(false);
        QCOMPARE(shot(true), plain);
        QCOMPARE(shot(true), plain); // from the copy
        v->cursorPos = 70;
        const QImage moved = shot(false);
        QVERIFY(moved != plain);
        QCOMPARE(shot(true), moved);
        Spectrum other = triangle();
        other.points[40].y = 45; // one point changed keeps min and max
        v->profile = other;
        const QImage changed = shot(false);
        QVERIFY(changed != moved);
        QCOMPARE(shot(true), changed);
        v->resize(181, 203);
        const QImage resized = shot(false);
        QVERIFY(resized != changed);
        QCOMPARE(shot(true), resized);
        if (text.isValid())
            QVERIFY(hits(resized.convertToFormat(QImage::Format_RGB32), text.rgb(), 5 + 100, true).size() > 0);
    }

    void flatProfile()
    {
        CrossSView v;
        v.resize(200, 100);
        for (int x = 0; x < 100; ++x)
            v.profile.addPoint(x, 30);
        const QImage img = grabbed(v);
        QVERIFY(hits(img, black, 50, true).size() > 190);
        QVERIFY(hits(img, black, 0, true).isEmpty());
        QVERIFY(hits(img, black, 99, true).isEmpty());
        QVERIFY(hits(img, black, 100, false).size() == 1);
    }

    void emptyProfileDrawsNothing()
    {
        CrossSView v;
        v.resize(120, 80);
        v.cursorPos = 10;
        QImage white(v.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QImage img = grabbed(v);
        // The frame of the styled panel aside, nothing is drawn.
        const QRect inner = v.contentsRect();
        QCOMPARE(img.copy(inner), white.copy(inner));
    }

    void shiftMovesThePositions()
    {
        CrossSView v;
        v.resize(200, 100);
        v.profile = triangle();
        v.profile.shiftOn = true;
        v.profile.shift = 10; // positions -10..89
        v.cursorPos = 40;     // where position 50 was without the shift
        const QImage img = grabbed(v);
        QVERIFY(hits(img, cursor, 101, false).size() >= 98);
        // The peak, at position 10 now, is drawn where it was.
        const QVector<int> peak = hits(img, black, 0, true);
        QVERIFY(!peak.isEmpty() && qAbs(peak.first() - 40) <= 1);
        QVERIFY(!v.zoomEnabled && !v.panEnabled);
    }
};

QTEST_MAIN(TestCrossSView)
#include "tst_CrossSView.moc"
