#!/usr/bin/python3
"""Pillow side of the engine kernel benchmarks.

Prepares photo-like inputs, times Pillow on them, runs the C++ benchmark program on the same
pixels in the same run and prints time ratios and the largest pixel differences.

    /usr/bin/python3 bench/pillow_kernels.py <build dir>/engine_kernels_bench
"""
import argparse
import os
import pathlib
import tempfile

import numpy as np
from bench_common import best_ms, cpp_time, max_diff, run_cpp_benchmarks
from PIL import Image, ImageFilter

PHOTO = pathlib.Path("/usr/lib/python3/dist-packages/skimage/data/astronaut.png")


def source_photo():
    if PHOTO.exists():
        return Image.open(PHOTO).convert("RGB")
    rng = np.random.default_rng(1)
    return Image.fromarray(rng.integers(0, 256, (512, 512, 3), dtype=np.uint8), "RGB")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", help="path of engine_kernels_bench")
    ap.add_argument("--repeats", type=int, default=3)
    args = ap.parse_args()

    photo = source_photo()
    rng = np.random.default_rng(7)
    # An enlarged tile: a photo crop brought to 1024 x 1024, and two 6000 x 4000 images that
    # differ like a photo and its sharpened version.
    tile = photo.resize((1024, 1024), Image.Resampling.BICUBIC)
    base = photo.resize((6000, 4000), Image.Resampling.BICUBIC)
    noise = rng.integers(-12, 13, (4000, 6000, 3), dtype=np.int16)
    ai = Image.fromarray(np.clip(np.asarray(base, dtype=np.int16) + noise, 0, 255).astype(np.uint8), "RGB")
    del noise

    with tempfile.TemporaryDirectory(prefix="engine-bench-") as tmp:
        d = pathlib.Path(tmp)
        for name, im in (("tile", tile), ("base", base), ("ai", ai)):
            (d / f"{name}.rgb").write_bytes(im.tobytes())

        pillow = {}
        pillow["BM_ResampleTileLanczos"], out = best_ms(
            lambda: tile.resize((224, 224), Image.Resampling.LANCZOS, box=(64, 64, 960, 960)), 20)
        (d / "resample.pil.rgb").write_bytes(out.tobytes())
        amount35 = min(1.0, 0.35 / 0.7)
        pillow["BM_Blend35"], out = best_ms(lambda: Image.blend(base, ai, amount35), args.repeats)
        (d / "blend.pil.rgb").write_bytes(out.tobytes())
        # Strength 80: amount 1.0, unsharp mask with radius 3.0 (6000 px side) and percent 52.
        pillow["BM_Strength80"], out = best_ms(
            lambda: ai.filter(ImageFilter.UnsharpMask(radius=3.0, percent=52, threshold=2)), args.repeats)
        (d / "usm.pil.rgb").write_bytes(out.tobytes())

        env = dict(os.environ, ENGINE_BENCH_DATA=tmp)
        cpp = run_cpp_benchmarks(args.binary, env, ["--benchmark_filter=Resample|Blend|Strength"])
        print(f"{'kernel':<24}{'Pillow':>16}{'C++ 1 thread':>16}{'C++ 2 threads':>16}"
              f"{'CPU ratio':>11}{'wall ratio':>11}  max diff")
        print(f"{'':<24}{'wall / CPU ms':>16}{'wall / CPU ms':>16}{'wall / CPU ms':>16}"
              f"{'1 thread':>11}{'2 threads':>11}")
        for name, out in (("BM_ResampleTileLanczos", "resample"), ("BM_Blend35", "blend"),
                          ("BM_Strength80", "usm")):
            p, one, two = pillow[name], cpp_time(cpp, name, 1), cpp_time(cpp, name, 2)
            cells = "".join(f"{f'{w:.1f} / {c:.1f}':>16}" for w, c in (p, one, two))
            print(f"{name:<24}{cells}{p[1] / one[1]:>11.2f}{p[0] / two[0]:>11.2f}  "
                  f"{max_diff(d / f'{out}.pil.rgb', d / f'{out}.cpp.rgb')}")
        print("ratios are Pillow time / C++ time: above 1 means C++ is faster. Pillow: best of runs;")
        print("C++: mean over iterations. CPU = whole-process CPU time.")


if __name__ == "__main__":
    main()
