"""Times one 256 x 256 tile in ONNX Runtime for several model files, side by side.

    /usr/bin/python3 tools/train/time_tile.py MODEL.onnx [MODEL.onnx ...] [--repeat 5] [--threads 1]

Runs the models in turn, round after round, so a changing machine load hits all of them alike;
prints the median time per tile of each and the ratio to the first.
"""
import argparse
import re

import numpy as np

from export import ort_run


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("models", nargs="+")
    ap.add_argument("--repeat", type=int, default=3, help="timed runs per model per round")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--threads", type=int, default=1)
    a = ap.parse_args()
    x = np.random.default_rng(0).random((1, 3, 256, 256), np.float32)
    times = {m: [] for m in a.models}
    for _ in range(a.rounds):
        for m in a.models:
            _, text = ort_run(m, x, repeat=a.repeat + 1, threads=a.threads)
            times[m].append(float(re.search(r"mean of the others ([0-9.e+-]+) s", text).group(1)))
    base = np.median(times[a.models[0]])
    for m in a.models:
        t = np.median(times[m])
        print(f"{t * 1000:9.1f} ms per tile  ({t / base:.3f} x the first)  {m}")


if __name__ == "__main__":
    main()
