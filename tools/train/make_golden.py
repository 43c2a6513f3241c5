"""Writes reference values of a model file on the 16 x 16 test tile (the converted model's are
tests/model/golden_x4_16x16.json).

    /usr/bin/python3 tools/train/make_golden.py data/model/realesr-general-x4v3.onnx OUT.json

Same layout as tests/model/golden_x4_16x16.json; values come from ONNX Runtime.
"""
import json
import sys

import numpy as np

from export import ort_run

N, STRIDE = 16, 3


def main() -> None:
    model, out = sys.argv[1], sys.argv[2]
    c, y, x = np.meshgrid(np.arange(3), np.arange(N), np.arange(N), indexing="ij")
    tile = (((x * 37 + y * 91 + c * 53) % 256) / 256.0).astype(np.float32)[None]
    v, _ = ort_run(model, tile)
    v = v.reshape(3, 4 * N, 4 * N)
    golden = {
        "about": "Shipped trained x4 model on the 16 x 16 tile ((x * 37 + y * 91 + c * 53) % 256) / 256, "
                 "output in [0, 1]; samples every 3rd row and column, channel-major; sums over the whole "
                 "output per channel",
        "input_shape": [1, 3, N, N],
        "output_shape": [1, 3, 4 * N, 4 * N],
        "stride": STRIDE,
        "channel_sums": [round(float(v[ch].astype(np.float64).sum()), 5) for ch in range(3)],
        "samples": [round(float(s), 7) for s in v[:, ::STRIDE, ::STRIDE].ravel()],
    }
    with open(out, "w") as f:
        json.dump(golden, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
