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
    // The image view shows its range at every repaint, and a mouse move repaints it:
    // the bar is drawn again only for a range it does not show yet.
    if (bar->rmin == lo && bar->rmax == hi)
        return;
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
