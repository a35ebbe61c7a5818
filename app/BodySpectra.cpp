// The spectrum of the pixel box under the mouse, the profiles and the readouts; these
// slots are wired by the view connections and get their work with that feature.

#include "app/Body.h"

void Body::draw(QPainter*) {}

void Body::showXafsSpectrum(double, double) {}

void Body::showXafsSpectrum() {}

void Body::onMouseMovedInDispA() {}
