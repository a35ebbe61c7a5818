#pragma once
// The spectrum plot marks the edge energy of each of the Analyzer's element panels and
// writes the element's name beside it. The panels belong to the analysis library,
// which defines this accessor next to them.

#include <QString>
#include <QVector>

class ElemCtrl;

struct ElemMarker {
    double energy = 0; // the panel's edge energy; a field that is no number reads as 0
    QString name;      // the panel's element name
};

// One marker per panel, in the panels' order.
QVector<ElemMarker> elemMarkersOf(const QVector<ElemCtrl*>& panels);
