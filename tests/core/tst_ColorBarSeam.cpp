#include "core/ColorBarSeam.h"

#include "core/Globals.h"

#include <QtTest>

namespace {

// What the registered functions were called with.
ColorBar* seenBar = nullptr;
double seenLo = 0, seenHi = 0;

unsigned char* putTwoBytes(ColorBar* bar, double t, unsigned char* dst)
{
    seenBar = bar;
    dst[0] = 200;
    dst[1] = static_cast<unsigned char>(t * 100);
    return dst + 2;
}

void recordRange(ColorBar* bar, double lo, double hi)
{
    seenBar = bar;
    seenLo = lo;
    seenHi = hi;
}

} // namespace

// The data records reach the colour bar only through the functions that the widgets
// register; a program of the core library alone renders through the grey ramp.
class TestColorBarSeam : public QObject {
    Q_OBJECT

    // Never dereferenced: only the registered functions may look at a bar.
    ColorBar* const someBar = reinterpret_cast<ColorBar*>(this);

private slots:
    void initTestCase() { initGlobals(); }

    void defaultIsTheGreyRamp()
    {
        unsigned char buf[2] = {7, 7};
        QCOMPARE(colorBarPutPixel(someBar, 0.5, buf), buf + 1);
        QCOMPARE(int(buf[0]), 128);
        QCOMPARE(int(buf[1]), 7);
        colorBarShowRange(someBar, 1, 2); // no bar functions: nothing to label
    }

    void registeredFunctionsAreUsed()
    {
        ColorBarHooks h;
        h.putPixel = putTwoBytes;
        h.showRange = recordRange;
        registerColorBarHooks(h);
        unsigned char buf[3] = {7, 7, 7};
        QCOMPARE(colorBarPutPixel(someBar, 0.25, buf), buf + 2);
        QCOMPARE(seenBar, someBar);
        QCOMPARE(int(buf[0]), 200);
        QCOMPARE(int(buf[1]), 25);
        colorBarShowRange(someBar, 7100.5, 7300);
        QCOMPARE(seenLo, 7100.5);
        QCOMPARE(seenHi, 7300.0);

        // A null bar still takes the grey ramp and labels nothing.
        seenBar = someBar;
        seenLo = 0;
        QCOMPARE(colorBarPutPixel(nullptr, 1.0, buf), buf + 1);
        QCOMPARE(int(buf[0]), 255);
        colorBarShowRange(nullptr, 1, 2);
        QCOMPARE(seenLo, 0.0);
        registerColorBarHooks(ColorBarHooks());
    }
};

QTEST_GUILESS_MAIN(TestColorBarSeam)
#include "tst_ColorBarSeam.moc"
