#pragma once
// The spectrum plot marks the edge energy of each of the Analyzer's element panels and
// writes the element's name beside it. The panels belong to the analysis library, which
// registers the function that reads them at start-up (installElemMarkers); until then
// no panel gives a marker.

#include <QString>
#include <QVector>

class ElemCtrl;

struct ElemMarker {
    double energy = 0; // the panel's edge energy; a field that is no number reads as 0
    QString name;      // the panel's element name
};

// One marker per panel, in the panels' order.
using ElemMarkersSource = QVector<ElemMarker> (*)(const QVector<ElemCtrl*>& panels);

// Called once at start-up, before any spectrum window paints; null restores "none".
void registerElemMarkersSource(ElemMarkersSource source);

// The markers of the panels through the registered source; none without one.
QVector<ElemMarker> elemMarkersOf(const QVector<ElemCtrl*>& panels);
