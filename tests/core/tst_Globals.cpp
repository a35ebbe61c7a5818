/*
 * Checks the program-wide settings, the grey and colour lookup tables, the palette, the image
 * buffers and the small text and number helpers. The tests share global state: initTestCase looks
 * at the directories before initGlobals has run, then calls it once, and the later tests rely on
 * the tables it filled. Further calls must change nothing. The helpers are covered mainly by their
 * edge cases, such as NaN, negative indexes, missing suffixes and missing keys.
 */
#include "core/Globals.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestGlobals : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots, which makes it the one place where the state
    // before initGlobals can be seen.
    void initTestCase()
    {
        // The directories hold their defaults even before start-up sets them.
        QCOMPARE(dataRoot, QString::fromUtf8("C:\xC2\xA5" "Data"));
        QCOMPARE(batchRoot, dataRoot);
        initGlobals();
    }

    void defaults()
    {
        // The literal is split because D and a are hex digits and would otherwise be read as part
        // of the \xA5 escape. The two escaped bytes are one character in UTF-8, which gives the
        // size 2 + 1 + 4 = 7.
        const QString dir = QString::fromUtf8("C:\xC2\xA5" "Data");
        QCOMPARE(dir.size(), 7);
        QCOMPARE(dataRoot, dir);
        QCOMPARE(batchRoot, dir);
        QVERIFY(!showAnalyzer2Button);
        QCOMPARE(defaultImageFormat, 24);
        QVERIFY(globalCBar == nullptr);
        initGlobals(); // a second call adds nothing
        QCOMPARE(colorPalette.size(), 9);
    }

    // The batch name tables are built by the function that the batch library
    // registers: at initGlobals, or at once when registered after it ran; once.
    void cmdNamesSetupRunsOnce()
    {
        // Static, so that the lambda can count without capturing anything.
        static int runs = 0;
        registerCmdNamesSetup([] { ++runs; });
        QCOMPARE(runs, 1); // initGlobals ran before
        initGlobals();
        QCOMPARE(runs, 1);
        // Takes the counter out again, so that later calls of initGlobals cannot reach it.
        registerCmdNamesSetup(nullptr);
        initGlobals();
        QCOMPARE(runs, 1);
    }

    void lutFractions_data()
    {
        QTest::addColumn<double>("f");
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("colour");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << 0 << 0;
        // Half of the last index, rounded: 0.5 * 255 = 127.5 gives grey 128, and 0.5 * 766 gives
        // colour 383.
        QTest::newRow("half") << 0.5 << 128 << 383;
        QTest::newRow("one") << 1.0 << 255 << 766;
        QTest::newRow("above") << 7.0 << 255 << 766;
        QTest::newRow("below") << -0.3 << 0 << 0;
        // Converting NaN, an infinity or 1e300 to int is undefined in C++, so these rows need the
        // fraction to be limited before the conversion.
        QTest::newRow("nan") << nan << 0 << 0;
        QTest::newRow("+inf") << inf << 255 << 766;
        QTest::newRow("-inf") << -inf << 0 << 0;
        QTest::newRow("huge") << 1e300 << 255 << 766;
    }
    void lutFractions()
    {
        QFETCH(double, f);
        QFETCH(int, grey);
        QFETCH(int, colour);
        QCOMPARE(int(greyLutOfFraction(f) - greyLut), grey);
        // A colour entry takes three bytes, so the pointer distance is three times the entry
        // number.
        QCOMPARE(int(colorLutOfFraction(f) - colorLut), 3 * colour);
    }

    void colourRamp()
    {
        // The ramp raises red up to entry 255, then green up to 510, then blue up to 765; entry
        // 383 therefore has green 383 - 255 = 128. Entry 766 repeats white.
        auto entry = [](int k) {
            const unsigned char* e = colorLut + 3 * k;
            return QColor(e[0], e[1], e[2]);
        };
        QCOMPARE(entry(0), QColor(0, 0, 0));
        QCOMPARE(entry(255), QColor(255, 0, 0));
        QCOMPARE(entry(256), QColor(255, 1, 0));
        QCOMPARE(entry(383), QColor(255, 128, 0));
        QCOMPARE(entry(510), QColor(255, 255, 0));
        QCOMPARE(entry(511), QColor(255, 255, 1));
        QCOMPARE(entry(765), QColor(255, 255, 255));
        QCOMPARE(entry(766), QColor(255, 255, 255));
        for (int i = 0; i < 256; ++i)
            QCOMPARE(int(greyLut[i]), i);
        QVERIFY(pixelWriterFor(13) == colorLutOfFraction);
        QVERIFY(pixelWriterFor(24) == greyLutOfFraction);
        QVERIFY(pixelWriterFor(4) == nullptr);
    }

    void palette()
    {
        QCOMPARE(paletteColor(0), QColor(255, 0, 0));
        QCOMPARE(paletteColor(3), QColor(255, 200, 0));
        QCOMPARE(paletteColor(8), QColor(0, 200, 255));
        // Nine colours, so index 9 starts again at 0 and 10 gives colour 1. In C++ -1 % 9 is -1,
        // so a plain remainder would not do for negative indexes.
        QCOMPARE(paletteColor(9), QColor(255, 0, 0));
        QCOMPARE(paletteColor(10), QColor(0, 255, 0));
        QCOMPARE(paletteColor(-1), QColor(0, 200, 255)); // wraps, never indexes below 0
    }

    void buffers()
    {
        // Lines are padded to a multiple of 4 bytes: 5 pixels take 5 bytes in format 24 and become
        // 8, but 15 bytes in format 13 and become 16. Four pixels of format 13 are 12 bytes and
        // need no padding.
        QCOMPARE(bytesPerLine(24, 5), 8);
        QCOMPARE(bytesPerLine(13, 5), 16);
        QCOMPARE(bytesPerLine(13, 4), 12);
        QCOMPARE(roundUp4(0), 0);
        QCOMPARE(bytesPerPixel(99), 1);
        QVERIFY(newImageBuffer(24, 0, 10) == nullptr);
        QVERIFY(newImageBuffer(24, 5, -1) == nullptr);
        unsigned char* buf = newImageBuffer(13, 5, 3);
        QVERIFY(buf);
        // The 48 bytes are 3 lines of 16, so the padding is cleared too.
        for (int i = 0; i < 48; ++i)
            QCOMPARE(int(buf[i]), 0);
        QImage* img = newQImageOnBuffer(13, buf, 5, 3);
        QVERIFY(img);
        QCOMPARE(img->bytesPerLine(), 16);
        QCOMPARE(img->format(), QImage::Format_RGB888);
        QCOMPARE(img->constBits(), static_cast<const uchar*>(buf));
        // The image works directly on buf and does not free it, so the image goes first and the
        // buffer is released separately.
        delete img;
        delete[] buf;
        QVERIFY(newQImageOnBuffer(4, nullptr, 5, 3) == nullptr);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keeps own suffix") << withDefaultSuffix("/a/b.txt", "dat") << "/a/b.txt";
        QTest::newRow("adds suffix") << withDefaultSuffix("/a/b", "emp") << "/a/b.emp";
        QTest::newRow("last dot") << withDefaultSuffix("/a/b.c.d", "x") << "/a/b.c.d";
        QTest::newRow("tag") << insertNameTag("/a/img.png", "cBar") << "/a/img-cBar.png";
        // Without a suffix the dot is still written, so the name ends in one.
        QTest::newRow("tag no suffix") << insertNameTag("/a/img", "x") << "/a/img-x.";
        QTest::newRow("tag double suffix") << insertNameTag("/a/s.x.dat", "T") << "/a/s.x-T.dat";
        QTest::newRow("relative")
            << withDefaultSuffix("rel", "emp") << QDir::current().absoluteFilePath("rel.emp");
    }
    void fileNames()
    {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void headers()
    {
        QCOMPARE(headerValue("a=1,BytesPerPixel=4,b=2", "BytesPerPixel=", ',', "x"), QString("4"));
        QCOMPARE(headerValue("BytesPerPixel=4", "BytesPerPixel=", ',', "x"), QString("4"));
        QCOMPARE(headerValue("Width=3,", "BytesPerPixel=", ',', "dflt"), QString("dflt"));
        // A zero byte ends the value as well, even before the separator; the explicit length 8
        // keeps the bytes after it in the array.
        QCOMPARE(headerValue(QByteArray("K=ab\0cd,", 8), "K=", ',', ""), QString("ab"));
        QVERIFY(beginsWith("###KMLR x", "###KMLR"));
        QVERIFY(!beginsWith("###kmlr", "###KMLR"));
        QCOMPARE(valuesAfterKey("Width [pix]  :   640", "Width [pix]"), QStringList({":", "640"}));
        // With nothing after the key the list holds one empty string, not none, so its size does
        // not show that a value is missing.
        QCOMPARE(valuesAfterKey("Key", "Key"), QStringList({""}));
    }

    void thousands_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("short") << "123" << "123";
        QTest::newRow("four") << "1234" << "1,234";
        QTest::newRow("decimals") << "1234567.891" << "1,234,567.891";
        QTest::newRow("six") << "123456" << "123,456";
        // Six digits need a single comma; counting the sign as a digit would put another one right
        // after it.
        QTest::newRow("negative six") << "-123456" << "-123,456";
        QTest::newRow("negative three") << "-123" << "-123";
        QTest::newRow("empty") << "" << "";
    }
    void thousands()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(withThousandsSep(in), out);
    }

    void interpolation()
    {
        // Both points lie at x = 5, where the slope would divide by zero; the result is the mean
        // of 1 and 3.
        QCOMPARE(linearInterpolate(5, 5, 1, 5, 3), 2.0);
        QCOMPARE(linearInterpolate(1.5, 1, 10, 2, 20), 15.0);
        // x = 3 lies outside 1 to 2 and the line is simply extended: 10 + 2 * 10 = 30.
        QCOMPARE(linearInterpolate(3, 1, 10, 2, 20), 30.0);
    }
};

QTEST_GUILESS_MAIN(TestGlobals)
#include "tst_Globals.moc"
