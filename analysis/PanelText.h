#pragma once
// Numbers typed into the panels' fields. A field that holds no number reads as 0, and
// so does one that spells a value no analysis can use ("nan", "inf"): a non-finite
// setting would only come back as a poisoned map.

#include <QString>

#include <cmath>

inline double panelNumber(const QString& text)
{
    const double v = text.toDouble();
    return std::isfinite(v) ? v : 0.0;
}
