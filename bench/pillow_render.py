#!/usr/bin/python3
"""Pillow side of the preview render benchmarks.

Makes a photo-like 6000 x 4000 image (and a JPEG of it), times Pillow's
Image.resize(size, LANCZOS, reducing_gap=3.0) and opening the JPEG to its first fitted picture,
runs the C++ benchmark programs (render_bench and fit_view_bench beside it) on the same pixels
and file in the same run and prints time ratios and the largest pixel differences.

    /usr/bin/python3 bench/pillow_render.py <build dir>/render_bench
"""
import argparse
import os
import pathlib
import tempfile

import numpy as np
from bench_common import best_ms, cpp_time, max_diff, run_cpp_benchmarks
from PIL import Image

PHOTO = pathlib.Path("/usr/lib/python3/dist-packages/skimage/data/astronaut.png")


def photo_24mp():
    rng = np.random.default_rng(3)
    if PHOTO.exists():
        base = Image.open(PHOTO).convert("RGB").resize((6000, 4000), Image.Resampling.BICUBIC)
    else:
        base = Image.fromarray(rng.integers(0, 256, (400, 600, 3), dtype=np.uint8), "RGB").resize(
            (6000, 4000), Image.Resampling.BICUBIC)
    noise = rng.integers(-10, 11, (4000, 6000, 3), dtype=np.int16)
    return Image.fromarray(np.clip(np.asarray(base, dtype=np.int16) + noise, 0, 255).astype(np.uint8), "RGB")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", help="path of render_bench")
    ap.add_argument("--repeats", type=int, default=5)
    args = ap.parse_args()

    photo = photo_24mp()
    with tempfile.TemporaryDirectory(prefix="render-bench-") as tmp:
        d = pathlib.Path(tmp)
        (d / "photo.rgb").write_bytes(photo.tobytes())
        photo.save(d / "photo.jpg", quality=92)

        def fit(im, size):
            return im.resize(size, Image.Resampling.LANCZOS, reducing_gap=3.0)

        def open_to_fit():
            with Image.open(d / "photo.jpg") as im:
                rgb = im.convert("RGB")
            scale = min(1500 / rgb.width, 1000 / rgb.height)
            return fit(rgb, (max(1, round(rgb.width * scale)), max(1, round(rgb.height * scale))))

        pillow = {}
        pillow["BM_FitView24MP"], out = best_ms(lambda: fit(photo, (1500, 1000)), args.repeats)
        (d / "fit1500.pil.rgb").write_bytes(out.tobytes())
        pillow["BM_FitViewSmallCanvas"], out = best_ms(lambda: fit(photo, (500, 333)), args.repeats)
        (d / "fit500.pil.rgb").write_bytes(out.tobytes())
        pillow["BM_Open24MPJpegToFirstFit"], _ = best_ms(open_to_fit, args.repeats)
        pillow["BM_BlockReduce24MP"], _ = best_ms(lambda: photo.reduce(4), args.repeats)

        def decode():
            with Image.open(d / "photo.jpg") as im:
                return im.convert("RGB")

        pillow["BM_Decode24MPJpeg"], _ = best_ms(decode, args.repeats)

        env = dict(os.environ, RENDER_BENCH_DATA=tmp)
        cpp = run_cpp_benchmarks(args.binary, env)
        cpp.update(run_cpp_benchmarks(str(pathlib.Path(args.binary).resolve().with_name("fit_view_bench")), env))
        print(f"{'benchmark':<28}{'Pillow':>12}{'C++ 1 thr':>12}{'C++ 2 thr':>12}"
              f"{'ratio 1 thr':>13}{'ratio 2 thr':>13}  max diff")
        for name, out in (("BM_FitView24MP", "fit1500"), ("BM_FitViewSmallCanvas", "fit500"),
                          ("BM_BlockReduce24MP", None), ("BM_Open24MPJpegToFirstFit", None)):
            p, one, two = pillow[name], cpp_time(cpp, name, 1), cpp_time(cpp, name, 2)
            cells = "".join(f"{w:>12.1f}" for w in (p[0], one[0], two[0]))
            diff = max_diff(d / f"{out}.pil.rgb", d / f"{out}.cpp.rgb") if out else "-"
            print(f"{name:<28}{cells}{p[0] / one[0]:>13.2f}{p[0] / two[0]:>13.2f}  {diff}")
        decode = cpp["BM_Decode24MPJpeg/real_time"][0]
        print(f"{'BM_Decode24MPJpeg':<28}{pillow['BM_Decode24MPJpeg'][0]:>12.1f}{decode:>12.1f}"
              f"{'':>12}{pillow['BM_Decode24MPJpeg'][0] / decode:>13.2f}")
        for name in ("BM_FitRender24MP/1", "BM_FitRender24MP/2", "BM_DragRender24MP"):
            for key, (wall, _) in cpp.items():
                if key.startswith(name):
                    print(f"{key:<40}{wall:>10.2f} ms (C++ only)")
        print("wall-clock ms; ratio = Pillow time / C++ time, above 1 means C++ is faster.")
        print("Pillow: best of runs, one thread; C++: mean over iterations. Open includes the JPEG")
        print("decode, the fit resize and (C++) the conversion to the canvas bitmap.")


if __name__ == "__main__":
    main()
