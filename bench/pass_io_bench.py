#!/usr/bin/python3
"""Pass and image-file benchmarks, side by side in one run.

Makes a 1600 x 1200 photo and a 24-megapixel JPEG from the scikit-image sample photos, times
Pillow's decode and encodes on them, runs pass_bench and io_bench from the build folder on the
same files and prints the figures with their ratios. Then sharpener-cli end to end against the
bare model runs, and the model's floating-point operations per tile against this core's peak
(fma_peak_bench, bench/model_flops.py).

    /usr/bin/python3 bench/pass_io_bench.py BUILD_DIR [--model PATH]
"""
import argparse
import json
import os
import pathlib
import resource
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
    parser.add_argument("--repetitions", type=int, default=3)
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
    report_pass(build, photo, model, args.repetitions)
    return 0


def run_medians(binary, env, repetitions):
    out = subprocess.run(["nice", str(binary), "--benchmark_format=json",
                          f"--benchmark_repetitions={repetitions}",
                          "--benchmark_enable_random_interleaving=true"], env=env, check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    found = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            parts = [p for p in b["run_name"].split("/") if ":" not in p and p not in ("real_time", "process_time")]
            found["/".join(parts)] = b
    return found


def cli_ms(build, photo, model, folder):
    """sharpener-cli end to end (start, model, decode, pass, strength 80, PNG): wall-clock and
    processor milliseconds."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(["nice", str(build / "sharpener-cli"), "--input", str(photo), "--output",
                    str(folder / "cli.png"), "--model", str(model), "--strength", "80"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) * 1000
    return wall, cpu


def report_pass(build, photo, model, repetitions):
    env = dict(os.environ, PASS_BENCH_PHOTO=str(photo), PASS_BENCH_MODEL=str(model))
    folder = build / "bench-data"
    # The command line around the benchmark, so that a change of the machine's load shows.
    cli = [cli_ms(build, photo, model, folder)]
    passes = run_medians(build / "pass_bench", env, repetitions)
    cli.append(cli_ms(build, photo, model, folder))
    threads = sorted(int(name.split("/")[1]) for name in passes if name.startswith("BM_WholePass/"))
    tiles = int(passes[f"BM_WholePass/{threads[0]}"]["tiles"])
    print(f"\nWhole pass on {photo.name} ({tiles} tiles), model {model}; medians of {repetitions}, ms")
    print(f"{'model threads':<28}" + "".join(f"{t:>10}" for t in threads))
    rows = [("pass", lambda w, b: w["pass_ms"]), ("model runs inside", lambda w, b: w["model_ms"]),
            ("outside the model", lambda w, b: w["non_model_ms"]),
            ("  share of the pass", lambda w, b: f"{w['non_model_share']:.1%}"),
            ("pass, processor time", lambda w, b: w["cpu_time"]),
            ("bare model runs", lambda w, b: b["real_time"]),
            ("bare model runs, processor", lambda w, b: b["cpu_time"]),
            ("bare run per tile", lambda w, b: b["real_time"] / tiles),
            ("pass / bare runs", lambda w, b: f"{w['pass_ms'] / b['real_time']:.3f}")]
    for label, value in rows:
        cells = []
        for t in threads:
            v = value(passes[f"BM_WholePass/{t}"], passes[f"BM_BareModelRuns/{t}"])
            cells.append(f"{v:>10}" if isinstance(v, str) else f"{v:>10.1f}")
        print(f"{label:<28}" + "".join(cells))
    bare_all = passes[f"BM_BareModelRuns/{threads[-1]}"]
    wall = min(c[0] for c in cli)
    cpu = min(c[1] for c in cli)
    print(f"sharpener-cli end to end (decode, pass, strength 80, PNG), {threads[-1]} threads: "
          f"{wall:.0f} ms = {wall / bare_all['real_time']:.3f} x the bare model runs; processor time "
          f"{cpu:.0f} ms = {cpu / bare_all['cpu_time']:.3f} x theirs (runs: "
          f"{', '.join(f'{w:.0f}/{c:.0f}' for w, c in cli)} ms wall/processor)")

    flops = json.loads(subprocess.run(["/usr/bin/python3", str(pathlib.Path(__file__).with_name("model_flops.py")),
                                       str(model)], check=True, stdout=subprocess.PIPE, text=True).stdout)["flops"]
    peak = run_bench(build / "fma_peak_bench", dict(os.environ))
    # Processor time, as the peak is: one thread's time per tile while it ran.
    per_tile = passes[f"BM_BareModelRuns/{threads[0]}"]["cpu_time"] / tiles
    print(f"\nModel: {flops / 1e9:.2f} GFLOP per tile (convolutions' multiply-adds x 2); bare run on "
          f"{threads[0]} thread {per_tile:.1f} ms processor time = {flops / per_tile / 1e6:.1f} GFLOP/s")
    for name, label in (("BM_Fma256", "AVX2 + FMA"), ("BM_Fma512", "AVX-512")):
        b = peak.get(name)
        if not b or "gflops" not in b:
            continue
        limit_ms = flops / (b["gflops"] * 1e9) * 1000
        print(f"  one core's {label} peak {b['gflops']:.1f} GFLOP/s: {limit_ms:.1f} ms per tile at the limit, "
              f"the run takes {per_tile / limit_ms:.2f} x that")


if __name__ == "__main__":
    sys.exit(main())
