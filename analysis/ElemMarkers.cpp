#include "analysis/ElemMarkers.h"

#include "widgets/ElemMarkers.h"

namespace {

// One marker per element panel, its edge energy and element name, in the panels' order.
QVector<ElemMarker> panelMarkers(const QVector<ElemCtrl*>& panels)
{
    QVector<ElemMarker> markers;
    // Filled in with the element panel: for each panel, {its edge energy, its name}.
    Q_UNUSED(panels);
    return markers;
}

} // namespace

void installElemMarkers()
{
    registerElemMarkersSource(panelMarkers);
}
