#pragma once
// The monochromator crystal spacing that the energy setup converts angles with.

#include <QObject>

class Units : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    double d = 3.13553; // lattice spacing in angstrom of the program's default crystal

public slots:
    void setD(double D);
};
