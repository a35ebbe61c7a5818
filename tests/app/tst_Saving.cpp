#include "app/Saving.h"

#include "analysis/Analyzer.h"
#include "analysis/LCFReference.h"
#include "app/Body.h"
#include "app/SaveDataCfg.h"
#include "core/AnalyzeCond.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "core/VictoreenTable.h"
#include "tests/app/AppTestHelpers.h"
#include "widgets/ColorBar.h"
#include "widgets/XafsFileSelect.h"
#include "widgets/XafsView.h"
#include "tests/core/SmallFileLimit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStatusBar>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <tiffio.h>

#include <cmath>
#include <memory>

namespace {

// A TIFF as libtiff itself reads it: the tags that matter to the image readers and the
// pixels row by row.
struct Tiff {
    bool ok = false;
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bits = 0, samples = 0, compression = 0, photometric = 0, planar = 0,
             orientation = 0;
    QVector<quint16> px;
};

Tiff readTiff(const QString& path)
{
    Tiff r;
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "rc");
    if (!t)
        return r;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &r.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &r.height);
    TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &r.rowsPerStrip);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &r.bits);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &r.samples);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &r.compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &r.photometric);
    TIFFGetField(t, TIFFTAG_PLANARCONFIG, &r.planar);
    TIFFGetField(t, TIFFTAG_ORIENTATION, &r.orientation);
    if (r.bits == 16 && r.samples == 1 && TIFFScanlineSize(t) == tmsize_t(2 * r.width)) {
        r.px.resize(int(r.width * r.height));
        r.ok = true;
        for (uint32_t y = 0; y < r.height && r.ok; ++y)
            r.ok = TIFFReadScanline(t, r.px.data() + y * r.width, y) == 1;
    }
    TIFFClose(t);
    return r;
}

// The fields of a map file as the image readers need them.
void verifyTags(const Tiff& t, int w, int h)
{
    QVERIFY(t.ok);
    QCOMPARE(int(t.width), w);
    QCOMPARE(int(t.height), h);
    QCOMPARE(int(t.bits), 16);
    QCOMPARE(int(t.samples), 1);
    QCOMPARE(int(t.rowsPerStrip), w);
    QCOMPARE(int(t.compression), COMPRESSION_NONE);
    QCOMPARE(int(t.photometric), PHOTOMETRIC_MINISBLACK);
    QCOMPARE(int(t.planar), PLANARCONFIG_CONTIG);
    QCOMPARE(int(t.orientation), ORIENTATION_TOPLEFT);
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A map over a W x H image whose blocks of area hold 1, 2, 3, ... in walk order.
std::unique_ptr<Analyzed2DRes> numberedMap(int W, int H, int xw, int yw, const QRectF& area,
                                           int xstep = -1, int ystep = -1)
{
    auto m = std::make_unique<Analyzed2DRes>("numbered");
    AnalyzeCond a;
    a.set(W, H, xw, yw, area, xstep, ystep);
    m->reset(a);
    double v = 1;
    bool newLine = false;
    do {
        m->setData(a.cx, a.cy, a.xw, a.yw, v++);
    } while (a.next(&newLine));
    return m;
}

quint16 sixteenBit(double v, double lo, double hi)
{
    return quint16(std::trunc((qBound(lo, v, hi) - lo) / (hi - lo) * 65535));
}

// Numbers of a text file, line by line, split at sep.
QVector<QVector<double>> numbersOf(const QString& path, QChar sep)
{
    QVector<QVector<double>> rows;
    const QStringList lines = QString::fromLatin1(contentOf(path)).split('\n');
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        QVector<double> row;
        for (const QString& item : line.split(sep)) {
            bool ok = false;
            row << item.toDouble(&ok);
            if (!ok)
                return {};
        }
        rows << row;
    }
    return rows;
}

QImage greyPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar(10 * x + 40 * y);
    return img;
}

// An I1 stack of n images of w x h pixels, energies by file number, loaded into b; image
// k holds 100 + 10 * x + k at column x.
void loadStack(Body& b, const QString& dir, int w, int h, int n)
{
    QStringList files;
    for (int k = 0; k < n; ++k) {
        QVector<quint16> px(w * h);
        for (int i = 0; i < px.size(); ++i)
            px[i] = quint16(100 + 10 * (i % w) + k);
        files << QString("%1/img%2.tif").arg(dir).arg(k);
        QVERIFY(TiffWriter().write(files.last(), w, h, px.constData()));
    }
    b.SelectI1Files->setEngByCalc(true);
    b.SelectI1Files->setEvenInEng(true);
    b.SelectI1Files->setEngCalcStart(8000);
    b.SelectI1Files->setEngCalcDelta(1);
    load(b, b.SelectI1Files, files);
}

// The main window's Analyzer, made here when the build does not make one; it and its
// spectrum window go before the main window does.
struct WithAnalyzer {
    Body& b;
    Analyzer* own = nullptr;
    XafsView* ownView = nullptr;
    explicit WithAnalyzer(Body& body) : b(body)
    {
        if (!b.analyzer) {
            own = b.analyzer = new Analyzer();
            ownView = own->view;
        }
    }
    ~WithAnalyzer()
    {
        if (own) {
            b.analyzer = nullptr;
            delete own;
            delete ownView;
        }
    }
    Analyzer* operator->() const { return b.analyzer; }
};

// The working directory is dir while it lives.
struct InDir {
    QString before = QDir::currentPath();
    explicit InDir(const QString& dir) { QDir::setCurrent(dir); }
    ~InDir() { QDir::setCurrent(before); }
};

} // namespace

using Names = QStringList;

class TestSaving : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        initGlobals();
        readVictoreen();
        QVERIFY(dir.isValid());
    }
    void cleanup()
    {
        for (const QString& f : filesIn(dir.path()))
            QFile::remove(path(f));
    }

    // The view as the picture it shows, the bar beside it as dir/base-cBar.suffix.
    void viewAndBar()
    {
        ColorBar bar;
        Saving s;
        const QImage view = greyPicture(7, 5);
        QVERIFY(s.saveImage(path("view.png"), view, bar.pixmap));
        QCOMPARE(filesIn(dir.path()), Names({"view-cBar.png", "view.png"}));
        const QImage back(path("view.png"));
        QCOMPARE(back.size(), QSize(7, 5));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                QCOMPARE(qGray(back.pixel(x, y)), 10 * x + 40 * y);
        // The bar's gradient: fraction 0 at the bottom, ~1/2 in the middle, ~1 at the top
        // (rows clear of the labels and handle lines).
        const QImage cBar(path("view-cBar.png"));
        QCOMPARE(cBar.size(), QSize(20, 600));
        QCOMPARE(qGray(cBar.pixel(0, 599)), 0);
        QCOMPARE(qGray(cBar.pixel(0, 300)), 127);
        QCOMPARE(qGray(cBar.pixel(19, 1)), 255);

        QVERIFY(s.saveImageWNum(path("view.png"), "12", view, bar.pixmap));
        QVERIFY(QFile::exists(path("view-12.png")) && QFile::exists(path("view-12-cBar.png")));
        QCOMPARE(QImage(path("view-12.png")).size(), QSize(7, 5));
    }

    // A picture that cannot be written is reported and leaves no file and the earlier
    // one unchanged.
    void pictureFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasView");
        QTest::addColumn<Names>("written");
        QTest::newRow("nothing shown") << "v.png" << false << Names({"v-cBar.png"});
        QTest::newRow("unknown suffix") << "v.xyz" << true << Names();
        QTest::newRow("no suffix") << "v" << true << Names();
        QTest::newRow("no such folder") << "no/such/v.png" << true << Names();
    }
    void pictureFailures()
    {
        QFETCH(QString, name);
        QFETCH(bool, hasView);
        QFETCH(Names, written);
        writeFile(path("v.png"), "older");
        ColorBar bar;
        Saving s;
        QSignalSpy failed(&s, &Saving::failed);
        QVERIFY(!s.saveImage(path(name), hasView ? greyPicture(3, 3) : QImage(), bar.pixmap));
        QVERIFY(!failed.isEmpty());
        QVERIFY(failed[0][0].toString().contains(name));
        QCOMPARE(contentOf(path("v.png")), QByteArray("older"));
        written << "v.png";
        written.sort();
        QCOMPARE(filesIn(dir.path()), written);
    }

    // An empty name writes nothing anywhere (not "-0.tif" or "-cBar." in the working
    // directory) and says why.
    void emptyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("a folder") << "sub/";
    }
    void emptyNames()
    {
        QFETCH(QString, name);
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QDir().mkdir("sub");
        const auto m = numberedMap(4, 4, 0, 0, QRectF(0, 0, 4, 4));
        ColorBar bar;
        Saving s;
        QSignalSpy failed(&s, &Saving::failed);
        SaveDataOptions tiff;
        SaveDataOptions text;
        text.asTiff = false;
        QVERIFY(!s.saveImage(name, greyPicture(2, 2), bar.pixmap));
        QVERIFY(!s.saveImageWNum(name, "3", greyPicture(2, 2), bar.pixmap));
        QVERIFY(!s.saveAllImages(name, {{true, {m.get()}}}, 2));
        QVERIFY(!s.saveData(name, 0, m.get(), tiff, bar.pixmap));
        QVERIFY(!s.saveData(name, 0, m.get(), text, bar.pixmap));
        QVERIFY(!s.saveDataAsTiff(name, 0, m.get(), tiff));
        QVERIFY(!s.saveDataAsText(name, 0, m.get(), text));
        const Names left = filesIn(dir.path()) + filesIn(dir.filePath("sub"));
        QDir().rmdir("sub");
        QVERIFY(QDir::setCurrent(cwd));
        QCOMPARE(left, Names());
        QCOMPARE(failed.size(), 7);
        for (const QList<QVariant>& f : failed)
            QVERIFY(f[0].toString().contains("no file name"));
    }

    // Which files one data save writes, by the options and the row index k.
    void dataFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asTiff");
        QTest::addColumn<int>("k");
        QTest::addColumn<Names>("written");
        QTest::newRow("tiff") << "map.tif" << true << 0 << Names({"map-0--cBar.tif", "map-0.tif"});
        QTest::newRow("tiff, row 2, png bar")
            << "map.png" << true << 2 << Names({"map-2--cBar.png", "map-2.tif"});
        QTest::newRow("text") << "out.dat" << false << 0 << Names({"out-0.dat"});
        QTest::newRow("text, row 3, two dots") << "a.b.txt" << false << 3 << Names({"a.b-3.dat"});
        QTest::newRow("percent sign in the name")
            << "run%1.tif" << true << 0 << Names({"run%1-0--cBar.tif", "run%1-0.tif"});
    }
    void dataFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, asTiff);
        QFETCH(int, k);
        QFETCH(Names, written);
        const auto m = numberedMap(6, 4, 0, 0, QRectF(0, 0, 6, 4));
        ColorBar bar;
        Saving s;
        SaveDataOptions o;
        o.asTiff = asTiff;
        QVERIFY(s.saveData(path(name), k, m.get(), o, bar.pixmap));
        QCOMPARE(filesIn(dir.path()), written);
        if (asTiff) {
            const QImage cBar(path(written[0]));
            QCOMPARE(cBar.size(), QSize(20, 600));
            QCOMPARE(qGray(cBar.pixel(0, 599)), 0);
            verifyTags(readTiff(path(written[1])), 6, 4);
        }
    }

    // Every pixel, scaled over the map's own range or a fixed one; or one value per
    // block: an area of 10 x 6 blocks over a 512 x 512 image.
    void tiffValues_data()
    {
        QTest::addColumn<bool>("asAnalyzed");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("every pixel, own range") << false << false;
        QTest::newRow("every pixel, fixed scale") << false << true;
        QTest::newRow("per block, own range") << true << false;
        QTest::newRow("per block, fixed scale") << true << true;
    }
    void tiffValues()
    {
        QFETCH(bool, asAnalyzed);
        QFETCH(bool, fixed);
        // Blocks 5 x 7 (xw 2, yw 3): (50 - 2 - 1) / 5 + 1 = 10 across, (42 - 3 - 1) / 7 + 1
        // = 6 down, holding 1 ... 60.
        const auto m = numberedMap(512, 512, 2, 3, QRectF(0, 0, 50, 42));
        Saving s;
        SaveDataOptions o;
        o.asAnalyzed = asAnalyzed;
        o.fixedScale = fixed;
        o.scaleMin = 10;
        o.scaleMax = 40;
        const double lo = fixed ? 10 : 1; // the own range is that of the values written
        const double hi = fixed ? 40 : 60;
        QVERIFY(s.saveDataAsTiff(path("m.tif"), 5, m.get(), o));
        QCOMPARE(filesIn(dir.path()), Names({"m-5.tif"}));
        const Tiff t = readTiff(path("m-5.tif"));
        if (asAnalyzed) {
            verifyTags(t, 10, 6);
            for (int i = 0; i < 60; ++i)
                QCOMPARE(t.px[i], sixteenBit(i + 1, lo, hi));
        } else {
            verifyTags(t, 512, 512);
            // Block 12 (second row, second column) covers columns 5 ... 9, rows 7 ... 13.
            QCOMPARE(t.px[512 * 7 + 5], sixteenBit(12, lo, hi));
            QCOMPARE(t.px[512 * 13 + 9], sixteenBit(12, lo, hi));
            QCOMPARE(t.px[512 * 41 + 49], sixteenBit(60, lo, hi));
            QCOMPARE(t.px[512 * 42 + 50], sixteenBit(0, lo, hi));
            QCOMPARE(t.px[512 * 511 + 511], sixteenBit(0, lo, hi));
        }
    }

    // The per-block size is the grid that the walk visits, also where a row's first
    // block already lies past the area's end.
    void blockGrid_data()
    {
        QTest::addColumn<int>("xw");
        QTest::addColumn<int>("yw");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<int>("xstep");
        QTest::addColumn<int>("ystep");
        QTest::addColumn<QSize>("grid");
        QTest::newRow("side by side") << 1 << 1 << QRectF(2.7, 3.9, 10.2, 5.0) << -1 << -1 << QSize(3, 2);
        QTest::newRow("empty area") << 2 << 2 << QRectF(5, 5, 0, 0) << -1 << -1 << QSize(1, 1);
        QTest::newRow("narrow area, small steps") << 3 << 3 << QRectF(10, 10, 0, 2) << 1 << 1 << QSize(1, 1);
        QTest::newRow("every pixel") << 0 << 0 << QRectF(1, 2, 4, 3) << 1 << 1 << QSize(4, 3);
        QTest::newRow("overlapping blocks") << 2 << 1 << QRectF(0, 0, 12, 6) << 2 << 1 << QSize(5, 5);
    }
    void blockGrid()
    {
        QFETCH(int, xw);
        QFETCH(int, yw);
        QFETCH(QRectF, area);
        QFETCH(int, xstep);
        QFETCH(int, ystep);
        QFETCH(QSize, grid);
        const auto m = numberedMap(32, 32, xw, yw, area, xstep, ystep);
        QCOMPARE(Saving::blockGrid(m->area), grid);
        Saving s;
        SaveDataOptions o;
        o.asAnalyzed = true;
        o.fixedScale = true;
        o.scaleMin = 0;
        o.scaleMax = 100;
        QVERIFY(s.saveDataAsTiff(path("g.tif"), 0, m.get(), o));
        const Tiff t = readTiff(path("g-0.tif"));
        verifyTags(t, grid.width(), grid.height());
        QCOMPARE(t.px.last(), sixteenBit(grid.width() * grid.height(), 0, 100));
    }

    // An area reaching far past a small image has more blocks than the map has pixels:
    // refused, not written as a short or garbled grid.
    void tooManyBlocks()
    {
        const auto m = numberedMap(4, 4, 0, 0, QRectF(-10, -10, 40, 40), 1, 1);
        Saving s;
        QSignalSpy failed(&s, &Saving::failed);
        SaveDataOptions o;
        o.asAnalyzed = true;
        QVERIFY(!s.saveDataAsTiff(path("big.tif"), 0, m.get(), o));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed[0][0].toString().contains("40 x 40 blocks"));
        QCOMPARE(filesIn(dir.path()), Names());
    }

    // No selected map, or a map without values: nothing written but the bar, and said.
    void noMap()
    {
        ColorBar bar;
        Saving s;
        QSignalSpy failed(&s, &Saving::failed);
        SaveDataOptions tiff;
        SaveDataOptions text;
        text.asTiff = false;
        QVERIFY(!s.saveData(path("n.tif"), 0, nullptr, tiff, bar.pixmap));
        QCOMPARE(filesIn(dir.path()), Names({"n-0--cBar.tif"}));
        Analyzed2DRes empty("Empty");
        QTest::ignoreMessage(QtDebugMsg, "Map Empty holds no values: not exported");
        QVERIFY(!s.saveDataAsTiff(path("e.tif"), 0, &empty, tiff));
        QVERIFY(!s.saveDataAsText(path("e.dat"), 0, nullptr, text));
        QVERIFY(!s.saveDataAsText(path("e.dat"), 0, &empty, text));
        QCOMPARE(filesIn(dir.path()), Names({"n-0--cBar.tif"}));
        QCOMPARE(failed.size(), 4);
        QVERIFY(failed[0][0].toString().contains("no result map is selected"));
        QVERIFY(failed[1][0].toString().contains("holds no values"));
    }

    void unwritable()
    {
        const auto m = numberedMap(4, 4, 0, 0, QRectF(0, 0, 4, 4));
        Saving s;
        QSignalSpy failed(&s, &Saving::failed);
        SaveDataOptions tiff;
        SaveDataOptions text;
        text.asTiff = false;
        QVERIFY(!s.saveDataAsTiff(path("no/such/m.tif"), 0, m.get(), tiff));
        QVERIFY(!s.saveDataAsText(path("no/such/m.dat"), 0, m.get(), text));
        QVERIFY(!s.saveFlatDark(path("no/such"), 4, 4));
        QCOMPARE(failed.size(), 4);
        QVERIFY(failed[0][0].toString().contains(path("no/such/m-0.tif")));
        QVERIFY(failed[1][0].toString().contains(path("no/such/m-0.dat")));
        QCOMPARE(filesIn(dir.path()), Names());
        QVERIFY(!QFileInfo::exists(path("no")));
    }

    // A write that fails part-way is reported and leaves neither a partial file nor a
    // damaged earlier one.
    void partialWrites()
    {
        const auto m = numberedMap(100, 100, 0, 0, QRectF(0, 0, 100, 100));
        // Noise, which no PNG filter compresses to 4 KiB.
        QImage noise(200, 200, QImage::Format_Grayscale8);
        quint32 r = 12345;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                noise.scanLine(y)[x] = uchar((r = r * 1664525u + 1013904223u) >> 24);
        writeFile(path("big-0.dat"), "older");
        writeFile(path("pic.png"), "older");
        ColorBar bar;
        Saving s;
        QSignalSpy failed(&s, &Saving::failed);
        SaveDataOptions text;
        text.asTiff = false;
        bool textSaved = true, picSaved = true, tiffSaved = true;
        {
            SmallFileLimit limit;
            textSaved = s.saveDataAsText(path("big.dat"), 0, m.get(), text);
            picSaved = s.saveImage(path("pic.png"), noise, bar.pixmap);
            tiffSaved = s.saveDataAsTiff(path("new.tif"), 0, m.get(), SaveDataOptions());
        }
        QVERIFY(!textSaved && !picSaved && !tiffSaved);
        QCOMPARE(failed.size(), 3);
        QVERIFY(failed[0][0].toString().contains(path("big-0.dat")));
        QVERIFY(failed[1][0].toString().contains(path("pic.png")));
        QVERIFY(failed[2][0].toString().contains(path("new-0.tif")));
        QCOMPARE(contentOf(path("big-0.dat")), QByteArray("older"));
        QCOMPARE(contentOf(path("pic.png")), QByteArray("older"));
        // The small bar picture fits and is written.
        QCOMPARE(filesIn(dir.path()), Names({"big-0.dat", "pic-cBar.png", "pic.png"}));
    }

    // Text: one value per block, x-y-value lines or one line per row of blocks.
    void text_data()
    {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("xy");
        QTest::newRow("comma, x y value") << true << true;
        QTest::newRow("space, x y value") << false << true;
        QTest::newRow("comma, rows") << true << false;
        QTest::newRow("space, rows") << false << false;
    }
    void text()
    {
        QFETCH(bool, comma);
        QFETCH(bool, xy);
        // 3 x 2 blocks of 3 x 3 pixels, centres (1, 1), (4, 1), (7, 1), (1, 4), ...
        const auto m = numberedMap(9, 6, 1, 1, QRectF(0, 0, 9, 6));
        m->setData(4, 4, 1, 1, -0.125); // block 5
        Saving s;
        SaveDataOptions o;
        o.asTiff = false;
        o.commaSeparated = comma;
        o.xyValLines = xy;
        o.asAnalyzed = false; // text is always per block
        writeFile(path("t-1.dat"), "an older and much longer file that is replaced\n");
        QVERIFY(s.saveDataAsText(path("t.dat"), 1, m.get(), o));
        QCOMPARE(filesIn(dir.path()), Names({"t-1.dat"}));
        const auto rows = numbersOf(path("t-1.dat"), comma ? ',' : ' ');
        const QVector<double> values{1, 2, 3, 4, -0.125, 6};
        if (xy) {
            QCOMPARE(rows.size(), 6);
            for (int i = 0; i < 6; ++i)
                QCOMPARE(rows[i], QVector<double>({1.0 + 3 * (i % 3), 1.0 + 3 * (i / 3), values[i]}));
        } else {
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[0], values.mid(0, 3));
            QCOMPARE(rows[1], values.mid(3, 3));
        }
    }

    // Every valid map of every used row, kind by kind: rows 0 and 2 used with both kinds
    // valid give all-0-0, all-2-0, all-0-1 and all-2-1; a row with one map gives it for
    // both kinds; unused rows and maps not rendered give nothing.
    void allImages()
    {
        auto kind0 = numberedMap(5, 3, 0, 0, QRectF(0, 0, 5, 3));
        auto kind1 = numberedMap(4, 2, 0, 0, QRectF(0, 0, 4, 2));
        auto unrendered = numberedMap(4, 2, 0, 0, QRectF(0, 0, 4, 2));
        auto single = numberedMap(2, 2, 0, 0, QRectF(0, 0, 2, 2));
        kind0->genImg();
        kind1->genImg();
        single->genImg();
        QVector<Saving::RefRowMaps> rows{{true, {kind0.get(), kind1.get()}},
                                         {false, {kind0.get(), kind1.get()}},
                                         {true, {kind1.get(), kind0.get()}},
                                         {true, {unrendered.get(), unrendered.get()}},
                                         {true, {single.get()}}};
        Saving s;
        QVERIFY(s.saveAllImages(path("all.png"), rows, 2));
        QCOMPARE(filesIn(dir.path()), Names({"all-0-0.png", "all-0-1.png", "all-2-0.png",
                                             "all-2-1.png", "all-4-0.png", "all-4-1.png"}));
        const QImage a00(path("all-0-0.png"));
        QCOMPARE(a00.size(), QSize(5, 3));
        // Values 1 ... 15 over their own range: the first pixel black, the last white.
        QCOMPARE(qGray(a00.pixel(0, 0)), 0);
        QCOMPARE(qGray(a00.pixel(4, 2)), 255);
        QCOMPARE(qGray(a00.pixel(2, 1)), 128); // value 8: fraction 1/2
        QCOMPARE(QImage(path("all-0-1.png")).size(), QSize(4, 2));
        QCOMPARE(QImage(path("all-2-0.png")).size(), QSize(4, 2));
        QCOMPARE(QImage(path("all-2-1.png")).size(), QSize(5, 3));
        QCOMPARE(QImage(path("all-4-1.png")).size(), QSize(2, 2));

        cleanup();
        QSignalSpy failed(&s, &Saving::failed);
        QVERIFY(!s.saveAllImages(path("none.png"), {rows[1], rows[3]}, 2));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(filesIn(dir.path()), Names());

        // The order of the saves, seen in the reports of a suffix that names no format:
        // kind by kind, and row by row within a kind.
        failed.clear();
        QVERIFY(!s.saveAllImages(path("all.xyz"), rows.mid(0, 3), 2));
        Names tried;
        for (const QList<QVariant>& f : failed)
            tried << QRegularExpression(R"(all-\d-\d\.xyz)").match(f[0].toString()).captured();
        QCOMPARE(tried, Names({"all-0-0.xyz", "all-2-0.xyz", "all-0-1.xyz", "all-2-1.xyz"}));
    }

    void flatDark()
    {
        Saving s;
        QSignalSpy failed(&s, &Saving::failed);
        QVERIFY(!s.saveFlatDark(dir.path(), -1, -1));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed[0][0].toString().contains("no image is loaded"));
        QCOMPARE(filesIn(dir.path()), Names());

        QVERIFY(s.saveFlatDark(dir.path(), 7, 9));
        QCOMPARE(filesIn(dir.path()), Names({"dark.dat", "flat.dat"}));
        const Tiff flat = readTiff(path("flat.dat"));
        const Tiff dark = readTiff(path("dark.dat"));
        verifyTags(flat, 7, 9);
        verifyTags(dark, 7, 9);
        QCOMPARE(flat.px, QVector<quint16>(63, 1));
        QCOMPARE(dark.px, QVector<quint16>(63, 0));
    }

    // The main window: its dialogs and panel, and the saves of what it shows.

    void windowDialogs()
    {
        dataRoot = dir.path(); // an existing folder, which the dialogs keep
        Body b;
        QCOMPARE(b.saveImgDialog->directory(), QDir(dataRoot));
        QCOMPARE(b.saveImgDialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(b.saveImgDialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(b.saveImgDialog->nameFilters(), Names({"Image File (*.png)", "Any Files (* *.*)"}));
        QCOMPARE(b.saveDataDialog->directory(), QDir(dataRoot));
        QCOMPARE(b.saveDataDialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(b.saveDataDialog->acceptMode(), QFileDialog::AcceptSave);
        for (QWidget* w : {static_cast<QWidget*>(b.saveImgDialog.get()),
                           static_cast<QWidget*>(b.saveDataDialog.get()),
                           static_cast<QWidget*>(b.saveDataCfg)})
            QVERIFY(!w->parentWidget() && !w->isVisible());

        b.SaveDataCfgB->click();
        QVERIFY(b.saveDataCfg->isVisible());
        b.SaveImage->click();
        QVERIFY(b.saveImgDialog->isVisible());
        b.SaveData->click();
        QVERIFY(b.saveDataDialog->isVisible());
        QCOMPARE(b.saveDataDialog->nameFilters(), Names({"Tiff File (*.tif)", "Any Files (* *.*)"}));
        b.saveDataDialog->hide();
        b.saveDataCfg->setSaveAsText();
        b.SaveData->click();
        QCOMPARE(b.saveDataDialog->nameFilters(), Names({"Data File (*.dat)", "Any Files (* *.*)"}));
        for (QWidget* w : {static_cast<QWidget*>(b.saveImgDialog.get()),
                           static_cast<QWidget*>(b.saveDataDialog.get()),
                           static_cast<QWidget*>(b.saveDataCfg)})
            w->hide();
    }

    // The image chosen in the dialog is the view's picture, with the bar beside it.
    void windowImage()
    {
        QTemporaryDir data;
        Body b;
        loadStack(b, data.path(), 12, 8, 2);
        QCOMPARE(b.imgW, 12);
        const QImage shown = b.dispA->viewImage();
        QCOMPARE(shown.size(), QSize(12, 8));
        emit b.saveImgDialog->fileSelected(path("view.png"));
        QCOMPARE(filesIn(dir.path()), Names({"view-cBar.png", "view.png"}));
        const QImage back(path("view.png"));
        QCOMPARE(back.size(), QSize(12, 8));
        for (int x = 0; x < 12; ++x)
            QCOMPARE(qGray(back.pixel(x, 3)), qGray(shown.pixel(x, 3)));
        QVERIFY(qGray(back.pixel(11, 0)) > qGray(back.pixel(0, 0))); // the ramp across
        QCOMPARE(QImage(path("view-cBar.png")).size(), QSize(20, 600));
        b.saveImageWNum(path("view.png"), "7");
        QVERIFY(QFile::exists(path("view-7.png")) && QFile::exists(path("view-7-cBar.png")));
    }

    // "flat.dat" and "dark.dat" go into the working directory at the image size, and
    // are refused before there is an image.
    void windowFlatDark()
    {
        QTemporaryDir data;
        InDir here(dir.path());
        Body b;
        b.SaveFlatDark->click();
        QCOMPARE(filesIn(dir.path()), Names());
        QVERIFY(b.statusBar()->currentMessage().contains("no image is loaded"));
        loadStack(b, data.path(), 6, 5, 1);
        b.SaveFlatDark->click();
        QCOMPARE(filesIn(dir.path()), Names({"dark.dat", "flat.dat"}));
        const Tiff flat = readTiff(path("flat.dat"));
        verifyTags(flat, 6, 5);
        QCOMPARE(flat.px, QVector<quint16>(30, 1));
        const Tiff dark = readTiff(path("dark.dat"));
        verifyTags(dark, 6, 5);
        QCOMPARE(dark.px, QVector<quint16>(30, 0));
        // The image readers take them by content, as a dark image.
        b.selectedDark(path("dark.dat"));
        QVERIFY(b.darkData);
        QCOMPARE(b.darkData->width, 6);
    }

    // The selected map, with the index of the first row that shows its map in the name.
    void windowData()
    {
        Body b;
        WithAnalyzer a(b);
        a->SelMLCFA->setChecked(true);
        a->SelDMut->setChecked(true);
        QVERIFY(a->lcfRefs.size() >= 2);
        Analyzed2DRes* m = a->lcfRefs[1]->results[0];
        AnalyzeCond area;
        area.set(8, 4, 0, 0, QRectF(0, 0, 8, 4), -1, -1);
        m->reset(area);
        for (int i = 0; i < 32; ++i)
            m->setData(i % 8, i / 8, 0, 0, i);

        // No row shows its map: nothing is selected, only the bar is written, as index 0.
        emit b.saveDataDialog->fileSelected(path("map.tif"));
        QCOMPARE(filesIn(dir.path()), Names({"map-0--cBar.tif"}));
        QVERIFY(b.statusBar()->currentMessage().contains("no result map is selected"));
        cleanup();

        a->lcfRefs[1]->Show->setChecked(true);
        QCOMPARE(b.shownRefIndex(), 1);
        QCOMPARE(a->selectedRes(), m);
        emit b.saveDataDialog->fileSelected(path("map.tif"));
        QCOMPARE(filesIn(dir.path()), Names({"map-1--cBar.tif", "map-1.tif"}));
        const Tiff t = readTiff(path("map-1.tif"));
        verifyTags(t, 8, 4);
        for (int i = 0; i < 32; ++i)
            QCOMPARE(t.px[i], sixteenBit(i, 0, 31));
        cleanup();

        b.saveDataCfg->setSaveTiffScaleFixed(true);
        b.saveDataCfg->setSaveTiffScaleMin(0);
        b.saveDataCfg->setSaveTiffScaleMax(15.5);
        b.saveDataAsTiff(path("fixed.tif"), 4);
        QCOMPARE(readTiff(path("fixed-4.tif")).px[10], sixteenBit(10, 0, 15.5));
        QCOMPARE(readTiff(path("fixed-4.tif")).px[20], quint16(65535));
        cleanup();

        b.saveDataCfg->setSaveAsText();
        b.saveDataCfg->setSaveTextAsSSV();
        b.saveDataCfg->setSaveTextAsValValVal();
        b.saveData(path("out.dat"));
        QCOMPARE(filesIn(dir.path()), Names({"out-1.dat"}));
        const auto rows = numbersOf(path("out-1.dat"), ' ');
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[3], QVector<double>({24, 25, 26, 27, 28, 29, 30, 31}));
        b.saveDataAsText(path("other.dat"), 2);
        QVERIFY(QFile::exists(path("other-2.dat")));
    }

    // The pictures of the maps of the rows in use.
    void windowAllImages()
    {
        Body b;
        WithAnalyzer a(b);
        AnalyzeCond area;
        area.set(3, 2, 0, 0, QRectF(0, 0, 3, 2), -1, -1);
        for (int i : {0, 2}) {
            LCFReference* r = a->lcfRefs[i];
            r->XFS->selected = true; // as after a reference file was read
            r->XFS->Use->setChecked(true);
            for (Analyzed2DRes* m : r->results) {
                m->reset(area);
                m->setData(0, 0, 0, 0, 1);
                m->genImg();
            }
        }
        a->lcfRefs[1]->XFS->Use->setChecked(true); // no file: not in use
        b.saveAllImages(path("all.png"));
        QCOMPARE(filesIn(dir.path()), Names({"all-0-0.png", "all-0-1.png", "all-2-0.png", "all-2-1.png"}));
        QCOMPARE(QImage(path("all-2-1.png")).size(), QSize(3, 2));
    }

    // Empty names from the window or a script write nothing into the working directory.
    void windowEmptyNames()
    {
        InDir here(dir.path());
        Body b;
        WithAnalyzer a(b);
        a->lcfRefs[0]->Show->setChecked(true);
        Analyzed2DRes* m = a->selectedRes();
        QVERIFY(m);
        AnalyzeCond area;
        area.set(2, 2, 0, 0, QRectF(0, 0, 2, 2), -1, -1);
        m->reset(area);
        b.saveImage("");
        b.saveImageWNum("", "0");
        b.saveAllImages("");
        b.saveData("");
        b.saveDataAsTiff("", 0);
        b.saveDataAsText("", 0);
        b.saveDataCfg->setSaveAsText();
        b.saveData("");
        QCOMPARE(filesIn(dir.path()), Names());
        QVERIFY(b.statusBar()->currentMessage().contains("no file name"));
    }
};

QTEST_MAIN(TestSaving)
#include "tst_Saving.moc"
