#include "analysis/ElemMarkers.h"

#include "analysis/ElemCtrl.h"
#include "analysis/PanelText.h"
#include "widgets/ElemMarkers.h"

namespace {

// One marker per element panel, its edge energy and element name, in the panels' order.
QVector<ElemMarker> panelMarkers(const QVector<ElemCtrl*>& panels)
{
    QVector<ElemMarker> markers;
    markers.reserve(panels.size());
    for (const ElemCtrl* e : panels) {
        if (e)
            markers.append({panelNumber(e->Eng->text()), e->Name->text()});
    }
    return markers;
}

} // namespace

void installElemMarkers()
{
    registerElemMarkersSource(panelMarkers);
}
