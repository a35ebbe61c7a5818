#pragma once
// Registers the reader of the element panels with the spectrum plot
// (widgets/ElemMarkers.h), so that each panel's edge is marked. Run once at start-up;
// running it again changes nothing.

void installElemMarkers();
