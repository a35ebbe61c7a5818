#include "app/Body.h"

#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

constexpr int W = 80, H = 64;

// A grain on a dark background, as an absorption image shows it, with a smaller and
// denser inclusion off its centre.
double sample(double x, double y)
{
    auto dome = [](double dx, double dy, double r) {
        const double q = 1 - (dx * dx + dy * dy) / (r * r);
        return q > 0 ? std::sqrt(q) : 0.0;
    };
    return 1000 * dome(x - 40, y - 32, 20) + 600 * dome(x - 48, y - 26, 6);
}

// The sample as a file that lines up with the first one under the registration shift s.
QString writeSample(const QString& name, QPoint s)
{
    QVector<quint16> px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            px[y * W + x] = quint16(std::lround(sample(x + s.x(), y + s.y())));
    TiffWriter().write(name, W, H, px.constData());
    return name;
}

QPoint shiftOf(const TiffData* d)
{
    return QPoint(d->xShift, d->yShift);
}

} // namespace

// The main window hands the image processor the I1 image its I1 picker selects, and
// stores the shifts the processor sends in the I1 images.
class TestBodyImgProc : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Three I1 images: the sample, then the sample needing (3, -2) and (-1, 1).
    void loadThree(Body& b)
    {
        load(b, b.SelectI1Files,
             {writeSample(dir.filePath("i1_0.tif"), QPoint(0, 0)),
              writeSample(dir.filePath("i1_1.tif"), QPoint(3, -2)),
              writeSample(dir.filePath("i1_2.tif"), QPoint(-1, 1))});
        QCOMPARE(b.i1Data.size(), 3);
    }

private slots:
    void initTestCase()
    {
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void noImagesChangeNothing()
    {
        Body b;
        b.ShowImgProc->click();
        QVERIFY(b.imgProc.isVisible());
        QCOMPARE(b.imgProc.parent(), nullptr);
        b.imgProc.EdgeDetect->setChecked(true);
        QVERIFY(!b.imgProc.raw);
        b.imgProc.ShiftX->setText("4");
        b.imgProc.SetShift->click();
        b.imgProc.ClearAllShifts->click();
        QVERIFY(b.i1Data.isEmpty());
    }

    void givesTheSelectedImage()
    {
        Body b;
        loadThree(b);
        if (QTest::currentTestFailed())
            return;
        b.imgProc.Compare->setChecked(false);
        // Checking EdgeDetect asks for the selected image: the newest after a load.
        b.imgProc.EdgeDetect->setChecked(true);
        QCOMPARE(b.imgProc.raw, b.i1Data[2]);
        // Each image the main window shows goes to the processor.
        b.SelectI1Files->ShowLatest->setChecked(true);
        b.SelectI1Files->Selected->setCurrentIndex(0);
        QCOMPARE(b.imgProc.raw, b.i1Data[0]);
        QCOMPARE(b.imgProc.w, W);
        // No valid selection: the processor is told there is no image.
        b.SelectI1Files->Selected->setCurrentIndex(-1);
        b.imgProc.BinaryImage->setChecked(false);
        QVERIFY(!b.imgProc.raw);

        b.SelectI1Files->Selected->setCurrentIndex(1);
        QCOMPARE(b.imgProc.raw, b.i1Data[1]);
        // Emptying the stack takes the image from the processor first.
        b.SelectI1Files->Clear->click();
        QVERIFY(b.i1Data.isEmpty());
        QVERIFY(!b.imgProc.raw);
        QCOMPARE(b.imgProc.w, 0);
    }

    void shiftsGoToTheSelectedImage()
    {
        Body b;
        loadThree(b);
        if (QTest::currentTestFailed())
            return;
        b.SelectI1Files->Selected->setCurrentIndex(1);
        b.imgProc.ShiftX->setText("2");
        b.imgProc.ShiftY->setText("-1");
        b.imgProc.SetShift->click();
        QCOMPARE(shiftOf(b.i1Data[0]), QPoint(0, 0));
        QCOMPARE(shiftOf(b.i1Data[1]), QPoint(2, -1));
        QCOMPARE(shiftOf(b.i1Data[2]), QPoint(0, 0));

        b.SelectI1Files->Selected->setCurrentIndex(-1);
        b.imgProc.ShiftX->setText("5");
        b.imgProc.SetShift->click();
        QCOMPARE(shiftOf(b.i1Data[1]), QPoint(2, -1));

        b.i1Data[2]->xShift = 7;
        b.imgProc.ClearAllShifts->click();
        for (const TiffData* d : b.i1Data)
            QCOMPARE(shiftOf(d), QPoint(0, 0));
    }

    // With the first image as the reference, every image shown is registered, and shown
    // again it keeps its shift.
    void registersEachImageShown()
    {
        Body b;
        loadThree(b);
        if (QTest::currentTestFailed())
            return;
        b.SelectI1Files->ShowLatest->setChecked(true);
        b.SelectI1Files->Selected->setCurrentIndex(0);
        QTest::ignoreMessage(QtDebugMsg, "no ref bin image");
        b.imgProc.EdgeDetect->setChecked(true);
        b.imgProc.SetRef->click();
        b.SelectI1Files->Selected->setCurrentIndex(1);
        QCOMPARE(shiftOf(b.i1Data[1]), QPoint(3, -2));
        b.SelectI1Files->Selected->setCurrentIndex(2);
        QCOMPARE(shiftOf(b.i1Data[2]), QPoint(-1, 1));
        b.SelectI1Files->Selected->setCurrentIndex(1);
        QCOMPARE(shiftOf(b.i1Data[1]), QPoint(3, -2));
        QCOMPARE(shiftOf(b.i1Data[0]), QPoint(0, 0));
        // The box sums read the images lined up.
        QCOMPARE(b.i1Data[1]->sumAround(40, 32, 5, 5), b.i1Data[0]->sumAround(40, 32, 5, 5));
        QCOMPARE(b.i1Data[2]->sumAround(48, 26, 3, 3), b.i1Data[0]->sumAround(48, 26, 3, 3));
    }
};

QTEST_MAIN(TestBodyImgProc)
#include "tst_BodyImgProc.moc"
