"""Evaluates the shipped sharpening through sharpener-cli on degraded held-out photos.

    /usr/bin/python3 tools/train/evaluate.py --cli build-ort/sharpener-cli \
        --model tools/train/model/realesr-general-x4v3.onnx

For every held-out photo (validation lines of data_list.txt), scaled to a fixed long side, it
makes degraded copies (seeded), runs sharpener-cli at strengths 70 and 80, sweeps a classical
unsharp mask (radius 0.5 .. 3, amount 50 .. 300 %) and prints SSIM and PSNR against the clean
photo. It also runs the clean photo at strength 70 (SSIM to the input: nothing to invent) and
measures seams: the step across tile borders in (result - input) against the steps elsewhere.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageFilter
from skimage.metrics import peak_signal_noise_ratio, structural_similarity

from degrade import degrade
from prepare_data import read_list

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RADII = [0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0]
AMOUNTS = [50, 75, 100, 150, 200, 250, 300]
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
    parts = path.split(os.sep)
    if "contents" in parts:  # a wallpaper: its folder names it
        return parts[parts.index("contents") - 1]
    return os.path.splitext(parts[-1])[0]


def find_cli() -> str:
    found = sorted(glob.glob(os.path.join(ROOT, "build*", "sharpener-cli")))
    if not found:
        sys.exit("no sharpener-cli found under build*/; pass --cli")
    return found[0]


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli")
    ap.add_argument("--model", default=os.path.join(HERE, "model", "realesr-general-x4v3.onnx"))
    ap.add_argument("--list", default=os.path.join(HERE, "data_list.txt"))
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--long-side", type=int, default=900)
    ap.add_argument("--copies", type=int, default=2, help="degraded copies per photo")
    ap.add_argument("--save", help="folder for the images (clean, degraded, results)")
    a = ap.parse_args()
    cli = a.cli or find_cli()
    rng = np.random.default_rng(a.seed)
    _, val = read_list(a.list)
    rows, clean_rows, seams = [], [], []
    usm_scores = np.zeros((len(RADII), len(AMOUNTS), 2))
    usm_best_each = []
    with tempfile.TemporaryDirectory() as tmp:
        for path in val:
            img = Image.open(path).convert("RGB")
            f = min(1.0, a.long_side / max(img.size))
            if f < 1.0:
                img = img.resize((round(img.width * f), round(img.height * f)), Image.LANCZOS)
            clean = np.asarray(img)
            name = photo_name(path)
            out = sharpen(cli, a.model, clean, 70, tmp)
            clean_rows.append((name, ssim(out, clean), psnr(out, clean)))
            seams.append(seam_ratio(out, clean))
            print(f"{name} clean: SSIM to input at 70 {clean_rows[-1][1]:.4f}, seam ratio {seams[-1]:.3f}", flush=True)
            if a.save:
                os.makedirs(a.save, exist_ok=True)
                Image.fromarray(clean).save(os.path.join(a.save, f"{name}_clean.png"))
                Image.fromarray(out).save(os.path.join(a.save, f"{name}_clean_s70.png"))
            for k in range(a.copies):
                deg = degrade(clean, rng, p_clean=0.0)
                s70 = sharpen(cli, a.model, deg, 70, tmp)
                s80 = sharpen(cli, a.model, deg, 80, tmp)
                seams.append(seam_ratio(s70, deg))
                sharp = [[usm(deg, r, p) for p in AMOUNTS] for r in RADII]
                grid = np.array([[[ssim(u, clean), psnr(u, clean)] for u in row] for row in sharp])
                usm_scores += grid
                i, j = np.unravel_index(np.argmax(grid[..., 0]), grid.shape[:2])
                usm_best_each.append(grid[i, j])
                rows.append((f"{name}#{k}", ssim(deg, clean), psnr(deg, clean), ssim(s70, clean), psnr(s70, clean),
                             ssim(s80, clean), psnr(s80, clean)))
                if a.save:
                    for tag, im in (("deg", deg), ("s70", s70), ("s80", s80)):
                        Image.fromarray(im).save(os.path.join(a.save, f"{name}_{k}_{tag}.png"))
                print(f"{rows[-1][0]}: degraded {rows[-1][1]:.4f}  s70 {rows[-1][3]:.4f}  s80 {rows[-1][5]:.4f}  "
                      f"usm(own best) {grid[i, j, 0]:.4f} r={RADII[i]} {AMOUNTS[j]}%", flush=True)
        # The best single unsharp-mask setting over all degraded photos, then its per-photo scores.
    i, j = np.unravel_index(np.argmax(usm_scores[..., 0]), usm_scores.shape[:2])
    best_usm = usm_scores[i, j] / len(rows)
    m = np.array([row[1:] for row in rows]).mean(axis=0)
    print()
    print(f"{len(rows)} degraded photos (long side {a.long_side}), SSIM / PSNR against the clean photo:")
    print(f"  degraded input          {m[0]:.4f} / {m[1]:.2f} dB")
    print(f"  AI, strength 70         {m[2]:.4f} / {m[3]:.2f} dB   (gain {m[2] - m[0]:+.4f} SSIM)")
    print(f"  AI, strength 80         {m[4]:.4f} / {m[5]:.2f} dB")
    print(f"  unsharp mask, best single setting (radius {RADII[i]}, {AMOUNTS[j]} %): "
          f"{best_usm[0]:.4f} / {best_usm[1]:.2f} dB")
    ub = np.array(usm_best_each).mean(axis=0)
    print(f"  unsharp mask, best setting per photo (oracle): {ub[0]:.4f} / {ub[1]:.2f} dB")
    c = np.array([row[1:] for row in clean_rows]).mean(axis=0)
    print(f"clean photos at strength 70: SSIM to input {c[0]:.4f} (min {min(r_[1] for r_ in clean_rows):.4f}), "
          f"PSNR {c[1]:.2f} dB")
    print(f"seams: step of (result - input) across a tile border / across its neighbours: "
          f"worst per photo mean {np.nanmean(seams):.3f}, max {np.nanmax(seams):.3f}")


if __name__ == "__main__":
    main()
