"""What the sweep of evaluate.py allows at best without a learned prior: Wiener deconvolution
that knows each crop's exact Gaussian blur, with its noise-to-signal ratio chosen per crop by
SSIM against the sharp crop (an oracle twice over). A blind model that comes near this row is
near what the softened crops still hold.

    /usr/bin/python3 tools/train/ceiling.py
"""
import argparse
import os

import numpy as np

from degrade import to_u8
from evaluate import HERE, SIGMAS, held_out_crops, soften, ssim
from prepare_data import read_list

PAD = 32  # mirrored border, so the FFT's wrap-around does not ring into the crop
NSRS = [1e-4, 3e-4, 1e-3, 3e-3, 1e-2, 3e-2, 1e-1]


def wiener(deg: np.ndarray, sigma: float, nsr: float) -> np.ndarray:
    x = np.pad(deg.astype(np.float64), ((PAD, PAD), (PAD, PAD), (0, 0)), mode="reflect")
    fy = np.fft.fftfreq(x.shape[0])[:, None]
    fx = np.fft.fftfreq(x.shape[1])[None, :]
    h = np.exp(-2.0 * np.pi ** 2 * sigma ** 2 * (fy ** 2 + fx ** 2))  # the Gaussian's transfer function
    g = h / (h * h + nsr)
    out = np.stack([np.real(np.fft.ifft2(np.fft.fft2(x[..., c]) * g)) for c in range(3)], -1)
    return to_u8(out[PAD:-PAD, PAD:-PAD])


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--list", default=os.path.join(HERE, "data_list.txt"))
    ap.add_argument("--seed", type=int, default=7, help="as evaluate.py, for the same crops")
    ap.add_argument("--crops", type=int, default=2)
    a = ap.parse_args()
    val = read_list(a.list)["val"]
    rows = {s: [] for s in SIGMAS}
    for _, clean in held_out_crops(val, a.crops, np.random.default_rng(a.seed)):
        for sigma in SIGMAS:
            deg = soften(clean, sigma)
            rows[sigma].append((ssim(deg, clean), max(ssim(wiener(deg, sigma, n), clean) for n in NSRS)))
    shares = []
    for sigma in SIGMAS:
        before, after = np.mean(rows[sigma], axis=0)
        shares.append((after - before) / (1.0 - before))
        print(f"sigma {sigma}: softened {before:.4f}, Wiener with the known blur {after:.4f}, "
              f"{100 * shares[-1]:.1f} % of the lost SSIM")
    print(f"mean: {100 * np.mean(shares):.1f} % of the lost SSIM recovered")


if __name__ == "__main__":
    main()
