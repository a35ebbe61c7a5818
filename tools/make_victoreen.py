#!/usr/bin/python3
"""Generates resources/Victoreen1.txt, the built-in absorption-edge table.

Run once by a developer; the generated file is committed and the build does not need
this script.  Needs Debian's python3-xraylib (BSD licence) for the published K, LI, LII
and LIII edge energies and the atomic weights:

    apt-get install -y python3-xraylib
    /usr/bin/python3 tools/make_victoreen.py            # writes resources/Victoreen1.txt
    /usr/bin/python3 tools/make_victoreen.py --weights  # prints rows 1-100 of the element table

Layout: a header line ("=" and 21 column titles), then H ... U, one line each with 21
blank-separated fields: symbol, Z, four groups (edge energy in keV, edge wavelength in
angstrom, Victoreen C, Victoreen D) for K, LI, LII and LIII, and a fifth group of three
values.  "=" marks a missing value.  Wavelengths are 12.398424 / E.  xraylib has no
Victoreen coefficients, so they are "=" except in the lines kept as the program has
always had them.
"""

import os
import sys

import xraylib

HC = 12.398424  # keV * angstrom
MISSING = "="
LAST_Z = 92

TITLES = ["Symbol", "Z",
          "K_keV", "K_A", "K_C", "K_D",
          "LI_keV", "LI_A", "LI_C", "LI_D",
          "LII_keV", "LII_A", "LII_C", "LII_D",
          "LIII_keV", "LIII_A", "LIII_C", "LIII_D",
          "G5_keV", "G5_C", "G5_D"]

SHELLS = [xraylib.K_SHELL, xraylib.L1_SHELL, xraylib.L2_SHELL, xraylib.L3_SHELL]

# Lines that the program's users know by heart, kept exactly: (energy, wavelength, C, D)
# per group, None for "=", and the fifth group.  A wavelength of "calc" is 12.398424 / E.
KEPT = {
    1: ([(None, None, "0.0127", "0.00000466"), None, None, None], None),
    26: ([("7.11326288", "1.743", "126", "27.2"), ("0.849", "calc", None, None),
          ("0.722", "calc", None, None), ("0.709", "calc", None, None)], None),
    79: ([("80.821", "calc", None, None), ("14.353", "calc", None, None),
          ("13.733", "calc", None, None), ("11.913", "calc", None, None)],
         ("3.75", "82.3", "16.6")),
    92: ([("115.009", "calc", None, None), ("21.762", "calc", None, None),
          ("20.946", "calc", None, None), ("17.158", "calc", None, None)], None),
}

# Atomic weights kept as the element table has always had them; rows 101-109 have none.
KEPT_WEIGHTS = {1: "1.0079", 26: "55.847", 92: "238.051", 100: "257.095"}


def num(v):
    return "%.6g" % v


def wavelength(e_text):
    return "%.4g" % (HC / float(e_text))


def field(v):
    return MISSING if v is None else v


def published_edge(z, shell):
    try:
        e = xraylib.EdgeEnergy(z, shell)
    except ValueError:
        return None
    return num(e) if e > 0 else None


def element_line(z):
    fields = [xraylib.AtomicNumberToSymbol(z), str(z)]
    kept = KEPT.get(z)
    for g, shell in enumerate(SHELLS):
        if kept:
            group = kept[0][g] or (None, None, None, None)
            e, lam, c, d = group
            if lam == "calc":
                lam = wavelength(e)
        else:
            e = published_edge(z, shell)
            lam = wavelength(e) if e else None
            c = d = None
        fields += [field(e), field(lam), field(c), field(d)]
    fifth = kept[1] if kept and kept[1] else (None, None, None)
    fields += [field(v) for v in fifth]
    assert len(fields) == 21
    return " ".join(fields)


def table():
    lines = [" ".join([MISSING] + TITLES)]
    lines += [element_line(z) for z in range(1, LAST_Z + 1)]
    return "\n".join(lines) + "\n"


def weights():
    rows = []
    for z in range(1, 101):
        w = KEPT_WEIGHTS.get(z) or num(xraylib.AtomicWeight(z))
        rows.append((z, xraylib.AtomicNumberToSymbol(z), w))
    return rows


def main():
    if "--weights" in sys.argv[1:]:
        for z, sym, w in weights():
            print('    {%d, QStringLiteral("%s"), %s},' % (z, sym, w))
        return
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources",
                       "Victoreen1.txt")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(table())


if __name__ == "__main__":
    main()
