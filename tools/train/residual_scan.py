"""Estimates the suite's figures of one snapshot at several scales of its learned residual, from
two suite runs instead of one per scale.

    /usr/bin/python3 tools/train/residual_scan.py --set val --model runs/eval/r1_3000_s1.onnx \
        --zero runs/eval/zero.onnx --scales 0.5 0.6 0.7 0.8 0.9 1.0

MODEL is the snapshot exported at residual scale 1, ZERO any network of the same design exported
at scale 0 (the nearest x4 enlargement alone, the same for every snapshot). The pass is linear in
the residual up to the 8-bit rounding of the enlarged tile and the clipping to [0, 1], so the
strength-70 result at scale s is s * MODEL + (1 - s) * ZERO, rounded; strength 80 follows from it
as the program makes it. The estimate is only a guide: export a finalist at its scale and run the
suite on it for the figures that count.
"""
import argparse
import os

import numpy as np
from PIL import Image

from evaluate import find_cli
from suite import HERE, metrics, model_key, per_crop, prepare, print_tables, run_model, sharp_crop, strength_80, summary


def _score_scaled_crop(folder, name, files, one, none, scale):
    clean = sharp_crop(folder, name)
    result = {"70": {}, "80": {}}
    for kind, file in files.items():
        a = np.asarray(Image.open(os.path.join(one, file)).convert("RGB"), np.float64)
        b = np.asarray(Image.open(os.path.join(none, file)).convert("RGB"), np.float64)
        got = np.clip(np.rint(scale * a + (1.0 - scale) * b), 0, 255).astype(np.uint8)
        result["70"][kind] = metrics(got, clean)
        result["80"][kind] = metrics(strength_80(got), clean)
    return result


def scanned(folder: str, data: dict, model: str, zero: str, scale: float) -> dict:
    one, none = (os.path.join(folder, f"out_{model_key(m)}_70") for m in (model, zero))
    return per_crop(_score_scaled_crop, folder, data, one, none, scale)


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--set", nargs="+", default=["val"], choices=["val", "test"])
    ap.add_argument("--model", required=True, help="the snapshot exported at residual scale 1")
    ap.add_argument("--zero", required=True, help="a network of the same design exported at scale 0")
    ap.add_argument("--scales", nargs="+", type=float, default=[0.6, 0.7, 0.8, 0.9, 1.0])
    ap.add_argument("--cli")
    ap.add_argument("--seed", type=int, default=11)
    a = ap.parse_args()
    cli = a.cli or find_cli()
    results = {}
    for split in a.set:
        folder = os.path.join(HERE, "runs", "suite", split)
        data = prepare(split, folder, a.seed)
        for m in (a.model, a.zero):
            run_model(cli, m, folder, data)  # the outputs at 70 on disk, cached
        models = {f"x{s:g}": scanned(folder, data, a.model, a.zero, s) for s in a.scales}
        results[split] = summary(data, models)
    print_tables(results)


if __name__ == "__main__":
    main()
