#pragma once
// The narrow link from the data records to the colour bar of the display widgets:
// records and maps colour their pixels through the current bar and push their value
// range into it. Defined by the widgets library, next to the colour bar.

class ColorBar;

// Writes the pixel bytes of fraction t at dst and returns dst advanced past them.
// A null bar writes through the grey ramp (one byte), so data can be rendered
// before any window exists.
unsigned char* colorBarPutPixel(ColorBar* bar, double t, unsigned char* dst);
// Sets the bar's end labels to lo and hi and repaints it; nothing for a null bar.
void colorBarShowRange(ColorBar* bar, double lo, double hi);
