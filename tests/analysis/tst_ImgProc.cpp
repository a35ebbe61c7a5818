#include "analysis/ImgProc.h"

#include "core/Globals.h"
#include "core/TiffData.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Record = std::unique_ptr<TiffData>;

Record record(int w, int h, const std::function<double(int, int)>& f)
{
    Record d(new TiffData);
    d->width = w;
    d->height = h;
    d->pixelType = TiffData::Float;
    for (int y = 0; y < h; ++y) {
        auto* row = new float[w];
        for (int x = 0; x < w; ++x)
            row[x] = float(f(x, y));
        d->rows.append(row);
    }
    return d;
}

Record uniform(int w, int h, double c)
{
    return record(w, h, [c](int, int) { return c; });
}

// A sample on a dark background as an absorption image shows it: a dome-shaped grain,
// thickest at its centre, with a smaller and denser inclusion off its centre.
double sample(double x, double y)
{
    auto dome = [](double dx, double dy, double r) {
        const double q = 1 - (dx * dx + dy * dy) / (r * r);
        return q > 0 ? std::sqrt(q) : 0.0;
    };
    return 1000 * dome(x - 40, y - 32, 20) + 600 * dome(x - 48, y - 26, 6);
}

// The sample as an image that lines up with sample() under the registration shift s.
Record sampleNeeding(QPoint s)
{
    return record(80, 64, [s](int x, int y) { return sample(x + s.x(), y + s.y()); });
}

// A binary image with ones at the given pixels.
ProcImage* ones(int w, int h, const QVector<QPoint>& at)
{
    auto* b = new ProcImage(w, h);
    for (QPoint p : at)
        b->at(p.x(), p.y()) = 1;
    b->findRange();
    return b;
}

int countOnes(const ProcImage* b)
{
    int n = 0;
    for (double v : b->data)
        n += v == 1.0;
    return n;
}

void typeInto(QLineEdit* e, const QString& text)
{
    e->setText(text);
    emit e->editingFinished();
}

void dragSlider(QSlider* s, int pos)
{
    s->setSliderDown(true);
    s->setSliderPosition(pos);
    s->setSliderDown(false);
}

QRgb rgb(const QImage* img, int x, int y)
{
    return img->pixel(x, y) & 0xffffff;
}

// Takes ref and makes its binary image the reference (its first comparison has none).
void takeReference(ImgProc& p, TiffData* ref)
{
    QTest::ignoreMessage(QtDebugMsg, "no ref bin image");
    p.newRawImage(ref);
    p.SetRef->click();
}

// A window that takes images, shows the plain binary or edge image and does nothing
// by itself with shifts.
void quiet(ImgProc& p)
{
    p.EdgeDetect->setChecked(true);
    p.AAutoShift->setChecked(false);
    p.ASetShift->setChecked(false);
}

} // namespace

class TestImgProc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGlobals(); }

    void form()
    {
        ImgProc p;
        QCOMPARE(p.windowTitle(), QString("Image Processor"));
        QCOMPARE(p.size(), QSize(807, 781));
        QCOMPARE(p.CBar->imageFormat, 13);
        for (QLineEdit* e : {p.ShiftX, p.ShiftY, p.BinThV, p.MinEdgeV, p.NormScolarP})
            QCOMPARE(e->text(), QString("0"));
        QCOMPARE(p.MaxEdgeV->text(), QString("1"));
        for (QLineEdit* e : {p.NormScolarP, p.MaxEdgeV, p.MinEdgeV}) {
            QVERIFY(e->isReadOnly());
            QCOMPARE(e->styleSheet(), QString("background-color: rgb(255, 255, 231);"));
        }
        QVERIFY(p.Compare->isChecked() && p.BinaryImage->isChecked());
        QVERIFY(p.ASetShift->isChecked() && p.AAutoShift->isChecked());
        QVERIFY(!p.EdgeDetect->isChecked());
        QCOMPARE(p.BinThVSlider->minimum(), 0);
        QCOMPARE(p.BinThVSlider->maximum(), 999);
        QCOMPARE(p.BinThVSlider->pageStep(), 100);
        QCOMPARE(p.BinThVSlider->value(), 100);
        QCOMPARE(p.normScalarP, 0.0);
        QCOMPARE(p.SetRef->text(), QString("Set Ref."));
        QCOMPARE(p.ShiftAuto->text(), QString("Auto Shift"));
        QCOMPARE(p.ClearAllShifts->text(), QString("Clear All Shifts"));
        QVERIFY(!p.img && !p.raw && !p.edgeImg && !p.binImg && !p.refBinImg);
    }

    // Only while EdgeDetect is checked does the window take an image; each of the three
    // boxes asks for the selected one when toggled.
    void takesImagesOnlyWhileEdgeDetect()
    {
        ImgProc p;
        QSignalSpy ask(&p, &ImgProc::askGiveData);
        Record d = uniform(5, 4, 10);
        p.newRawImage(d.get());
        QVERIFY(!p.raw && !p.edgeImg);
        QCOMPARE(p.MaxEdgeV->text(), QString("1"));
        QCOMPARE(ask.count(), 0);

        p.EdgeDetect->setChecked(true);
        p.BinaryImage->setChecked(false);
        p.Compare->setChecked(false);
        QCOMPARE(ask.count(), 3);
        p.newRawImage(d.get());
        QCOMPARE(p.raw, d.get());
        QVERIFY(p.edgeImg && p.binImg && p.img);
        QCOMPARE(p.img->size(), QSize(5, 4));

        // With no image any more, a redraw has nothing to show.
        p.newRawImage(nullptr);
        QVERIFY(!p.raw);
        QCOMPARE(p.w, 0);
        QCOMPARE(p.h, 0);
        emit p.CBar->cBarUpdating();
        QVERIFY(p.img->isNull());
    }

    // Pixels outside the image count 0: a uniform image has edges only along its border.
    void uniformImageEdges_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("c");
        QTest::newRow("5 x 4 of 10") << 5 << 4 << 10.0;
        QTest::newRow("3 x 3 of 1.5") << 3 << 3 << 1.5;
        QTest::newRow("7 x 2 of 1000") << 7 << 2 << 1000.0;
    }
    void uniformImageEdges()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, c);
        ImgProc p;
        quiet(p);
        Record d = uniform(w, h, c);
        p.newRawImage(d.get());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int borders = (x == 0 || x == w - 1) + (y == 0 || y == h - 1);
                const double want = borders == 0 ? 0 : borders == 1 ? 3 * c : 2 * c;
                QCOMPARE(p.edgeImg->at(x, y), want);
            }
        QCOMPARE(p.MinEdgeV->text(), QString::number(h > 2 && w > 2 ? 0 : 2 * c, 'g', 6));
        QCOMPARE(p.MaxEdgeV->text(), QString::number(3 * c, 'g', 6));
    }

    void zeroImageRange()
    {
        ImgProc p;
        quiet(p);
        Record d = uniform(4, 4, 0);
        p.newRawImage(d.get());
        QCOMPARE(p.MinEdgeV->text(), QString("0"));
        QCOMPARE(p.MaxEdgeV->text(), QString("2.22507e-308"));
        QCOMPARE(countOnes(p.binImg), 0);
    }

    // A uniform 5 x 4 image of 10 has edges 0 (6 pixels), 20 (the 4 corners) and 30
    // (the other 10 border pixels): Min 0, Max 30.
    void thresholdAtSliderPosition_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("th");
        QTest::addColumn<int>("above");
        QTest::newRow("a tenth") << 100 << "3" << 14;
        QTest::newRow("start") << 0 << "0" << 14;
        QTest::newRow("just below the corners") << 666 << "19.98" << 14;
        QTest::newRow("at the corners: strictly above") << 667 << "20.01" << 10;
        QTest::newRow("end") << 999 << "29.97" << 10;
    }
    void thresholdAtSliderPosition()
    {
        QFETCH(int, pos);
        QFETCH(QString, th);
        QFETCH(int, above);
        ImgProc p;
        quiet(p);
        p.BinThVSlider->setValue(pos);
        Record d = uniform(5, 4, 10);
        p.newRawImage(d.get());
        QCOMPARE(p.BinThV->text(), th);
        QCOMPARE(countOnes(p.binImg), above);

        // Dragging there from elsewhere gives the same threshold.
        dragSlider(p.BinThVSlider, pos == 999 ? 0 : 999);
        dragSlider(p.BinThVSlider, pos);
        QCOMPARE(p.BinThV->text(), th);
        QCOMPARE(countOnes(p.binImg), above);
    }

    void sliderFromTypedThreshold_data()
    {
        QTest::addColumn<QString>("th");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("above");
        QTest::newRow("half") << "15" << 500 << 14;
        QTest::newRow("truncated") << "20.0099" << 666 << 10;
        QTest::newRow("above Max") << "45" << 999 << 0;
        QTest::newRow("below Min") << "-3" << 0 << 20;
        QTest::newRow("no number") << "x" << 0 << 14;
    }
    void sliderFromTypedThreshold()
    {
        QFETCH(QString, th);
        QFETCH(int, pos);
        QFETCH(int, above);
        ImgProc p;
        quiet(p);
        Record d = uniform(5, 4, 10);
        p.newRawImage(d.get());
        typeInto(p.BinThV, th);
        QCOMPARE(p.BinThVSlider->value(), pos);
        QCOMPARE(countOnes(p.binImg), above);
    }

    // A 2 x 2 uniform image has the edge value 2c at every pixel: no range to place a
    // threshold in. The slider stays where it was; from the slider the threshold is Min.
    void zeroWidthRangeMovesNoSlider()
    {
        ImgProc p;
        quiet(p);
        Record d = uniform(2, 2, 5);
        p.newRawImage(d.get());
        QCOMPARE(p.MinEdgeV->text(), QString("10"));
        QCOMPARE(p.MaxEdgeV->text(), QString("10"));
        QCOMPARE(p.BinThV->text(), QString("10"));
        typeInto(p.BinThV, "9");
        QCOMPARE(p.BinThVSlider->value(), 100);
        QCOMPARE(countOnes(p.binImg), 4);
        typeInto(p.BinThV, "12");
        QCOMPARE(p.BinThVSlider->value(), 100);
        QCOMPARE(countOnes(p.binImg), 0);
        dragSlider(p.BinThVSlider, 700);
        QCOMPARE(p.BinThV->text(), QString("10"));
    }

    // The edge or binary image through the window's own colour bar, which labels its range.
    void drawsThroughItsColourBar()
    {
        ImgProc p;
        quiet(p);
        p.Compare->setChecked(false);
        p.BinaryImage->setChecked(false);
        Record d = uniform(5, 4, 10);
        p.newRawImage(d.get());
        QCOMPARE(p.CBar->rmin, 0.0);
        QCOMPARE(p.CBar->rmax, 30.0);
        QCOMPARE(rgb(p.img, 2, 2), p.CBar->colorOfValue(0).rgb() & 0xffffff);
        QCOMPARE(rgb(p.img, 0, 0), p.CBar->colorOfValue(2.0 / 3).rgb() & 0xffffff);
        QCOMPARE(rgb(p.img, 0, 1), p.CBar->colorOfValue(1).rgb() & 0xffffff);

        p.BinaryImage->setChecked(true);
        emit p.updateImg();
        QCOMPARE(p.CBar->rmax, 1.0);
        QCOMPARE(rgb(p.img, 0, 0), p.CBar->colorOfValue(1).rgb() & 0xffffff);
        QCOMPARE(rgb(p.img, 2, 2), p.CBar->colorOfValue(0).rgb() & 0xffffff);
    }

    // The binary image of a uniform 8 x 6 image is its border, 24 pixels. Moved two pixels
    // right, columns 0 and 1 have no source (blue); of the 16 pixels each side keeps,
    // the top and bottom rows (12) coincide: correlation 12 / 16.
    void comparisonAtKnownShift()
    {
        ImgProc p;
        quiet(p);
        p.resize(400, 400);
        p.show();
        Record d = uniform(8, 6, 10);
        takeReference(p, d.get());
        QCOMPARE(p.normScalarP, 1.0);
        QCOMPARE(p.NormScolarP->text(), QString("1"));
        QCOMPARE(p.binCorrelation(), 1.0);
        QCOMPARE(rgb(p.img, 0, 0), qRgb(255, 255, 0) & 0xffffff);
        QCOMPARE(rgb(p.img, 3, 3), 0u);

        typeInto(p.ShiftX, "2");
        QCOMPARE(p.normScalarP, 0.75);
        QCOMPARE(p.NormScolarP->text(), QString("0.75"));
        QCOMPARE(p.binCorrelation(), 0.75);
        for (int y = 0; y < 6; ++y) {
            QCOMPARE(rgb(p.img, 0, y), 0x0000ffu);
            QCOMPARE(rgb(p.img, 1, y), 0x0000ffu);
        }
        QCOMPARE(rgb(p.img, 4, 0), 0xffff00u); // both
        QCOMPARE(rgb(p.img, 2, 3), 0x00ff00u); // the image's left border, moved
        QCOMPARE(rgb(p.img, 7, 3), 0xff0000u); // the reference's right border
        QCOMPARE(rgb(p.img, 4, 3), 0x000000u);

        // The picture shown fills the view.
        const QImage g = p.DispA->grab().toImage();
        QCOMPARE(g.pixel(2, g.height() / 2) & 0xffffff, 0x0000ffu);
        QCOMPARE(g.pixel(g.width() - 2, g.height() / 2) & 0xffffff, 0xff0000u);

        // The first six characters of the number are shown; the value keeps them all.
        typeInto(p.ShiftX, "1");
        typeInto(p.ShiftY, "1");
        // Of 11 pixels each side keeps, two coincide: 2 / 11 = 0.181818.
        QCOMPARE(p.normScalarP, 2.0 / 11);
        QCOMPARE(p.NormScolarP->text(), QString("0.1818"));
    }

    void compareNeedsTwoBinaryImagesOfOneSize()
    {
        ImgProc p;
        quiet(p);
        QTest::ignoreMessage(QtDebugMsg, "no bin image");
        p.ShiftAuto->click();
        Record a = uniform(8, 6, 10), b = uniform(5, 5, 10);
        takeReference(p, a.get());
        QTest::ignoreMessage(QtDebugMsg, "size mis-match");
        p.newRawImage(b.get());
        QTest::ignoreMessage(QtDebugMsg, "size mis-match");
        p.ShiftAuto->click();
        QCOMPARE(p.ShiftX->text(), QString("0"));
    }

    // Each new image is compared and registered: the climb finds the shift planted in a
    // sample image and sends it, ShiftX first.
    void climbFindsPlantedShift()
    {
        ImgProc p;
        p.EdgeDetect->setChecked(true);
        QSignalSpy sent(&p, &ImgProc::imgShift);
        Record ref = sampleNeeding(QPoint(0, 0));
        takeReference(p, ref.get());
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.last(), QVariantList({0, 0}));

        Record cur = sampleNeeding(QPoint(3, -2));
        p.newRawImage(cur.get());
        QCOMPARE(p.ShiftX->text(), QString("3"));
        QCOMPARE(p.ShiftY->text(), QString("-2"));
        QCOMPARE(p.NormScolarP->text(), QString("1"));
        QCOMPARE(sent.last(), QVariantList({3, -2}));
    }

    // Moved one pixel right and down, the image is found in one round of the climb.
    void climbOneRound()
    {
        ImgProc p;
        quiet(p);
        Record ref = sampleNeeding(QPoint(0, 0)), cur = sampleNeeding(QPoint(1, 1));
        takeReference(p, ref.get());
        p.newRawImage(cur.get());
        QSignalSpy sent(&p, &ImgProc::imgShift);
        p.ShiftAuto->click();
        QCOMPARE(p.ShiftX->text(), QString("1"));
        QCOMPARE(p.ShiftY->text(), QString("1"));
        QCOMPARE(sent.count(), 0);
    }

    // Two neighbours equally good: the one tried first wins, and the climb stays there.
    void neighbourTieOrder_data()
    {
        QTest::addColumn<QPoint>("earlier");
        QTest::addColumn<QPoint>("later");
        QTest::newRow("(1,1) before (0,1)") << QPoint(1, 1) << QPoint(0, 1);
        QTest::newRow("(1,0) before (-1,0)") << QPoint(1, 0) << QPoint(-1, 0);
        QTest::newRow("(1,-1) before (0,1)") << QPoint(1, -1) << QPoint(0, 1);
        QTest::newRow("(0,-1) before (-1,-1)") << QPoint(0, -1) << QPoint(-1, -1);
        QTest::newRow("(-1,-1) before (-1,1)") << QPoint(-1, -1) << QPoint(-1, 1);
        QTest::newRow("(-1,0) before (0,1)") << QPoint(-1, 0) << QPoint(0, 1);
    }
    void neighbourTieOrder()
    {
        QFETCH(QPoint, earlier);
        QFETCH(QPoint, later);
        ImgProc p;
        quiet(p);
        const QPoint c(10, 10);
        p.w = p.h = 20;
        p.binImg = ones(20, 20, {c});
        p.refBinImg = ones(20, 20, {c + later, c + earlier});
        p.ShiftAuto->click();
        QCOMPARE(QPoint(p.ShiftX->text().toInt(), p.ShiftY->text().toInt()), earlier);
        QCOMPARE(p.normScalarP, 1 / std::sqrt(2.0));
    }

    // The climb starts from the correlation of this image where it stands; a perfect
    // match left by the previous image must not stop it.
    void climbStartsFromThisImage()
    {
        ImgProc p;
        quiet(p);
        Record ref = sampleNeeding(QPoint(0, 0)), cur = sampleNeeding(QPoint(1, 1));
        takeReference(p, ref.get());
        QCOMPARE(p.normScalarP, 1.0);
        p.Compare->setChecked(false);
        p.newRawImage(cur.get());
        p.Compare->setChecked(true);
        p.ShiftAuto->click();
        QCOMPARE(p.ShiftX->text(), QString("1"));
        QCOMPARE(p.ShiftY->text(), QString("1"));
    }

    // An image that already carries its registration shift shows aligned: the fields and
    // the shift sent are that whole shift, not a move back to (0, 0).
    void alignedImageKeepsItsShift()
    {
        ImgProc p;
        p.EdgeDetect->setChecked(true);
        QSignalSpy sent(&p, &ImgProc::imgShift);
        Record ref = sampleNeeding(QPoint(0, 0));
        takeReference(p, ref.get());

        Record cur = sampleNeeding(QPoint(3, -2));
        cur->xShift = 3;
        cur->yShift = -2;
        p.newRawImage(cur.get());
        QCOMPARE(sent.last(), QVariantList({3, -2}));
        QCOMPARE(p.NormScolarP->text(), QString("1"));
        // Taken again with the fields already at its shift.
        p.newRawImage(cur.get());
        QCOMPARE(sent.last(), QVariantList({3, -2}));
        QCOMPARE(p.ShiftX->text(), QString("3"));
        QCOMPARE(p.ShiftY->text(), QString("-2"));
        p.SetShift->click();
        QCOMPARE(sent.last(), QVariantList({3, -2}));
    }

    void shiftButtonsAndRequests()
    {
        ImgProc p;
        p.Compare->setChecked(false);
        QSignalSpy sent(&p, &ImgProc::imgShift);
        QSignalSpy clear(&p, &ImgProc::askClearAllShifts);
        p.ShiftX->setText("4");
        p.ShiftY->setText("-7");
        p.ShiftR->click();
        p.ShiftR->click();
        p.ShiftL->click();
        p.ShiftD->click();
        p.ShiftU->click();
        p.ShiftU->click();
        p.SetShift->click();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.last(), QVariantList({5, -8}));
        p.ClearAllShifts->click();
        QCOMPARE(clear.count(), 1);
    }
};

QTEST_MAIN(TestImgProc)
#include "tst_ImgProc.moc"
