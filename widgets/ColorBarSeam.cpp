#include "core/ColorBarSeam.h"
#include "core/Globals.h"

// Until the colour bar widget exists every bar renders through the grey ramp.
unsigned char* colorBarPutPixel(ColorBar*, double t, unsigned char* dst)
{
    *dst = *greyLutOfFraction(t);
    return dst + 1;
}

void colorBarShowRange(ColorBar*, double, double) {}
