"""The validation and test suite: many kinds of softening, each on its own line, through
sharpener-cli.

    /usr/bin/python3 tools/train/suite.py --set val --models data/model/realesr-general-x4v3.onnx runs/new.onnx
    /usr/bin/python3 tools/train/suite.py --set val test --models OLD.onnx NEW.onnx   # tables side by side

Crops of every photo of the set (data_list.txt): one 512 x 384 crop at the photo's own
resolution, where out-of-focus areas are soft on purpose, and one 384 x 288 crop of the photo
downscaled to a short side of 768. Each crop is softened in every kind of KINDS (the sharp
crop compressed, too), then sharpened at strengths 70 and 80 by each model. Reported against
the sharp crop: skimage's default SSIM, the Gaussian-weighted SSIM and PSNR, for the softened
input, the best unsharp mask per crop (doing nothing is one of its choices; chosen by the
default SSIM) and each model; strength 80 is derived from 70 as the program does (strength_80).
Choose snapshots on 'val' only; 'test' is reported, never chosen by.

Results are cached per set and model file (by content) under runs/suite/, so a baseline is
sharpened once.
"""
import argparse
import hashlib
import json
import multiprocessing
import os
import subprocess
import sys

import numpy as np
from PIL import Image, ImageFilter
from skimage.metrics import peak_signal_noise_ratio, structural_similarity

from degrade import anisotropic_kernel, convolve, disk_kernel, encode, gaussian, motion_kernel, pillow_gaussian, to_u8
from evaluate import find_cli, photo_name
from prepare_data import open_photo, read_list

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SHIPPED = os.path.join(ROOT, "data", "model", "realesr-general-x4v3.onnx")
STRENGTHS = (70, 80)
RADII = [0.5, 1.0, 1.5, 2.0, 3.0]
AMOUNTS = [25, 50, 100, 150, 250]
SHORT_SIDE = 768
# Most pairs below the input differ from it by far less than one can see; the choice of a
# snapshot counts those below by more than this (default SSIM).
MARGIN = 0.0005


def _resample(img, f, down=Image.BICUBIC, up=Image.BICUBIC):
    h, w = img.shape[:2]
    small = Image.fromarray(to_u8(img)).resize((round(w / f), round(h / f)), down)
    return np.asarray(small.resize((w, h), up), np.float64)


def _camera(img, rng):
    soft = gaussian(img, 0.8)
    grain = rng.normal(0.0, 2.5, img.shape[:2] + (1,)) + rng.normal(0.0, 1.5, img.shape)
    return encode(soft + grain, "JPEG", 80)


# name -> (softening of a float H x W x 3 image, whether the result is saved as JPEG 90 after it)
KINDS = {
    "Gaussian 1.0 (exact)": (lambda x, r: gaussian(x, 1.0), True),
    "Pillow GaussianBlur 1.0": (lambda x, r: pillow_gaussian(x, 1.0), True),
    "Pillow GaussianBlur 0.7, JPEG 85": (lambda x, r: encode(pillow_gaussian(x, 0.7), "JPEG", 85), False),
    "anisotropic Gaussian 1.4 x 0.6": (lambda x, r: convolve(x, anisotropic_kernel(1.4, 0.6, 0.5)), True),
    "defocus disk, radius 1.6": (lambda x, r: convolve(x, disk_kernel(0.8)), True),
    "motion 3 px": (lambda x, r: convolve(x, motion_kernel(3.0, 0.35)), True),
    "bicubic down-up x1.5": (lambda x, r: _resample(x, 1.5), True),
    "bicubic down-up x2": (lambda x, r: _resample(x, 2.0), True),
    "camera: blur 0.8, noise, JPEG 80": (_camera, False),
    "sharp, JPEG 60": (lambda x, r: encode(x, "JPEG", 60), False),
    "sharp, JPEG 95": (lambda x, r: encode(x, "JPEG", 95), False),
}
SOFTENED = [k for k in KINDS if not k.startswith("sharp")]


def ssim_default(a, b):
    return structural_similarity(a, b, channel_axis=2, data_range=255)


def ssim_gauss(a, b):
    return structural_similarity(a, b, channel_axis=2, data_range=255, gaussian_weights=True, sigma=1.5,
                                 use_sample_covariance=False)


def metrics(a, b):
    return [ssim_default(a, b), ssim_gauss(a, b), peak_signal_noise_ratio(b, a, data_range=255)]


def oracle(deg, clean):
    """The unsharp mask chosen per crop by the default SSIM; doing nothing is one choice."""
    best, best_s = deg, ssim_default(deg, clean)
    pil = Image.fromarray(deg)
    for r in RADII:
        for p in AMOUNTS:
            u = np.asarray(pil.filter(ImageFilter.UnsharpMask(r, p, 0)))
            s = ssim_default(u, clean)
            if s > best_s:
                best, best_s = u, s
    return metrics(best, clean)


def crops(paths, rng):
    """(name, crop): per photo one crop at its own size and one of the photo downscaled."""
    seen = set()
    for path in paths:
        photo = open_photo(path)
        name = photo_name(path)
        if name in seen:  # the crops' files are named after the photo
            raise SystemExit(f"two photos of the set are named {name}")
        seen.add(name)
        f = SHORT_SIDE / min(photo.size)
        small = photo.resize((round(photo.width * f), round(photo.height * f)), Image.LANCZOS) if f < 1 else photo
        for tag, img, (cw, ch) in (("own", photo, (512, 384)), ("down", small, (384, 288))):
            a = np.asarray(img)
            h, w = a.shape[:2]
            ch, cw = min(ch, h), min(cw, w)
            y, x = int(rng.integers(0, h - ch + 1)), int(rng.integers(0, w - cw + 1))
            yield f"{name}_{tag}", np.ascontiguousarray(a[y:y + ch, x:x + cw])


def slug(kind: str) -> str:
    return "".join(c if c.isalnum() else "_" for c in kind).strip("_")


def prepare(split: str, folder: str, seed: int):
    """Writes the sharp and softened crops once per set; returns {crop: {kind: file}} and the
    oracle's figures per crop and kind."""
    index = os.path.join(folder, "index.json")
    if os.path.exists(index):
        with open(index) as f:
            return json.load(f)
    os.makedirs(os.path.join(folder, "in"), exist_ok=True)
    os.makedirs(os.path.join(folder, "sharp"), exist_ok=True)
    rng = np.random.default_rng(seed)
    paths = read_list(os.path.join(HERE, "data_list.txt"))[split]
    data = {"crops": {}, "input": {}, "oracle": {}}
    # The softening draws from one generator in order, so a photo added at the end of a set
    # leaves the crops of the others as they were; the slow scoring runs side by side after.
    for name, clean in crops(paths, rng):
        Image.fromarray(clean).save(os.path.join(folder, "sharp", f"{name}.png"))
        data["crops"][name] = {}
        for kind, (soften, jpeg_after) in KINDS.items():
            deg = soften(clean.astype(np.float64), rng)
            if jpeg_after:
                deg = encode(deg, "JPEG", 90)
            file = f"{name}__{slug(kind)}.png"
            Image.fromarray(to_u8(deg)).save(os.path.join(folder, "in", file))
            data["crops"][name][kind] = file
        print(f"{split}: {name}", flush=True)
    data.update(per_crop(_score_input_crop, folder, data))
    with open(index, "w") as f:
        json.dump(data, f)
    return data


def model_key(path: str) -> str:
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()[:12]


def strength_80(result_70: np.ndarray) -> np.ndarray:
    """The program's strength 80 of a photo up to 1440 pixels: its strength-70 result with
    Pillow's unsharp mask of radius 0.8, 52 %, threshold 2 on top (as the program's Pillow
    fixtures pin it), so only strength 70 needs the model."""
    return np.asarray(Image.fromarray(result_70).filter(ImageFilter.UnsharpMask(0.8, 52, 2)))


def per_crop(score, folder: str, data: dict, *args) -> dict:
    """{key: {kind: {crop: metrics}}} of score(folder, crop, files, *args), which gives
    {key: {kind: metrics}} for one crop (a key: a strength, or input and oracle); the crops are
    scored side by side."""
    jobs = [(score, folder, name, files, *args) for name, files in data["crops"].items()]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        scored = pool.map(_call, jobs)
    result = {}
    for name, per_key in zip(data["crops"], scored):
        for key, kinds in per_key.items():
            for kind, m in kinds.items():
                result.setdefault(key, {}).setdefault(kind, {})[name] = m
    return result


def _call(job):
    score, *args = job
    return score(*args)


def sharp_crop(folder: str, name: str) -> np.ndarray:
    return np.asarray(Image.open(os.path.join(folder, "sharp", f"{name}.png")).convert("RGB"))


def _score_model_crop(folder, name, files, out, out80):
    clean = sharp_crop(folder, name)
    result = {"70": {}, "80": {}}
    for kind, file in files.items():
        got = np.asarray(Image.open(os.path.join(out, file)).convert("RGB"))
        got80 = strength_80(got)
        Image.fromarray(got80).save(os.path.join(out80, file))
        result["70"][kind] = metrics(got, clean)
        result["80"][kind] = metrics(got80, clean)
    return result


def _score_input_crop(folder, name, files):
    """The softened input's and the oracle's figures per kind of one crop."""
    clean = sharp_crop(folder, name)
    result = {"input": {}, "oracle": {}}
    for kind, file in files.items():
        deg = np.asarray(Image.open(os.path.join(folder, "in", file)).convert("RGB"))
        result["input"][kind] = metrics(deg, clean)
        result["oracle"][kind] = oracle(deg, clean)
    return result


def run_model(cli: str, model: str, folder: str, data: dict) -> dict:
    """{strength: {kind: {crop: metrics}}}, cached by the model file's content; results already
    on disk (an interrupted run) are not computed again."""
    key = model_key(model)
    cache = os.path.join(folder, f"model_{key}.json")
    if os.path.exists(cache):
        with open(cache) as f:
            return json.load(f)
    out = os.path.join(folder, f"out_{key}_70")
    os.makedirs(out, exist_ok=True)
    missing = [os.path.join(folder, "in", file) for files in data["crops"].values() for file in files.values()
               if not os.path.exists(os.path.join(out, file))]
    if missing:
        r = subprocess.run([cli, *missing, "--output-dir", out, "--model", model, "--strength", "70"],
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"sharpener-cli failed ({r.returncode}): {r.stderr.strip()}")
    out80 = os.path.join(folder, f"out_{key}_80")
    os.makedirs(out80, exist_ok=True)
    result = per_crop(_score_model_crop, folder, data, out, out80)
    with open(cache, "w") as f:
        json.dump({"model": model, **result}, f)
    return result


def summary(data: dict, models: dict) -> dict:
    """Per kind and column: the mean [default SSIM, Gaussian SSIM, PSNR]; and the counts."""
    cols = {"input": data["input"], "oracle": data["oracle"]}
    for label, res in models.items():
        for s in STRENGTHS:
            cols[f"{label} {s}"] = res[str(s)]
    table = {kind: {c: np.mean(list(v[kind].values()), axis=0).tolist() for c, v in cols.items()} for kind in KINDS}
    extra = {}
    for c, v in cols.items():
        if c == "input":
            continue
        below = {k: int(sum(v[k][n][0] < data["input"][k][n][0] for n in v[k])) for k in KINDS}
        clearly = sum(int(v[k][n][0] < data["input"][k][n][0] - MARGIN) for k in KINDS for n in v[k])
        sharp95 = [v["sharp, JPEG 95"][n][0] - data["input"]["sharp, JPEG 95"][n][0] for n in v["sharp, JPEG 95"]]
        rec = [np.mean([(table[k][c][i] - table[k]["input"][i]) / (1.0 - table[k]["input"][i]) for k in SOFTENED])
               for i in (0, 1)]
        extra[c] = {"below_input": sum(below.values()), "below_per_kind": below, "below_margin": clearly,
                    "pairs": sum(len(v[k]) for k in KINDS),
                    "worst_sharp95": float(min(sharp95)), "recovered": rec}
    return {"table": table, "extra": extra}


def print_tables(results: dict) -> None:
    sets = list(results)
    cols = list(next(iter(results.values()))["table"][next(iter(KINDS))])
    for mi, metric in enumerate(("SSIM (skimage default)", "SSIM (Gaussian-weighted)", "PSNR (dB)")):
        print(f"\n{metric}; " + " / ".join(sets) + " in each cell")
        print("| kind | " + " | ".join(cols) + " |")
        print("|---" * (len(cols) + 1) + "|")
        fmt = "{:.2f}" if mi == 2 else "{:.4f}"
        for kind in KINDS:
            cells = [" / ".join(fmt.format(results[s]["table"][kind][c][mi]) for s in sets) for c in cols]
            print(f"| {kind} | " + " | ".join(cells) + " |")
    print("\nPairs below the input per kind; " + " / ".join(sets) + " in each cell")
    print("| kind | " + " | ".join(cols[1:]) + " |")
    print("|---" * len(cols) + "|")
    for kind in KINDS:
        cells = [" / ".join(str(results[s]["extra"][c]["below_per_kind"][kind]) for s in sets) for c in cols[1:]]
        print(f"| {kind} | " + " | ".join(cells) + " |")
    print("\n| column | " + " | ".join(f"{s}: below input (pairs) | {s}: worst on sharp JPEG 95 | "
                                       f"{s}: recovered (default / Gaussian SSIM)" for s in sets) + " |")
    print("|---" * (1 + 3 * len(sets)) + "|")
    for c in cols[1:]:
        cells = []
        for s in sets:
            e = results[s]["extra"][c]
            cells += [f"{e['below_input']} of {e['pairs']}, {e['below_margin']} by > {MARGIN:g}",
                      f"{e['worst_sharp95']:+.4f}",
                      f"{100 * e['recovered'][0]:+.1f} % / {100 * e['recovered'][1]:+.1f} %"]
        print(f"| {c} | " + " | ".join(cells) + " |")


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--set", nargs="+", default=["val"], choices=["val", "test"])
    ap.add_argument("--models", nargs="+", default=[SHIPPED])
    ap.add_argument("--labels", nargs="+", help="column names of the models (default: file names)")
    ap.add_argument("--cli")
    ap.add_argument("--seed", type=int, default=11)
    ap.add_argument("--json", help="also write the summaries here")
    a = ap.parse_args()
    cli = a.cli or find_cli()
    labels = a.labels or [os.path.splitext(os.path.basename(m))[0] for m in a.models]
    results = {}
    for split in a.set:
        folder = os.path.join(HERE, "runs", "suite", split)
        data = prepare(split, folder, a.seed)
        models = {label: run_model(cli, m, folder, data) for label, m in zip(labels, a.models)}
        results[split] = summary(data, models)
    print_tables(results)
    if a.json:
        with open(a.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
