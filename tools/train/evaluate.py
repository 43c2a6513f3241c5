"""Evaluates a sharpening model through sharpener-cli on softened held-out photos.

    /usr/bin/python3 tools/train/evaluate.py --cli tools/train/runs/cli/sharpener-cli \
        --model data/model/realesr-general-x4v3.onnx

The sweep: 512 x 384 crops of the held-out photos (validation lines of data_list.txt) at their
own resolution, as users have them, each softened by a Gaussian blur of sigma 0.7, 1.0,
1.5 and 2.0 and saved as JPEG quality 85. Each softened crop goes through sharpener-cli at
strengths 70 and 80, and through a sweep of classical unsharp masks whose best setting per crop
is the oracle. One table gives SSIM and PSNR against the sharp crop per blur level.

Also: the sharp crops at strength 70 (SSIM to the input: nothing to invent) and seams: the step
across tile borders in (result - input) against the steps next to them.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageFilter
from scipy import ndimage
from skimage.metrics import peak_signal_noise_ratio, structural_similarity

from degrade import jpeg, to_u8
from prepare_data import in_resource_file, read_list

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SIGMAS = [0.7, 1.0, 1.5, 2.0]
JPEG_QUALITY = 85
CROP_W, CROP_H = 512, 384
RADII = [0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0]
AMOUNTS = [25, 50, 75, 100, 150, 200, 300]
STEP = 224


def ssim(a: np.ndarray, b: np.ndarray) -> float:
    return structural_similarity(a, b, channel_axis=2, data_range=255, gaussian_weights=True, sigma=1.5,
                                 use_sample_covariance=False)


def psnr(a: np.ndarray, b: np.ndarray) -> float:
    return peak_signal_noise_ratio(a, b, data_range=255)


def sharpen(cli: str, model: str, img: np.ndarray, strength: int, tmp: str) -> np.ndarray:
    src, dst = os.path.join(tmp, "in.png"), os.path.join(tmp, f"out{strength}.png")
    Image.fromarray(img).save(src)
    if os.path.exists(dst):
        os.remove(dst)
    r = subprocess.run([cli, "--input", src, "--output", dst, "--model", model, "--strength", str(strength)],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"sharpener-cli failed ({r.returncode}): {r.stderr.strip()}")
    return np.asarray(Image.open(dst).convert("RGB"))


def usm(img: np.ndarray, radius: float, amount: int) -> np.ndarray:
    return np.asarray(Image.fromarray(img).filter(ImageFilter.UnsharpMask(radius, amount, 0)))


def usm_oracle(deg: np.ndarray, clean: np.ndarray):
    """The best (SSIM, PSNR, radius, amount) over the unsharp-mask sweep, by SSIM; doing nothing
    is one of the choices."""
    best = (ssim(deg, clean), psnr(deg, clean), 0.0, 0)
    for r in RADII:
        for p in AMOUNTS:
            u = usm(deg, r, p)
            s = ssim(u, clean)
            if s > best[0]:
                best = (s, psnr(u, clean), r, p)
    return best


def soften(clean: np.ndarray, sigma: float) -> np.ndarray:
    out = ndimage.gaussian_filter(clean.astype(np.float64), sigma=(sigma, sigma, 0), mode="reflect")
    return to_u8(jpeg(out, JPEG_QUALITY))


def seam_ratio(out: np.ndarray, inp: np.ndarray) -> float:
    """Largest ratio, over the tile borders, of the step of (out - inp) across the border to the
    mean step across the 16 neighbouring columns (rows): about 1 without seams."""
    d = out.astype(np.float64) - inp.astype(np.float64)
    worst = float("nan")
    for axis in (0, 1):
        step = np.abs(np.diff(d, axis=axis)).mean(axis=(1 - axis, 2))  # step[i]: between i and i + 1
        for b in range(STEP - 1, len(step) - 8, STEP):
            near = np.concatenate([step[b - 8:b], step[b + 1:b + 9]]).mean()
            r = step[b] / max(near, 1e-9)
            worst = r if np.isnan(worst) else max(worst, r)
    return float(worst)


def photo_name(path: str) -> str:
    resource = in_resource_file(path)
    if resource:  # the resource file names its group ("erase-horse")
        rcc, name = (os.path.splitext(os.path.basename(p))[0] for p in resource)
        return f"{rcc}-{name}"
    parts = path.split(os.sep)
    if "contents" in parts:  # a wallpaper: its folder names it
        return parts[parts.index("contents") - 1]
    return os.path.splitext(parts[-1])[0]


def held_out_crops(paths, per_photo: int, rng: np.random.Generator):
    """(name, crop) pairs: up to per_photo crops of 512 x 384 per photo; smaller photos give one
    crop of their own size."""
    for path in paths:
        photo = np.asarray(Image.open(path).convert("RGB"))
        h, w = photo.shape[:2]
        ch, cw = min(CROP_H, h), min(CROP_W, w)
        count = per_photo if (h - ch) * (w - cw) > 0 else 1
        for k in range(count):
            y, x = int(rng.integers(0, h - ch + 1)), int(rng.integers(0, w - cw + 1))
            yield f"{photo_name(path)}#{k}", np.ascontiguousarray(photo[y:y + ch, x:x + cw])


def find_cli() -> str:
    # The copy first, so that a rebuild does not change the program under a long run.
    found = (glob.glob(os.path.join(HERE, "runs", "cli", "sharpener-cli"))
             + sorted(glob.glob(os.path.join(ROOT, "build*", "sharpener-cli"))))
    if not found:
        sys.exit("no sharpener-cli found under tools/train/runs/cli/ or build*/; pass --cli")
    return found[0]


COLUMNS = [("input", "softened input"), ("usm", "USM per photo"), ("s70", "AI at 70"), ("s80", "AI at 80")]


def table(per_level: dict) -> str:
    """The sweep as a Markdown table: SSIM / PSNR per blur level and column, then the means and
    the share of the lost SSIM each column recovers, averaged over the levels."""
    lines = ["| blur sigma | " + " | ".join(t for _, t in COLUMNS) + " |", "|---" * (len(COLUMNS) + 1) + "|"]
    for sigma in SIGMAS:
        m = per_level[sigma]
        lines.append(f"| {sigma} | " + " | ".join(f"{m[k][0]:.4f} / {m[k][1]:.2f}" for k, _ in COLUMNS) + " |")
    mean = {k: np.mean([per_level[s][k] for s in SIGMAS], axis=0) for k, _ in COLUMNS}
    lines.append("| mean | " + " | ".join(f"{mean[k][0]:.4f} / {mean[k][1]:.2f}" for k, _ in COLUMNS) + " |")
    rec = {k: np.mean([(per_level[s][k][0] - per_level[s]["input"][0]) / (1.0 - per_level[s]["input"][0])
                       for s in SIGMAS]) for k, _ in COLUMNS}
    lines.append("| lost SSIM recovered | " + " | ".join(f"{100 * rec[k]:+.1f} %" for k, _ in COLUMNS) + " |")
    return "\n".join(lines)


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli")
    ap.add_argument("--model", default=os.path.join(HERE, "..", "..", "data", "model", "realesr-general-x4v3.onnx"))
    ap.add_argument("--list", default=os.path.join(HERE, "data_list.txt"))
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--crops", type=int, default=2, help="crops per held-out photo")
    ap.add_argument("--json", help="also write the figures here")
    ap.add_argument("--save", help="folder for the images (sharp, softened, results)")
    a = ap.parse_args()
    cli = a.cli or find_cli()
    rng = np.random.default_rng(a.seed)
    val = read_list(a.list)["val"]
    scores = {s: {k: [] for k, _ in COLUMNS} for s in SIGMAS}
    clean_rows, seams = [], []
    if a.save:
        os.makedirs(a.save, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, clean in held_out_crops(val, a.crops, rng):
            out = sharpen(cli, a.model, clean, 70, tmp)
            clean_rows.append((name, ssim(out, clean), psnr(out, clean)))
            seams.append(seam_ratio(out, clean))
            line = [f"{name} sharp at 70: {clean_rows[-1][1]:.4f}"]
            images = {"sharp": clean, "sharp_s70": out}
            for sigma in SIGMAS:
                deg = soften(clean, sigma)
                s70 = sharpen(cli, a.model, deg, 70, tmp)
                s80 = sharpen(cli, a.model, deg, 80, tmp)
                seams.append(seam_ratio(s70, deg))
                u = usm_oracle(deg, clean)
                got = {"input": (ssim(deg, clean), psnr(deg, clean)), "usm": u[:2],
                       "s70": (ssim(s70, clean), psnr(s70, clean)), "s80": (ssim(s80, clean), psnr(s80, clean))}
                for k, v in got.items():
                    scores[sigma][k].append(v)
                line.append(f"{sigma}: {got['input'][0]:.4f} usm {u[0]:.4f} (r {u[2]}, {u[3]} %) "
                            f"70 {got['s70'][0]:.4f} 80 {got['s80'][0]:.4f}")
                images.update({f"b{sigma}": deg, f"b{sigma}_s70": s70, f"b{sigma}_s80": s80})
            print("; ".join(line), flush=True)
            if a.save:
                for tag, im in images.items():
                    Image.fromarray(im).save(os.path.join(a.save, f"{name.replace('#', '_')}_{tag}.png"))
    per_level = {s: {k: tuple(np.mean(v, axis=0)) for k, v in cols.items()} for s, cols in scores.items()}
    n = len(clean_rows)
    print()
    print(f"{n} crops of the held-out photos, Gaussian blur then JPEG {JPEG_QUALITY}; SSIM / PSNR (dB) "
          f"against the sharp crop; model {a.model}")
    print(table(per_level))
    worse = {}
    for k in ("s70", "s80"):
        d = np.array([[got[0] - inp[0] for got, inp in zip(scores[s][k], scores[s]["input"])] for s in SIGMAS])
        worse[k] = (int((d < 0).sum()), float(d.min()))
        print(f"{k}: below the softened input in {worse[k][0]} of {d.size} crop and level pairs, "
              f"worst by {worse[k][1]:+.4f} SSIM", flush=True)
    c = np.array([r[1:] for r in clean_rows])
    worst = min(clean_rows, key=lambda r: r[1])
    print(f"sharp crops at strength 70: SSIM to the input {c[:, 0].mean():.4f} (worst {worst[1]:.4f}, {worst[0]}), "
          f"PSNR {c[:, 1].mean():.2f} dB")
    print(f"seams: step of (result - input) across a tile border / next to it: "
          f"mean of the worst per image {np.nanmean(seams):.3f}, max {np.nanmax(seams):.3f}")
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"model": a.model, "per_level": {str(s): {k: list(map(float, v)) for k, v in m.items()}
                                                       for s, m in per_level.items()},
                       "worse_than_input": worse, "clean_ssim_mean": float(c[:, 0].mean()), "clean_ssim_min": float(worst[1]),
                       "seam_max": float(np.nanmax(seams))}, f, indent=1)


if __name__ == "__main__":
    main()
