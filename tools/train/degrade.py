"""Degradations applied to clean crops, like real soft photos; mild softness is the common case.

Of the samples, P_CLEAN stay clean or are only compressed (JPEG or WebP, qualities down to 55):
their target is the clean crop, so the network learns to leave sharp photos alone and to clean
compression artefacts rather than sharpen them. The others get, in the order a camera and its
software would: a lens blur of one of several shapes and implementations (exact, anisotropic
and box-approximated Gaussian, defocus disk, a short motion streak; sigma 0.3 .. 2.5 drawn so
that mild blur is the most frequent; sometimes none), sometimes resampling softness (down and
up again through varied filters), sensor noise of several kinds, and JPEG or WebP compression.
"""
import io
from dataclasses import dataclass

import numpy as np
from PIL import Image, ImageFilter
from scipy import ndimage

P_CLEAN = 0.2
SIGMA_MIN, SIGMA_MAX = 0.3, 2.5
SIGMA_POWER = 1.7  # skew of sigma towards mild blur: median about 0.9
FILTERS = [Image.NEAREST, Image.BOX, Image.BILINEAR, Image.HAMMING, Image.BICUBIC, Image.LANCZOS]


@dataclass
class Mix:
    """The shares of the training mix; the defaults are the mix of the earlier models."""
    clean_share: float = P_CLEAN     # clean or only compressed, the target the clean crop
    soft_target: float = 0.0         # targets defocused in places first (depth_of_field)
    sigma_power: float = SIGMA_POWER  # higher: mild blur more frequent
    resample_share: float = 0.25     # down-up resampling softness
    drop_flat: float = 0.7           # share of mostly flat crops drawn again
    sigma_min: float = SIGMA_MIN     # the near-invisible blurs teach restraint on near-sharp photos


def motion_kernel(length: float, angle: float) -> np.ndarray:
    size = int(np.ceil(length)) | 1
    k = np.zeros((size * 2 + 1, size * 2 + 1), np.float64)
    c = size
    for t in np.linspace(-length / 2, length / 2, 16):
        k[int(round(c + t * np.sin(angle))), int(round(c + t * np.cos(angle)))] += 1.0
    return k / k.sum()


def disk_kernel(sigma: float) -> np.ndarray:
    """Defocus disk with the standard deviation sigma (radius 2 sigma), edges anti-aliased by
    4 x 4 supersampling."""
    radius = 2.0 * sigma
    n = int(np.ceil(radius + 0.5))
    s = (np.arange(4 * (2 * n + 1)) + 0.5) / 4 - (n + 0.5)
    yy, xx = np.meshgrid(s, s, indexing="ij")
    inside = (yy * yy + xx * xx <= radius * radius).astype(np.float64)
    k = inside.reshape(2 * n + 1, 4, 2 * n + 1, 4).sum(axis=(1, 3))
    return k / k.sum()


def anisotropic_kernel(sx: float, sy: float, angle: float) -> np.ndarray:
    n = int(np.ceil(3.5 * max(sx, sy)))
    yy, xx = np.mgrid[-n:n + 1, -n:n + 1].astype(np.float64)
    u = xx * np.cos(angle) + yy * np.sin(angle)
    v = -xx * np.sin(angle) + yy * np.cos(angle)
    k = np.exp(-0.5 * ((u / sx) ** 2 + (v / sy) ** 2))
    return k / k.sum()


def convolve(img: np.ndarray, k: np.ndarray) -> np.ndarray:
    return np.stack([ndimage.convolve(img[..., ch], k, mode="reflect") for ch in range(3)], -1)


def gaussian(img: np.ndarray, sigma: float) -> np.ndarray:
    return ndimage.gaussian_filter(img, sigma=(sigma, sigma, 0), mode="reflect")


def pillow_gaussian(img: np.ndarray, radius: float) -> np.ndarray:
    """Pillow's GaussianBlur: three box blurs, 8 bits in and out."""
    return np.asarray(Image.fromarray(to_u8(img)).filter(ImageFilter.GaussianBlur(radius)), np.float64)


def mild_sigma(rng: np.random.Generator, power: float = SIGMA_POWER, low: float = SIGMA_MIN) -> float:
    """Sigma in low .. 2.5, skewed towards mild blur."""
    return low + (SIGMA_MAX - low) * rng.random() ** power


def blur(img: np.ndarray, rng: np.random.Generator, power: float = SIGMA_POWER,
         low: float = SIGMA_MIN) -> np.ndarray:
    """A lens blur of a random shape and implementation, sometimes with a slight motion streak."""
    sigma = mild_sigma(rng, power, low)
    kind = rng.random()
    if kind < 0.3:
        out = gaussian(img, sigma)
    elif kind < 0.5:
        out = pillow_gaussian(img, sigma)
    elif kind < 0.7:
        ratio = rng.uniform(0.4, 1.0)
        out = convolve(img, anisotropic_kernel(sigma, max(0.25, sigma * ratio), rng.uniform(0, np.pi)))
    elif kind < 0.88:
        out = convolve(img, disk_kernel(sigma))
    else:
        out = convolve(img, motion_kernel(rng.uniform(1.5, 5.0), rng.uniform(0.0, np.pi)))
    if rng.random() < 0.15:
        out = convolve(out, motion_kernel(rng.uniform(1.5, 4.0), rng.uniform(0.0, np.pi)))
    return out


def smooth_mask(shape, rng: np.random.Generator) -> np.ndarray:
    """A field in [0, 1] with soft-edged regions of a few tens of pixels, like the out-of-focus
    parts of a photo; smoothed noise, so region edges are curved, never blocky."""
    h, w = shape
    field = ndimage.gaussian_filter(rng.normal(0.0, 1.0, (h, w)), sigma=rng.uniform(8.0, 24.0), mode="reflect")
    field /= field.std() + 1e-12
    ramp = rng.uniform(0.3, 1.5)  # how gradual the edge from sharp to soft is
    return 1.0 / (1.0 + np.exp(-(field - rng.uniform(-0.7, 0.7)) / ramp))


def depth_of_field(img: np.ndarray, rng: np.random.Generator) -> np.ndarray:
    """The crop defocused as a lens leaves a background: Gaussian or disk, sigma 1.2 .. 4, over
    the whole crop or the regions of a smooth mask. Used as a target, it teaches the network to
    undo only the softening added on top, never to re-focus softness the photo has on purpose."""
    sigma = rng.uniform(1.2, 4.0)
    soft = gaussian(img, sigma) if rng.random() < 0.5 else convolve(img, disk_kernel(sigma))
    if rng.random() < 0.3:
        return soft
    m = smooth_mask(img.shape[:2], rng)[..., None]
    return m * soft + (1.0 - m) * img


def down_up(img: np.ndarray, rng: np.random.Generator) -> np.ndarray:
    h, w = img.shape[:2]
    f = rng.uniform(1.2, 2.2)
    pil = Image.fromarray(to_u8(img))
    small = pil.resize((max(1, round(w / f)), max(1, round(h / f))), FILTERS[1 + rng.integers(5)])
    up = small.resize((w, h), FILTERS[2 + rng.integers(4)])
    return np.asarray(up, np.float64)


def noise(img: np.ndarray, rng: np.random.Generator) -> np.ndarray:
    """Sensor noise: Gaussian per channel or luminance only, signal-dependent (shot noise), or
    fine-grained chroma blotches as a camera's demosaicing leaves them."""
    kind = rng.random()
    sigma = rng.uniform(0.5, 5.0)
    if kind < 0.35:
        n = rng.normal(0.0, sigma, img.shape)
    elif kind < 0.6:
        n = rng.normal(0.0, sigma, img.shape[:2] + (1,))
    elif kind < 0.85:
        scale = sigma / np.sqrt(128.0)
        n = rng.normal(0.0, 1.0, img.shape) * scale * np.sqrt(np.clip(img, 1.0, 255.0))
    else:
        n = ndimage.gaussian_filter(rng.normal(0.0, sigma * 1.6, img.shape), sigma=(0.7, 0.7, 0))
    return n


def to_u8(img: np.ndarray) -> np.ndarray:
    return np.clip(np.rint(img), 0, 255).astype(np.uint8)


def encode(img: np.ndarray, fmt: str, quality: int, **options) -> np.ndarray:
    buf = io.BytesIO()
    Image.fromarray(to_u8(img)).save(buf, fmt, quality=quality, **options)
    buf.seek(0)
    return np.asarray(Image.open(buf).convert("RGB"), np.float64)


def jpeg(img: np.ndarray, quality: int) -> np.ndarray:
    return encode(img, "JPEG", quality)


def compress(img: np.ndarray, rng: np.random.Generator, low: int = 55) -> np.ndarray:
    """JPEG (mostly 4:2:0, as cameras and the web save) or WebP at a random quality."""
    if rng.random() < 0.75:
        return encode(img, "JPEG", int(rng.integers(low, 97)), subsampling=0 if rng.random() < 0.25 else 2)
    return encode(img, "WEBP", int(rng.integers(max(low, 60), 96)))


def degrade_pair(clean: np.ndarray, rng: np.random.Generator, mix: Mix = Mix(),
                 p_keep_noise: float = 0.0):
    """clean: H x W x 3 uint8. Returns (target, degraded), uint8 of the same size. The target is
    the clean crop itself, for mix.soft_target of them first defocused in places; with
    p_keep_noise > 0, that share of the noisy samples also carries the same noise in the
    target: the network learns to undo the blur and leave the grain as it is, instead of
    flattening every noise-bearing photo."""
    if rng.random() < mix.soft_target:
        clean = to_u8(depth_of_field(clean.astype(np.float64), rng))
    if rng.random() < mix.clean_share:
        # Clean or only compressed: the model must leave these alone and clean the blocks.
        if rng.random() < 0.3:
            return clean, clean.copy()
        return clean, to_u8(compress(clean.astype(np.float64), rng))
    target = clean
    img = clean.astype(np.float64)
    if rng.random() < 0.9:
        img = blur(img, rng, mix.sigma_power, mix.sigma_min)
    if rng.random() < mix.resample_share:
        img = down_up(img, rng)
    if rng.random() < 0.5:
        n = noise(img, rng)
        img = img + n
        if p_keep_noise > 0.0 and rng.random() < p_keep_noise:
            target = to_u8(clean.astype(np.float64) + n)
    if rng.random() < 0.85:
        img = compress(img, rng)
    return target, to_u8(img)
