#pragma once
// The narrow link from the data records to the colour bar of the display widgets:
// records and maps colour their pixels through the current bar and push their value
// range into it. The colour bar belongs to the widgets library, which registers the two
// functions at start-up (installColorBarHooks); until then, and in a program without
// widgets, every record renders through the grey ramp and labels no bar.

class ColorBar;

struct ColorBarHooks {
    // Writes the pixel bytes of fraction t through bar at dst; returns dst advanced.
    unsigned char* (*putPixel)(ColorBar* bar, double t, unsigned char* dst) = nullptr;
    // Sets the bar's end labels to lo and hi and repaints it.
    void (*showRange)(ColorBar* bar, double lo, double hi) = nullptr;
};

// Called once at start-up, before any record renders; a null function keeps the default.
void registerColorBarHooks(const ColorBarHooks& hooks);

// Writes the pixel bytes of fraction t at dst and returns dst advanced past them. A null
// bar, or no registered bar functions, writes through the grey ramp (one byte), so data
// can be rendered before any window exists.
unsigned char* colorBarPutPixel(ColorBar* bar, double t, unsigned char* dst);
// Sets the bar's end labels to lo and hi and repaints it; nothing for a null bar.
void colorBarShowRange(ColorBar* bar, double lo, double hi);
