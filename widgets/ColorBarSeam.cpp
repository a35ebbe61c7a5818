#include "widgets/ColorBarSeam.h"

#include "core/ColorBarSeam.h"
#include "widgets/ColorBar.h"

namespace {

unsigned char* putPixel(ColorBar* bar, double t, unsigned char* dst)
{
    return bar->putPixel(t, dst);
}

void showRange(ColorBar* bar, double lo, double hi)
{
    bar->rmin = lo;
    bar->rmax = hi;
    bar->paintCBar();
}

} // namespace

void installColorBarHooks()
{
    ColorBarHooks h;
    h.putPixel = putPixel;
    h.showRange = showRange;
    registerColorBarHooks(h);
}
