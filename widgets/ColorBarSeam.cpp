#include "core/ColorBarSeam.h"

#include "core/Globals.h"
#include "widgets/ColorBar.h"

unsigned char* colorBarPutPixel(ColorBar* bar, double t, unsigned char* dst)
{
    if (!bar) {
        // Data rendered before any window exists goes through the grey ramp.
        *dst = *greyLutOfFraction(t);
        return dst + 1;
    }
    return bar->putPixel(t, dst);
}

void colorBarShowRange(ColorBar* bar, double lo, double hi)
{
    if (!bar)
        return;
    bar->rmin = lo;
    bar->rmax = hi;
    bar->paintCBar();
}
