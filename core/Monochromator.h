#pragma once
// The values of the relation between an X-ray energy and the Bragg angle of the
// monochromator crystal, E = hc / (2 d sin(theta)), defined once for every reader of
// angles, every energy setup and every wavelength in the program.

// h*c in eV*Angstrom: an X-ray of E eV has the wavelength kHcEVAngstrom / E Angstrom.
constexpr double kHcEVAngstrom = 12398.424360387684;

// Pi radians per 180 degrees, to the ten decimals that every angle <-> energy
// conversion uses, so that they all agree with each other to the last digit.
constexpr double kPiRadPer180Deg = 3.1415926535;

// The lattice spacing in Angstrom of the default crystal, Si(111), used where a scan
// file or the energy setup names no other.
constexpr double kDefaultSpacingAngstrom = 3.13553;
