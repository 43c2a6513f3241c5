#!/usr/bin/python3
"""Reads screenshots of the window for window_under_wine.sh.

  button SHOT COLOUR X0 X1     centre "x y" of the area in COLOUR between x0 and x1, and
                               "enabled" or "disabled" from the brightness of its text
  progress SHOT                percent filled of the progress bar right of the sidebar
  layout SHOT REFERENCE        the dominant colour of every cell of a grid agrees within a few
                               levels (text and fonts differ between systems, areas do not)
  pixels RESULT REFERENCE      same size, every channel within one level
"""
import sys

import numpy as np
from PIL import Image

SIDEBAR = 330
BAR = (0x1D, 0x9B, 0x67)
TROUGH = (0x4A, 0x4D, 0x50)


def load(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int16)


def mask_of(shot, colour, tolerance=6):
    return (np.abs(shot - np.array(colour, dtype=np.int16)) <= tolerance).all(axis=2)


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def button(shot, colour, x0, x1):
    mask = mask_of(shot, colour)
    mask[:, :x0] = False
    mask[:, x1:] = False
    # Bands of rows at least a button high; the lowest one (the sidebar's open button has the
    # colour of the Sharpen button below it).
    rows = np.flatnonzero(mask.sum(axis=1) >= 40)
    if rows.size == 0:
        return None
    bands = [b for b in np.split(rows, np.flatnonzero(np.diff(rows) > 1) + 1) if len(b) >= 20]
    if not bands:
        return None
    band = bands[-1]
    cols = np.flatnonzero(mask[band].any(axis=0))
    top, bottom, left, right = band[0], band[-1], cols[0], cols[-1]
    inside = shot[top:bottom + 1, left:right + 1]
    # Enabled text is #dce4ee, disabled #8a9099: the brightest pixel tells them apart.
    brightest = int(inside.min(axis=2).max())
    return (left + right) // 2, (top + bottom) // 2, brightest > 180


def progress(shot):
    green = mask_of(shot, BAR, 10)
    trough = mask_of(shot, TROUGH, 6)
    green[:, :SIDEBAR + 10] = False
    counts = green.sum(axis=1)
    row = int(counts.argmax())
    if counts[row] == 0:
        return 0
    # Along that row from the chunk's left end while the bar's two colours go on; a few blended
    # pixels where chunk and trough meet do not end the bar.
    x = int(np.flatnonzero(green[row])[0])
    filled = total = gap = 0
    while x < shot.shape[1] and gap <= 3:
        if green[row, x] or trough[row, x]:
            filled += int(green[row, x])
            total += 1
            gap = 0
        else:
            gap += 1
        x += 1
    return (100 * filled) // total


def dominant(cell):
    colours, counts = np.unique(cell.reshape(-1, 3), axis=0, return_counts=True)
    return colours[counts.argmax()]


def layout(shot, reference, columns=16, rows=10, tolerance=4):
    if shot.shape != reference.shape:
        print(f"layout: sizes differ {shot.shape} vs {reference.shape}")
        return False
    h, w = shot.shape[:2]
    differing = []
    for j in range(rows):
        for i in range(columns):
            y0, y1 = j * h // rows, (j + 1) * h // rows
            x0, x1 = i * w // columns, (i + 1) * w // columns
            a = dominant(shot[y0:y1, x0:x1])
            b = dominant(reference[y0:y1, x0:x1])
            if int(np.abs(a - b).max()) > tolerance:
                differing.append(f"({x0},{y0}) {tuple(a)} vs {tuple(b)}")
    print(f"layout: {columns * rows - len(differing)} of {columns * rows} cells agree")
    for line in differing:
        print("  differs at", line)
    # A few cells may hold mostly text, whose fonts differ between the systems.
    return len(differing) <= columns * rows // 20


def main():
    command = sys.argv[1]
    if command == "button":
        found = button(load(sys.argv[2]), hex_colour(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
        if found is None:
            return 1
        print(found[0], found[1], "enabled" if found[2] else "disabled")
    elif command == "progress":
        print(progress(load(sys.argv[2])))
    elif command == "layout":
        return 0 if layout(load(sys.argv[2]), load(sys.argv[3])) else 1
    elif command == "pixels":
        a, b = load(sys.argv[2]), load(sys.argv[3])
        if a.shape != b.shape:
            print(f"pixels: sizes differ {a.shape} vs {b.shape}")
            return 1
        worst = int(np.abs(a - b).max())
        print(f"pixels: {a.shape[1]}x{a.shape[0]}, largest difference {worst}")
        return 0 if worst <= 1 else 1
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
