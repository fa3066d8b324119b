"""Measures the stems of text in part of a picture (a binary PPM).

    stems.py PICTURE X Y WIDTH HEIGHT

Text is black; its anti-aliased edges are grey. Along each line of the area
the runs of pixels clearly darker than the line's ground (its lightest pixel,
which must be light) are taken, those with a pixel at least half-way to
black (faint grey print in a picture is no text), and a run's width is the ink it holds: each pixel counts by how
far it is from the ground towards black, so that a stem drawn 1 px black
with two faint edges measures about 1.3 and a 2-px one about 2.3. A letter's
stems make most of the runs, so the median run is the stem width. Navy or
blue pixels (the About picture's logo) are not ink. Prints "MEDIAN RUNS"
(MEDIAN 0 when there is none).
"""
import os
import statistics
import sys

# The real-window tests' PPM reader (no bytecode left in the sources).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "main"))
from board_look import read_ppm  # noqa: E402


def lightness(r, g, b):
    return (r * 299 + g * 587 + b * 114) / 1000


def grey(r, g, b):
    return b - r < 40


def main():
    path, x0, y0, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    width, height, px = read_ppm(path)
    runs = []
    xs = range(max(0, x0), min(width, x0 + w))
    for y in range(max(0, y0), min(height, y0 + h)):
        line = [px(x, y) for x in xs]
        ground = max(lightness(*p) for p in line)
        if ground < 128:
            continue  # no light ground on this line: nothing to tell ink from
        ink, dark, core, edge = 0.0, False, False, 0.0
        for p in line + [None]:
            l = lightness(*p) if p else ground
            if p and grey(*p) and ground - l > 0.25 * ground:
                ink += (ground - l) / ground
                dark = True
                core = core or ground - l > 0.5 * ground
                continue
            if dark and core:
                # the faint edges on either side belong to the stem too
                runs.append(ink + edge + ((ground - l) / ground if p and grey(*p) else 0))
            ink, dark, core = 0.0, False, False
            edge = (ground - l) / ground if p and grey(*p) else 0.0
    print(round(statistics.median(runs), 2) if runs else 0, len(runs))


main()
