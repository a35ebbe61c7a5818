#include "widgets/ElemMarkers.h"

namespace {

// Written once at start-up on the GUI thread; the plots paint on the GUI thread only.
ElemMarkersSource source = nullptr;

} // namespace

void registerElemMarkersSource(ElemMarkersSource s)
{
    source = s;
}

QVector<ElemMarker> elemMarkersOf(const QVector<ElemCtrl*>& panels)
{
    return source ? source(panels) : QVector<ElemMarker>();
}
