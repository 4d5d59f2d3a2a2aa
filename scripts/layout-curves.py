#!/usr/bin/env python3
"""Prints the camera curves of assets/layout/GameLayout.json for one board size.

The game's content is a vertical band in world units (from the lowest the banner's top may sit
to the highest the safe area's top must reach, board at the origin). For each screen ratio
(width / height) the camera shows the band whole, with room for the banner and a typical notch,
and never less than `min_width` across. Segments are straight lines (tangents = slopes); the
true need is convex in the ratio, so straight lines between keys only ever give more room.

usage: scripts/layout-curves.py BAND_TOP BAND_BOTTOM MIN_WIDTH
"""
import json
import sys

RATIOS = [0.40, 0.42, 0.45, 0.47, 0.50, 0.53, 0.5625, 0.60, 0.65, 0.70, 0.75, 0.80, 0.90, 1.00,
          1.20, 1.50, 1.78, 2.00, 2.40, 3.00, 4.00]


def banner_fraction(r):
    # 50 dp over a phone's ~400 dp width, 90 dp over a tablet's ~768 dp; landscape windows
    # are about 450 dp high.
    if r < 0.6:
        return 50 * r / 400
    if r <= 1.0:
        return 90 * r / 768
    return 50 / 450


def notch_fraction(r):
    if r <= 0.47:
        return 0.045
    if r <= 0.5:
        return 0.035
    if r < 0.6:
        return 0.02
    return 0.0


def curves(top, bottom, min_width):
    band, centre = top - bottom, (top + bottom) / 2
    width, y = [], []
    for r in RATIOS:
        reserved = banner_fraction(r) + notch_fraction(r)
        w = max(min_width, band / (1 - reserved) * r)
        width.append(w)
        y.append(centre - reserved * (w / r) / 2)
    return width, y


def linear(values):
    keys = []
    for i, (t, v) in enumerate(zip(RATIOS, values)):
        slope_in = (v - values[i - 1]) / (t - RATIOS[i - 1]) if i else 0
        slope_out = (values[i + 1] - v) / (RATIOS[i + 1] - t) if i + 1 < len(RATIOS) else 0
        keys.append({"time": t, "value": round(v, 4), "inTangent": round(slope_in, 4),
                     "outTangent": round(slope_out, 4)})
    return {"keys": keys}


if __name__ == "__main__":
    top, bottom, min_width = map(float, sys.argv[1:4])
    width, y = curves(top, bottom, min_width)
    print(json.dumps({"CameraSize": linear(width), "CameraY": linear(y)}))
