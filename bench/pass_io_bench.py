#!/usr/bin/python3
"""Pass and image-file benchmarks, side by side in one run.

Makes a 1600 x 1200 photo and a 24-megapixel JPEG from the scikit-image sample photos, times
Pillow's decode and encodes on them, runs pass_bench and io_bench from the build folder on the
same files and prints the figures with their ratios.

    /usr/bin/python3 bench/pass_io_bench.py BUILD_DIR [--model PATH]
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import time

from PIL import Image

SAMPLE = pathlib.Path("/usr/lib/python3/dist-packages/skimage/data/motorcycle_left.png")


def photo_at(size):
    """The sample photo scaled to cover `size`, centre-cropped."""
    if SAMPLE.exists():
        src = Image.open(SAMPLE).convert("RGB")
    else:  # a smooth synthetic picture when scikit-image is absent
        import numpy as np
        y, x = np.mgrid[0:500, 0:741]
        src = Image.fromarray(np.dstack([x % 256, y % 256, (x + y) % 256]).astype("uint8"), "RGB")
    w, h = size
    scale = max(w / src.width, h / src.height)
    big = src.resize((round(src.width * scale), round(src.height * scale)), Image.LANCZOS)
    left, top = (big.width - w) // 2, (big.height - h) // 2
    return big.crop((left, top, left + w, top + h))


def best_ms(fn, repeats):
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        fn()
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    return best


def run_bench(binary, env, extra=()):
    out = subprocess.run(["nice", str(binary), "--benchmark_format=json", *extra], env=env,
                         check=True, stdout=subprocess.PIPE, text=True).stdout
    benches = {}
    for b in json.loads(out)["benchmarks"]:
        parts = [p for p in b["name"].split("/") if ":" not in p and p != "real_time"]
        benches["/".join(parts)] = b
    return benches


def default_model(build):
    appdata = os.environ.get("APPDATA") or os.path.join(os.path.expanduser("~"), "AppData", "Roaming")
    for candidate in (pathlib.Path(appdata) / "VELQUORA" / "AI-Bibliothek" / "realesr-general-x4v3.onnx",
                      build / "model" / "realesr-general-x4v3.onnx"):
        if candidate.is_file():
            return candidate
    return pathlib.Path(__file__).resolve().parent.parent / "tests" / "engine" / "models" / "x4_nearest.onnx"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--model", type=pathlib.Path)
    parser.add_argument("--skip-pass", action="store_true")
    args = parser.parse_args()
    build = args.build.resolve()
    data = build / "bench-data"
    data.mkdir(exist_ok=True)

    photo = data / "photo_1600x1200.png"
    jpeg = data / "photo_24mp.jpg"
    if not photo.exists():
        photo_at((1600, 1200)).save(photo)
    if not jpeg.exists():
        photo_at((6000, 4000)).save(jpeg, quality=95)

    env = dict(os.environ, IO_BENCH_JPEG=str(jpeg), IO_BENCH_OUT=str(data))
    io = run_bench(build / "io_bench", env)

    def decode():
        with Image.open(jpeg) as im:
            im.convert("RGB").load()
    rgb = Image.open(jpeg).convert("RGB")
    rgba = rgb.convert("RGBA")
    pillow = {
        "BM_Decode24MpJpeg": best_ms(decode, 3),
        "BM_Encode/Png": best_ms(lambda: rgba.save(data / "pil.png", compress_level=6), 2),
        "BM_Encode/Jpeg": best_ms(lambda: rgb.save(data / "pil.jpg", quality=95, subsampling=0), 2),
        "BM_Encode/WebP": best_ms(lambda: rgba.save(data / "pil.webp", quality=95), 2),
    }
    labels = {"BM_Decode24MpJpeg": "decode JPEG to RGB", "BM_Encode/Png": "encode PNG (RGBA)",
              "BM_Encode/Jpeg": "encode JPEG q95 4:4:4", "BM_Encode/WebP": "encode WebP q95"}
    print(f"24-megapixel image files ({rgb.width} x {rgb.height}), best times in ms")
    print(f"{'operation':<24}{'engine':>10}{'Pillow':>10}{'engine/Pillow':>15}")
    for key, label in labels.items():
        ours = io[key]["real_time"]
        print(f"{label:<24}{ours:>10.0f}{pillow[key]:>10.0f}{ours / pillow[key]:>15.2f}")
    sys.stdout.flush()

    if args.skip_pass:
        return 0
    model = args.model or default_model(build)
    env = dict(os.environ, PASS_BENCH_PHOTO=str(photo), PASS_BENCH_MODEL=str(model))
    passes = run_bench(build / "pass_bench", env)
    whole, bare = passes["BM_WholePass"], passes["BM_BareModelRuns"]
    print(f"\nWhole pass on {photo.name}, model {model}")
    print(f"  pass                {whole['pass_ms']:>10.0f} ms")
    print(f"  model runs inside   {whole['model_ms']:>10.0f} ms")
    print(f"  outside the model   {whole['non_model_ms']:>10.0f} ms  (share {whole['non_model_share']:.1%})")
    print(f"  bare runs, {int(bare['tiles'])} tiles {bare['real_time']:>9.0f} ms  "
          f"(pass / bare = {whole['pass_ms'] / bare['real_time']:.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
