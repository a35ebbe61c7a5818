#pragma once
// Registers the colour bar's pixel and range functions with the data records
// (core/ColorBarSeam.h), so that images and maps render through the current bar. Run
// once at start-up, before any record renders; running it again changes nothing.

void installColorBarHooks();
