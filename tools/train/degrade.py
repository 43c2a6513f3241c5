"""Degradations applied to clean crops, like real soft photos; mild softness is the common case.

Of the samples, P_CLEAN stay clean (half of those only JPEG-compressed at quality 80 .. 95).
The others get, in the order a camera and its software would: a lens blur (Gaussian or defocus
disk, sigma 0.3 .. 2.5 drawn so that mild blur is the most frequent; sometimes none), sometimes
a slight motion streak, sometimes resampling softness (down and up again), sensor noise, and
JPEG at quality 60 .. 95.
"""
import io

import numpy as np
from PIL import Image
from scipy import ndimage

P_CLEAN = 0.15
SIGMA_MIN, SIGMA_MAX = 0.3, 2.5


def _motion_kernel(rng: np.random.Generator) -> np.ndarray:
    length = rng.uniform(1.5, 4.0)
    angle = rng.uniform(0.0, np.pi)
    size = int(np.ceil(length)) | 1
    k = np.zeros((size * 2 + 1, size * 2 + 1), np.float64)
    c = size
    for t in np.linspace(-length / 2, length / 2, 16):
        k[int(round(c + t * np.sin(angle))), int(round(c + t * np.cos(angle)))] += 1.0
    return k / k.sum()


def _disk_kernel(sigma: float) -> np.ndarray:
    """Defocus disk with the standard deviation sigma (radius 2 sigma), edges anti-aliased by
    4 x 4 supersampling."""
    radius = 2.0 * sigma
    n = int(np.ceil(radius + 0.5))
    s = (np.arange(4 * (2 * n + 1)) + 0.5) / 4 - (n + 0.5)
    yy, xx = np.meshgrid(s, s, indexing="ij")
    inside = (yy * yy + xx * xx <= radius * radius).astype(np.float64)
    k = inside.reshape(2 * n + 1, 4, 2 * n + 1, 4).sum(axis=(1, 3))
    return k / k.sum()


def _convolve(img: np.ndarray, k: np.ndarray) -> np.ndarray:
    return np.stack([ndimage.convolve(img[..., ch], k, mode="reflect") for ch in range(3)], -1)


def mild_sigma(rng: np.random.Generator) -> float:
    """Sigma in 0.3 .. 2.5, skewed towards mild blur (median about 0.9)."""
    return SIGMA_MIN + (SIGMA_MAX - SIGMA_MIN) * rng.random() ** 1.7


def blur(img: np.ndarray, rng: np.random.Generator) -> np.ndarray:
    """Gaussian or defocus blur, sometimes with a slight motion streak."""
    sigma = mild_sigma(rng)
    if rng.random() < 0.65:
        out = ndimage.gaussian_filter(img, sigma=(sigma, sigma, 0), mode="reflect")
    else:
        out = _convolve(img, _disk_kernel(sigma))
    if rng.random() < 0.2:
        out = _convolve(out, _motion_kernel(rng))
    return out


def down_up(img: np.ndarray, rng: np.random.Generator) -> np.ndarray:
    h, w = img.shape[:2]
    f = rng.uniform(1.2, 2.0)
    pil = Image.fromarray(to_u8(img))
    filt = [Image.BILINEAR, Image.BICUBIC, Image.LANCZOS][rng.integers(3)]
    small = pil.resize((max(1, round(w / f)), max(1, round(h / f))), filt)
    up = small.resize((w, h), [Image.BILINEAR, Image.BICUBIC][rng.integers(2)])
    return np.asarray(up, np.float64)


def to_u8(img: np.ndarray) -> np.ndarray:
    return np.clip(np.rint(img), 0, 255).astype(np.uint8)


def jpeg(img: np.ndarray, quality: int) -> np.ndarray:
    buf = io.BytesIO()
    Image.fromarray(to_u8(img)).save(buf, "JPEG", quality=quality)
    buf.seek(0)
    return np.asarray(Image.open(buf).convert("RGB"), np.float64)


def degrade_pair(clean: np.ndarray, rng: np.random.Generator, p_clean: float = P_CLEAN,
                 p_keep_noise: float = 0.0):
    """clean: H x W x 3 uint8. Returns (target, degraded), uint8 of the same size. The target is
    the clean crop itself; with p_keep_noise > 0, that share of the noisy samples also
    carries the same noise in the target: the network learns to undo the blur and leave the
    grain as it is, instead of flattening every noise-bearing photo."""
    if rng.random() < p_clean:
        # Clean or only compressed: the model must leave these alone, JPEG blocks included.
        if rng.random() < 0.5:
            return clean, clean.copy()
        return clean, to_u8(jpeg(clean.astype(np.float64), int(rng.integers(80, 96))))
    target = clean
    img = clean.astype(np.float64)
    if rng.random() < 0.9:
        img = blur(img, rng)
    if rng.random() < 0.25:
        img = down_up(img, rng)
    if rng.random() < 0.5:
        sigma = rng.uniform(0.0, 5.0)
        if rng.random() < 0.5:
            noise = rng.normal(0.0, sigma, img.shape)
        else:  # luminance-only grain
            noise = rng.normal(0.0, sigma, img.shape[:2] + (1,))
        img = img + noise
        if p_keep_noise > 0.0 and rng.random() < p_keep_noise:
            target = to_u8(clean.astype(np.float64) + noise)
    if rng.random() < 0.85:
        img = jpeg(img, int(rng.integers(60, 96)))
    return target, to_u8(img)
