/*
 * Stores the spacing it is given in d, emitting no signal.
 */
#include "widgets/Units.h"

void Units::setD(double D)
{
    d = D;
}
