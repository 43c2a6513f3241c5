"""The training's differentiable copy of the pass (4:1 Lanczos reduction, strength-80 unsharp
mask) against the program's Pillow reference fixtures, so the two cannot drift apart.

    /usr/bin/python3 -m pytest tools/train
"""
import os
import sys

import numpy as np
import pytest
import torch

from lanczos import FIRST_OUT, RATIO, Reduce4
from unsharp import PERCENT_80, RADIUS_80, THRESHOLD, UnsharpMask, blur_kernel

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "fixtures"))
from make_pillow_fixtures import pattern  # noqa: E402  (the sources the fixtures were made from)

FIXTURES = os.path.join(ROOT, "tests", "engine", "fixtures", "pillow_reference.txt")


def fixture_lines(kind: str):
    with open(FIXTURES) as f:
        return [line.split() for line in f if line.startswith(kind + " ")]


def pixels(hexdata: str, w: int, h: int) -> np.ndarray:
    return np.frombuffer(bytes.fromhex(hexdata), np.uint8).reshape(h, w, 3).astype(np.int32)


def run(module: torch.nn.Module, img: np.ndarray) -> np.ndarray:
    x = torch.from_numpy(img).permute(2, 0, 1)[None].float() / 255.0
    with torch.no_grad():
        y = module(x)[0].permute(1, 2, 0).numpy()
    return np.rint(y * 255.0).astype(np.int32)


FOUR_TO_ONE = [p for p in fixture_lines("resize")
               if p[4] == "lanczos" and float(p[7]) - float(p[5]) == RATIO * int(p[9])
               and float(p[8]) - float(p[6]) == RATIO * int(p[10])]


def test_fixtures_hold_four_to_one_reductions():
    assert len(FOUR_TO_ONE) >= 2


@pytest.mark.parametrize("p", FOUR_TO_ONE, ids=lambda p: f"seed{p[1]}")
def test_reduce4_matches_pillow(p):
    seed, w, h = int(p[1]), int(p[2]), int(p[3])
    left, top = int(float(p[5])), int(float(p[6]))
    ow, oh = int(p[9]), int(p[10])
    got = run(Reduce4(), pattern(w, h, seed))
    # Reduce4's output pixel k is the full reduction's pixel k + FIRST_OUT.
    oy, ox = top // RATIO - FIRST_OUT, left // RATIO - FIRST_OUT
    got = got[oy:oy + oh, ox:ox + ow]
    assert got.shape == (oh, ow, 3)
    # Pillow rounds to 8 bits between its two passes, the copy does not.
    assert np.abs(got - pixels(p[11], ow, oh)).max() <= 1


USM = fixture_lines("usm")


@pytest.mark.parametrize("p", USM, ids=lambda p: f"seed{p[1]}")
def test_unsharp_mask_matches_pillow(p):
    seed, w, h = int(p[1]), int(p[2]), int(p[3])
    radius, percent, threshold = float(p[4]), int(p[5]), int(p[6])
    got = run(UnsharpMask(radius, percent, threshold), pattern(w, h, seed))
    diff = np.abs(got - pixels(p[7], w, h))
    # Inside the blur's reach from the border; there Pillow's box blur extends the edge its own
    # way, which the training never sees (the loss leaves crop borders out).
    reach = blur_kernel(radius).numel() // 2
    inner = diff[reach:h - reach, reach:w - reach]
    if inner.size:
        # Pillow's blur is 8-bit after each box pass; the mask multiplies that rounding.
        assert inner.max() <= 1 + int(np.ceil(percent / 100.0)), inner.max()


def test_strength_80_mask_matches_pillow_to_the_border():
    line = next(p for p in USM if float(p[4]) == RADIUS_80 and int(p[5]) == PERCENT_80 and int(p[6]) == THRESHOLD)
    seed, w, h = int(line[1]), int(line[2]), int(line[3])
    got = run(UnsharpMask(), pattern(w, h, seed))
    assert np.abs(got - pixels(line[7], w, h)).max() <= 2
