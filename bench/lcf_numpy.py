#!/usr/bin/python3
"""The least squares of a linear-combination fit per pixel, vectorised in numpy, as a
figure to set beside bench_AnalyzeProc's fits/s: 400-point K-edge spectra, 2 (or 4)
references read at the sample's energies once, then for a block of pixels the normal
equations solved at once, the fitted curves and the relative residuals. The sample's
normalisation is not included (it is per pixel in the program, here the targets are
given). Prints the median of 9 runs in fits/s, with the lowest and highest."""
import sys
import time

import numpy as np

points, pixels = 400, 4096
refs = int(sys.argv[1]) if len(sys.argv) > 1 else 2
E = 6900.0 + 3.0 * np.arange(points)


def edge(e0, white, period):
    lam = 12398.4193 / E
    pre = 0.2 + 0.004 * lam ** 3
    step = 0.5 + np.arctan((E - e0) / 3.0) / np.pi
    wl = white / (1.0 + ((E - e0 - 8.0) / 5.0) ** 2)
    k = np.sqrt(np.clip(E - e0, 0, None))
    osc = np.where(E > e0, 0.08 * np.sin(k * period) * np.exp(-(E - e0) / 300.0), 0.0)
    return pre + step * (1.0 + osc) + wl


params = [(7112, 0.6, 0.9), (7118, 0.3, 1.1), (7124, 0.9, 1.3), (7108, 0.1, 0.7)][:refs]
B = np.stack([edge(*p) for p in params], axis=1)  # points x refs, read once
rng = np.random.default_rng(7)
W = rng.uniform(0.1, 1.0, size=(refs, pixels))
Y = B @ W + (rng.random((points, pixels)) - 0.5) * 0.002  # points x pixels


def run():
    A = B.T @ B
    c = np.linalg.solve(A, B.T @ Y)  # refs x pixels
    fitted = B @ c
    z = np.mean(((fitted - Y) / Y) ** 2, axis=0) / points
    return c, z


rates = []
for _ in range(9):
    t = time.perf_counter()
    run()
    rates.append(pixels / (time.perf_counter() - t))
rates.sort()
print(f"numpy LCF, {refs} references: {rates[4]:.0f} fits/s (lowest {rates[0]:.0f}, highest {rates[-1]:.0f})")
