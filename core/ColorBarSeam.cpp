#include "core/ColorBarSeam.h"

#include "core/Globals.h"

namespace {

// Written once at start-up on the GUI thread, before any rendering, which also runs on
// the GUI thread only.
ColorBarHooks hooks;

} // namespace

void registerColorBarHooks(const ColorBarHooks& h)
{
    hooks = h;
}

unsigned char* colorBarPutPixel(ColorBar* bar, double t, unsigned char* dst)
{
    if (bar && hooks.putPixel)
        return hooks.putPixel(bar, t, dst);
    *dst = *greyLutOfFraction(t);
    return dst + 1;
}

void colorBarShowRange(ColorBar* bar, double lo, double hi)
{
    if (bar && hooks.showRange)
        hooks.showRange(bar, lo, hi);
}
