#include "widgets/ElemMarkers.h"

#include "analysis/ElemCtrl.h"
#include "analysis/PanelText.h"

QVector<ElemMarker> elemMarkersOf(const QVector<ElemCtrl*>& panels)
{
    QVector<ElemMarker> markers;
    markers.reserve(panels.size());
    for (const ElemCtrl* e : panels) {
        if (e)
            markers.append({panelNumber(e->Eng->text()), e->Name->text()});
    }
    return markers;
}
