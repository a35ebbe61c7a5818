#include "widgets/ElemMarkers.h"

// Filled in with the element panel; until it exists no panel gives a marker.
QVector<ElemMarker> elemMarkersOf(const QVector<ElemCtrl*>&)
{
    return {};
}
