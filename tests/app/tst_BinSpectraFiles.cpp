/*
 * Saves block spectra of small computed images as text and reads the files back to check the
 * header, the block centres and the values. A Stack makes the images, a BlockSpectra is built over
 * its two lists and a BinSpectraFiles over that; write() then takes the kind of values, a file
 * name and the area, and linesOf() and numbers() take the result apart. The images are deleted
 * with their Stack, so it is declared before the objects built on them and outlives them. The
 * tests share one temporary directory and stay apart by their file names.
 */
#include "app/BinSpectraFiles.h"

#include "app/BlockSpectra.h"
#include "core/Analyzed2DRes.h"
#include "core/TiffData.h"
#include "core/XafsSpectrum.h"
#include "tests/core/SmallFileLimit.h"

#include <QDir>
#include <QFile>
#include <QRectF>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <cmath>

namespace {

// Images of W x H over energies 8900 + 10 k with a smooth edge at 9000 eV: I1 falls by
// a pixel-dependent amount across it, I0 is flat.
struct Stack {
    // The lists own their images until the destructor runs. A copied Stack would hold the same
    // pointers and both destructors would delete them, so keep one object and pass it by
    // reference.
    QVector<TiffData*> i1, i0;
    Stack(int W, int H, int images)
    {
        for (int k = 0; k < images; ++k) {
            const double e = 8900 + 10 * k;
            i1.append(image(W, H, e, [e](int x, int y) {
                // The arctangent term goes from nearly 0 to nearly 0.5 across 9000 eV. At x = 0,
                // mu is about 0.31 at 8900 eV and 0.80 at 9290 eV, so I1 falls from about 22000 to
                // about 13500. The x term and the added y make blocks at different places give
                // different values.
                const double mu = 0.3 + 0.001 * x + 0.5 * (0.5 + std::atan((e - 9000) / 5) / M_PI);
                return 30000 * std::exp(-mu) + y;
            }));
        }
        // One I0 image serves all the I1 energies, and being flat it adds no structure of its own
        // to the absorption.
        i0.append(image(W, H, 8900, [](int, int) { return 30000.0; }));
    }
    ~Stack()
    {
        deleteTiffDataList(i1);
        deleteTiffDataList(i0);
    }
    template <typename F> static TiffData* image(int W, int H, double e, F f)
    {
        auto* d = new TiffData;
        d->width = W;
        d->height = H;
        d->pixelType = TiffData::Float;
        d->energy = e;
        for (int y = 0; y < H; ++y) {
            // Each row is its own array of W floats, in step with the Float pixel type set above,
            // and rows are appended from y = 0 upwards.
            auto* row = new float[size_t(W)];
            for (int x = 0; x < W; ++x)
                row[x] = float(f(x, y));
            d->rows.append(row);
        }
        return d;
    }
};

AnalyzeCond areaOf(int W, int H, int xw, int yw, const QRectF& r)
{
    AnalyzeCond c;
    // The rectangle is given as left, top, width and height, not as two corners: QRectF(6, 0, 9,
    // 3) spans x from 6 to 15.
    c.set(W, H, xw, yw, r, -1, -1);
    return c;
}

QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

QVector<double> numbers(const QString& line)
{
    QVector<double> v;
    // A word that is no number becomes 0 without a sign of it, so this suits data lines and not
    // the header.
    for (const QString& w : line.split(' ', Qt::SkipEmptyParts))
        v << w.toDouble();
    return v;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBinSpectraFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void goldenArea_data()
    {
        // The kind travels as an int, a type QTest can store in its table as it is, and is cast
        // back where write() is called.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        // Number of columns before the energy-value pairs: centre x, centre y and, except for raw
        // intensity, the energy shift.
        QTest::addColumn<int>("leading");
        QTest::newRow("normalised") << int(BinSpectraFiles::Normalized)
                                    << "# Kelvadrome Save Normalized Xafs Spectra 1.0" << 3;
        QTest::newRow("raw absorption") << int(BinSpectraFiles::RawXafs)
                                        << "# Kelvadrome Save Raw Xafs Spectra 1.0" << 3;
        QTest::newRow("raw intensity") << int(BinSpectraFiles::RawIntensity)
                                       << "# Kelvadrome Save Raw Spectra 1.0" << 2;
    }

    // The whole 100 x 80 image in blocks of 21 x 21: five centres across, four down, one
    // line each after the seven header lines, each with 40 energy-value pairs.
    void goldenArea()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(int, leading);
        Stack s(100, 80, 40);
        Analyzed2DRes shifts("a2d esm");
        shifts.reset(areaOf(100, 80, 0, 0, QRectF(0, 0, 100, 80)));
        // The map has half widths of 0, so this sets the one pixel (31, 52), which is also a block
        // centre. The other centres must read back a shift of 0.
        shifts.setData(31, 52, 0, 0, 1.25);
        BlockSpectra b(s.i1, s.i0, nullptr, 100, 80);
        b.eShiftMap = &shifts;
        BinSpectraFiles files(b);
        const QString name = dir.filePath(QString("golden%1").arg(kind));
        QVERIFY(files.write(BinSpectraFiles::Kind(kind), name, areaOf(100, 80, 10, 10, QRectF(0, 0, 100, 80))));
        QCOMPARE(files.fileName(), name + ".dat");
        QVERIFY(!QFile::exists(name));

        const QStringList lines = linesOf(name + ".dat");
        QCOMPARE(lines.size(), 7 + 20);
        QCOMPARE(lines[0], title);
        QCOMPARE(lines[1], QString("# X-Range (x0, x1), steps : 0 100 5"));
        QCOMPARE(lines[2], QString("# Y-Range (y0, y1), steps : 0 80 4"));
        QCOMPARE(lines[3], QString("# Full Width, Height      : 100 80"));
        QCOMPARE(lines[4], QString("# Bin Half Width, Height  : 10 10"));
        QCOMPARE(lines[5], QString("# Step dX, dY             : 21 21"));
        QCOMPARE(lines[6], QString("# End of Header"));
        int i = 7;
        // Centres start at the half width, 10, and go on by 2 * 10 + 1 = 21. The last blocks
        // overhang the image: the one at x = 94 reaches column 104 while the image ends at 99.
        // Their centres are inside, so they still have a full spectrum.
        for (int cy : {10, 31, 52, 73}) {
            for (int cx : {10, 31, 52, 73, 94}) {
                const QVector<double> v = numbers(lines[i++]);
                QCOMPARE(v.size(), leading + 2 * 40);
                QCOMPARE(v[0], double(cx));
                QCOMPARE(v[1], double(cy));
                if (leading == 3)
                    QCOMPARE(v[2], cx == 31 && cy == 52 ? 1.25 : 0.0);
                // The energies as loaded, without the shift.
                for (int k = 0; k < 40; ++k)
                    QCOMPARE(v[leading + 2 * k], 8900.0 + 10 * k);
                if (kind == BinSpectraFiles::RawIntensity) {
                    const double sum = s.i1[0]->sumAround(cx, cy, 10, 10);
                    // The tolerance is relative because the value went through decimal text. Index
                    // leading + 1 is the value of the first image, and leading + 79 that of the
                    // last, since 2 * 39 + 1 = 79.
                    QVERIFY(std::fabs(v[leading + 1] - sum) <= 1e-5 * sum);
                } else if (kind == BinSpectraFiles::RawXafs) {
                    const Spectrum mu = b.muT(cx, cy, 10, 10);
                    QVERIFY(std::fabs(v[leading + 79] - mu.points[39].y) <= 1e-5 * std::fabs(mu.points[39].y));
                } else {
                    // (mu - post) / (post - pre): about -1 well below the edge, about 0
                    // well above it.
                    QVERIFY(std::fabs(v[leading + 1] + 1.0) < 0.1);
                    QVERIFY(std::fabs(v[leading + 79]) < 0.1);
                }
            }
        }
    }

    void otherHalfWidths()
    {
        Stack s(30, 40, 3);
        BlockSpectra b(s.i1, s.i0, nullptr, 30, 40);
        BinSpectraFiles files(b);
        const QString name = dir.filePath("hw.txt");
        // Blocks are 7 x 11 pixels here, and a started block counts: 20 / 7 and 30 / 11 both round
        // up to 3, which gives 9 lines. The first centre is (2 + 3, 4 + 5) = (5, 9). The name
        // already has an extension, so no .dat is added.
        QVERIFY(files.write(BinSpectraFiles::RawIntensity, name, areaOf(30, 40, 3, 5, QRectF(2, 4, 20, 30))));
        const QStringList lines = linesOf(name);
        QCOMPARE(lines[1], QString("# X-Range (x0, x1), steps : 2 22 3"));
        QCOMPARE(lines[2], QString("# Y-Range (y0, y1), steps : 4 34 3"));
        QCOMPARE(lines[4], QString("# Bin Half Width, Height  : 3 5"));
        QCOMPARE(lines[5], QString("# Step dX, dY             : 7 11"));
        QCOMPARE(lines.size(), 7 + 9);
        QCOMPARE(numbers(lines[7]).mid(0, 2), (QVector<double>{5, 9}));
    }

    // An area of no height still writes its first row of blocks, and its progress has no
    // 0/0.
    void zeroHeightArea()
    {
        Stack s(10, 10, 3);
        BlockSpectra b(s.i1, s.i0, nullptr, 10, 10);
        const QString name = dir.filePath("flat.dat");
        // QTest fails the test if an announced message does not come, so this also checks the
        // progress text.
        QTest::ignoreMessage(QtDebugMsg, "Save Xafs Spectra : Progress 0");
        QVERIFY(BinSpectraFiles(b).write(BinSpectraFiles::RawXafs, name, areaOf(10, 10, 1, 1, QRectF(2, 3, 6, 0))));
        const QStringList lines = linesOf(name);
        QCOMPARE(lines.size(), 7 + 2);
        QCOMPARE(numbers(lines[7]).mid(0, 3), (QVector<double>{3, 4, 0}));
        QCOMPARE(numbers(lines[8]).mid(0, 3), (QVector<double>{6, 4, 0}));
    }

    // Blocks beyond the image have no spectrum: the line holds the centre alone.
    void blocksOutsideTheImage()
    {
        Stack s(10, 10, 3);
        BlockSpectra b(s.i1, s.i0, nullptr, 10, 10);
        const QString name = dir.filePath("outside.dat");
        QVERIFY(BinSpectraFiles(b).write(BinSpectraFiles::RawIntensity, name, areaOf(10, 10, 1, 1, QRectF(6, 0, 9, 3))));
        const QStringList lines = linesOf(name);
        QCOMPARE(lines.size(), 7 + 3);
        QCOMPARE(numbers(lines[7]).size(), 2 + 6);
        // The block around 10 covers columns 9 to 11 and so still touches the image's last column,
        // 9. What counts is the centre, which lies outside.
        QCOMPARE(lines[8], QString("10 1"));
        QCOMPARE(lines[9], QString("13 1"));
    }

    void noImagesNoFile()
    {
        QVector<TiffData*> none;
        BlockSpectra b(none, none, nullptr, 10, 10);
        BinSpectraFiles files(b);
        const QString name = dir.filePath("none.dat");
        // With nothing to save, write() returns false and leaves error() empty; a caller tells
        // this from a failed write by the text.
        QVERIFY(!files.write(BinSpectraFiles::Normalized, name, areaOf(10, 10, 1, 1, QRectF(0, 0, 10, 10))));
        QVERIFY(files.error().isEmpty());
        QVERIFY(!QFile::exists(name));
    }

    // A file that cannot be opened, or whose write fails part-way, is reported, and an
    // earlier file of that name stays as it was.
    void failedWrites()
    {
        Stack s(100, 80, 40);
        BlockSpectra b(s.i1, s.i0, nullptr, 100, 80);
        // Blocks of 5 x 5 give 20 x 16 = 320 lines of 82 numbers, enough output to run into the
        // limit set below.
        const AnalyzeCond area = areaOf(100, 80, 2, 2, QRectF(0, 0, 100, 80));
        BinSpectraFiles files(b);
        QVERIFY(!files.write(BinSpectraFiles::RawIntensity, dir.filePath("no/such/dir/x.dat"), area));
        QVERIFY(files.error().contains("no/such/dir/x.dat"));

        const QString name = dir.filePath("big.dat");
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        bool written = true;
        {
            // The limit lives in its own scope so that it covers this write and is gone before the
            // checks that follow.
            SmallFileLimit limit;
            written = files.write(BinSpectraFiles::RawIntensity, name, area);
        }
        QVERIFY(!written);
        QVERIFY(files.error().contains(name));
        QCOMPARE(contentOf(name), QByteArray("older"));
        // The pattern would also match a partly written file beside the target, so this shows that
        // none is left behind.
        QCOMPARE(QDir(dir.path()).entryList({"big.dat*"}, QDir::Files), QStringList{"big.dat"});
    }
};

QTEST_MAIN(TestBinSpectraFiles)
#include "tst_BinSpectraFiles.moc"
