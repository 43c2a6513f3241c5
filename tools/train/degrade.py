"""Degradations applied to clean crops: blur, down-up scaling, noise, JPEG; some stay clean."""
import io

import numpy as np
from PIL import Image
from scipy import ndimage


def _motion_kernel(rng: np.random.Generator) -> np.ndarray:
    length = rng.uniform(1.5, 4.0)
    angle = rng.uniform(0.0, np.pi)
    size = int(np.ceil(length)) | 1
    k = np.zeros((size * 2 + 1, size * 2 + 1), np.float64)
    c = size
    for t in np.linspace(-length / 2, length / 2, 16):
        k[int(round(c + t * np.sin(angle))), int(round(c + t * np.cos(angle)))] += 1.0
    return k / k.sum()


def blur(img: np.ndarray, rng: np.random.Generator) -> np.ndarray:
    """Gaussian blur, sigma 0.3 .. 2, sometimes with a slight motion streak."""
    sigma = rng.uniform(0.3, 2.0)
    out = ndimage.gaussian_filter(img, sigma=(sigma, sigma, 0), mode="reflect")
    if rng.random() < 0.25:
        k = _motion_kernel(rng)
        out = np.stack([ndimage.convolve(out[..., ch], k, mode="reflect") for ch in range(3)], -1)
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


def degrade(clean: np.ndarray, rng: np.random.Generator, p_clean: float = 0.2) -> np.ndarray:
    """clean: H x W x 3 uint8. Returns the degraded uint8 image of the same size."""
    if rng.random() < p_clean:
        # Clean or only lightly compressed: the model must leave these alone.
        if rng.random() < 0.5:
            return clean.copy()
        return to_u8(jpeg(clean.astype(np.float64), int(rng.integers(85, 96))))
    img = clean.astype(np.float64)
    if rng.random() < 0.9:
        img = blur(img, rng)
    if rng.random() < 0.3:
        img = down_up(img, rng)
    if rng.random() < 0.6:
        sigma = rng.uniform(0.0, 6.0)
        if rng.random() < 0.5:
            img = img + rng.normal(0.0, sigma, img.shape)
        else:  # luminance-only grain
            img = img + rng.normal(0.0, sigma, img.shape[:2] + (1,))
    if rng.random() < 0.75:
        img = jpeg(img, int(rng.integers(40, 96)))
    return to_u8(img)
