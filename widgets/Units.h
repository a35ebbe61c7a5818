#pragma once
// The monochromator crystal spacing that the energy setup converts angles with.

#include "core/Monochromator.h"

#include <QObject>

class Units : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    double d = kDefaultSpacingAngstrom; // lattice spacing in angstrom of the crystal

public slots:
    void setD(double D);
};
