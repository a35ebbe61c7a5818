#include "core/TiffData.h"
#include "core/TiffWriter.h"
#include "tests/core/SmallFileLimit.h"

#include <QTemporaryDir>
#include <QtTest>

#include <tiffio.h>


namespace {

QVector<quint16> ramp(int w, int h)
{
    QVector<quint16> v(w * h);
    for (int i = 0; i < v.size(); ++i)
        v[i] = quint16(i * 2654435761u >> 16); // 0 first, then values over the whole range
    v.last() = 65535;
    return v;
}

// Rows per strip and the number of strips as the file records them ("c": the library
// would otherwise present a large strip as several smaller ones).
QPair<int, int> stripLayout(const QString& path)
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "rc");
    if (!t)
        return {-1, -1};
    uint32_t rps = 0;
    TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rps);
    const int strips = int(TIFFNumberOfStrips(t));
    TIFFClose(t);
    return {int(rps), strips};
}

// A write with the process's file-size limit at 4 KiB (the limit put back afterwards):
// a header fits, the pixels of a larger image do not.
bool writeUnderSizeLimit(const QString& path, int w, int h, const QVector<quint16>& data)
{
    SmallFileLimit limit;
    if (!limit.set)
        qFatal("cannot set the file-size limit");
    return TiffWriter().write(path, w, h, data.constData());
}

} // namespace

class TestTiffWriter : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void roundTrip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("strips");
        QTest::newRow("10 x 25, three strips") << 10 << 25 << 3;
        QTest::newRow("640 x 480, one strip") << 640 << 480 << 1;
        QTest::newRow("square") << 8 << 8 << 1;
        QTest::newRow("1 x 1") << 1 << 1 << 1;
        QTest::newRow("one column") << 1 << 3 << 3;
    }
    void roundTrip()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, strips);
        const QString path = dir.filePath(QString("map%1x%2.tif").arg(width).arg(height));
        const QVector<quint16> data = ramp(width, height);
        QVERIFY(TiffWriter().write(path, width, height, data.constData()));
        QCOMPARE(stripLayout(path), qMakePair(width, strips));
        TiffData d;
        QVERIFY(d.load(path));
        QCOMPARE(d.width, width);
        QCOMPARE(d.height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(d.pixel(x, y), double(data[y * width + x]));
    }

    void constants()
    {
        TiffWriter w;
        const QString ones = dir.filePath("flat.dat");
        const QString zeros = dir.filePath("dark.dat");
        QVERIFY(w.writeOnes(ones, 4, 3));
        QVERIFY(w.writeZeros(zeros, 4, 3));
        TiffData a, b;
        QVERIFY(a.load(ones));
        QVERIFY(b.load(zeros));
        QCOMPARE(a.sumAround(1, 1, 2, 2), 12.0);
        QCOMPARE(a.min, 1.0);
        QCOMPARE(a.max, 1.0);
        QCOMPARE(b.max, 0.0);
        QCOMPARE(b.width * b.height, 12);
    }

    void nonLatin1Path()
    {
        const QString folder = dir.filePath(QString::fromUtf8("測定データ"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QString::fromUtf8("/マップ.tif");
        const QVector<quint16> data = ramp(5, 4);
        QVERIFY(TiffWriter().write(path, 5, 4, data.constData()));
        QVERIFY(QFile::exists(path));
        TiffData d;
        QVERIFY(d.load(path));
        QCOMPARE(d.pixel(4, 3), 65535.0);
    }

    void refusedSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("zero width") << 0 << 3;
        QTest::newRow("zero height") << 3 << 0;
        QTest::newRow("negative") << -2 << 3;
    }
    void refusedSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const QString path = dir.filePath("nosize.tif");
        const quint16 data[9] = {};
        QVERIFY(!TiffWriter().write(path, width, height, data));
        QVERIFY(!TiffWriter().writeOnes(path, width, height));
        QVERIFY(!QFile::exists(path));
    }

    void cannotCreate()
    {
        const QString path = dir.filePath("no/such/folder/map.tif");
        const quint16 data[4] = {1, 2, 3, 4};
        QVERIFY(!TiffWriter().write(path, 2, 2, data));
        QVERIFY(!TiffWriter().writeZeros(path, 2, 2));
        QVERIFY(!QFile::exists(path));
    }

    void failedWriteLeavesNoFile()
    {
        // With a file-size limit of 4 KiB the header fits and the pixels do not.
        const QString path = dir.filePath("full.tif");
        const QVector<quint16> data = ramp(100, 100);
        QVERIFY(!writeUnderSizeLimit(path, 100, 100, data));
        QVERIFY(!QFile::exists(path));
    }

    // A map saved again under the same name, where the new write fails: the earlier
    // file is still there, whole, and no temporary file is left beside it.
    void failedWriteKeepsTheEarlierFile()
    {
        QTemporaryDir here;
        QVERIFY(here.isValid());
        const QString path = here.filePath("map.tif");
        const QVector<quint16> before = ramp(6, 4);
        QVERIFY(TiffWriter().write(path, 6, 4, before.constData()));
        const QVector<quint16> bigger = ramp(100, 100);
        // The new header fits under the file-size limit and its pixels do not.
        QVERIFY(!writeUnderSizeLimit(path, 100, 100, bigger));
        TiffData d;
        QVERIFY(d.load(path));
        QCOMPARE(d.width, 6);
        QCOMPARE(d.height, 4);
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(d.pixel(i % 6, i / 6), double(before[i]));
        QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{"map.tif"});
    }
};

QTEST_GUILESS_MAIN(TestTiffWriter)
#include "tst_TiffWriter.moc"
