"""Times one 256 x 256 tile in ONNX Runtime for several model files, side by side.

    /usr/bin/python3 tools/train/time_tile.py MODEL.onnx [MODEL.onnx | CONFIG ...] [--repeat 5] [--threads 1]

Runs the models in turn, round after round, so a changing machine load hits all of them alike;
prints the median time per tile of each and the ratio to the first. A CONFIG is a network
configuration in JSON, such as recipe.json's "network": a randomly initialised
network of that shape is exported and timed, to size a design before training it.
"""
import argparse
import json
import os
import re
import tempfile

import numpy as np
import torch

from export import export, ort_run
from model import from_config


def model_file(spec: str, tmp: str) -> str:
    if not spec.lstrip().startswith("{"):
        return spec
    cfg = json.loads(spec)
    torch.manual_seed(0)
    path = os.path.join(tmp, f"config{len(os.listdir(tmp))}.onnx")
    export(from_config(cfg).eval(), path, {"config": cfg})
    return path


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("models", nargs="+")
    ap.add_argument("--repeat", type=int, default=3, help="timed runs per model per round")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--threads", type=int, default=1)
    a = ap.parse_args()
    x = np.random.default_rng(0).random((1, 3, 256, 256), np.float32)
    with tempfile.TemporaryDirectory() as tmp:
        files = {m: model_file(m, tmp) for m in a.models}
        times = {m: [] for m in a.models}
        for _ in range(a.rounds):
            for m in a.models:
                _, text = ort_run(files[m], x, repeat=a.repeat + 1, threads=a.threads)
                times[m].append(float(re.search(r"mean of the others ([0-9.e+-]+) s", text).group(1)))
    base = np.median(times[a.models[0]])
    for m in a.models:
        t = np.median(times[m])
        print(f"{t * 1000:9.1f} ms per tile  ({t / base:.3f} x the first)  {m}")


if __name__ == "__main__":
    main()
