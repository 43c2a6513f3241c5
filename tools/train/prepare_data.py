"""Cuts clean crops from the listed photos, degrades them and stores the pairs for training.

    /usr/bin/python3 tools/train/prepare_data.py --seed 1 --out tools/train/runs/data.npz

Crops are degraded once here, so training spends its CPU on the network alone.
"""
import argparse
import bz2
import dataclasses
import io
import os
import struct
import zlib

import numpy as np
from PIL import Image

from degrade import Mix, degrade_pair

HERE = os.path.dirname(os.path.abspath(__file__))


SPLITS = ("train", "val", "test")


def read_list(path: str) -> dict:
    """The photos of each set ('train', 'val', 'test') of a data list."""
    sets = {name: [] for name in SPLITS}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            split, file = line.split(None, 1)
            if split not in sets:
                raise SystemExit(f"{path}: unknown set {split!r} for {file}")
            sets[split].append(file)
    return sets


MIX_HELP = {
    "clean_share": "share of training crops left clean or only compressed",
    "soft_target": "share of training targets defocused in places first (depth of field)",
    "sigma_power": "skew of the blur sigma towards mild blur (higher: milder)",
    "resample_share": "share of softened crops also resampled down and up",
    "drop_flat": "share of mostly flat crops drawn again",
    "sigma_min": "the mildest blur's sigma",
}


def edje_photo(path: str) -> bytes:
    """The largest JPEG in an Edje theme file (an EET archive: a header of three big-endian
    words, then a table of six words per entry), as enlightenment-data keeps its wallpapers:
    each photo at a dozen sizes."""
    with open(path, "rb") as f:
        data = f.read()
    magic, count, _ = struct.unpack(">III", data[:12])
    if magic != 0x1EE70F42:
        raise ValueError(f"{path}: not an EET archive")
    best = b""
    for i in range(count):
        offset, size, _, _, _, _ = struct.unpack(">6I", data[12 + 24 * i:36 + 24 * i])
        entry = data[offset:offset + size]
        if entry[:3] == b"\xff\xd8\xff" and size > len(best):
            best = entry
    if not best:
        raise ValueError(f"{path}: holds no JPEG")
    return best


def rcc_resource(path: str, name: str) -> bytes:
    """One file of a Qt binary resource file (rcc): the header 'qres' and four big-endian words
    (version, tree, data and names offsets); the tree's entries of 14 bytes (22 from version 2)
    name a directory's children by index or a file's data by offset; zlib-packed data starts
    with its unpacked size."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"qres":
        raise ValueError(f"{path}: not a Qt resource file")
    version, tree, blobs, names = struct.unpack(">IIII", data[4:20])
    size = 22 if version >= 2 else 14

    def entry_name(offset: int) -> str:
        length, = struct.unpack(">H", data[names + offset:names + offset + 2])
        return data[names + offset + 6:names + offset + 6 + 2 * length].decode("utf-16-be")

    index = 0  # the root directory
    for part in name.strip("/").split("/"):
        e = tree + index * size
        flags, = struct.unpack(">H", data[e + 4:e + 6])
        if not flags & 2:
            raise ValueError(f"{path}: no resource {name}")
        count, first = struct.unpack(">II", data[e + 6:e + 14])
        index = next((c for c in range(first, first + count)
                      if entry_name(struct.unpack(">I", data[tree + c * size:tree + c * size + 4])[0]) == part), None)
        if index is None:
            raise ValueError(f"{path}: no resource {name}")
    e = tree + index * size
    flags, = struct.unpack(">H", data[e + 4:e + 6])
    if flags & 2:
        raise ValueError(f"{path}: {name} is a directory")
    offset, = struct.unpack(">I", data[e + 10:e + 14])
    length, = struct.unpack(">I", data[blobs + offset:blobs + offset + 4])
    content = data[blobs + offset + 4:blobs + offset + 4 + length]
    if flags & 4:
        raise ValueError(f"{path}: {name} is zstd-packed")
    return zlib.decompress(content[4:]) if flags & 1 else content


def in_resource_file(path: str):
    """(resource file, resource name) of a data list's FILE.rcc:/resource/path, else None."""
    if ".rcc:" not in path:
        return None
    rcc, name = path.split(".rcc:", 1)
    return rcc + ".rcc", name


def open_photo(path: str) -> Image.Image:
    """An RGB photo; python3-scipy's face comes as bz2-packed raw 1024 x 768 RGB bytes,
    enlightenment-data's wallpapers inside Edje files, gcompris' photographs inside Qt resource
    files (named FILE.rcc:/resource/path)."""
    resource = in_resource_file(path)
    if resource:
        return Image.open(io.BytesIO(rcc_resource(*resource))).convert("RGB")
    if path.endswith(".dat"):
        with open(path, "rb") as f:
            raw = np.frombuffer(bz2.decompress(f.read()), np.uint8)
        return Image.fromarray(raw.reshape(768, 1024, 3))
    if path.endswith(".edj"):
        return Image.open(io.BytesIO(edje_photo(path))).convert("RGB")
    return Image.open(path).convert("RGB")


def load_photo(path: str, rng: np.random.Generator, min_side: int = 0, p_native: float = 0.0) -> Image.Image:
    """Loads a photo and scales it so its long side is 700 .. 1800 px (never enlarged), or with
    probability p_native keeps its own size.

    Scaling large wallpapers down gives clean, sharp targets; the random size varies the scale of
    detail the network sees. At their own size photos keep their own softness and grain, which
    the network must leave alone when they come clean."""
    img = open_photo(path)
    if p_native > 0.0 and rng.random() < p_native:
        return img
    long_side = max(img.size)
    target = rng.uniform(700, 1800)
    f = min(1.0, target / long_side)
    if long_side <= 800:
        f = rng.uniform(0.75, 1.0)
    f = min(1.0, max(f, min_side / min(img.size)))
    size = (max(1, round(img.width * f)), max(1, round(img.height * f)))
    return img.resize(size, Image.LANCZOS, reducing_gap=3.0) if f < 1.0 else img


def cut(files, count, crop, rng, mix: Mix, p_keep_noise=0.0, p_native=0.0):
    margin = 8  # degrade a larger patch so blur and JPEG blocks have no border effects
    cleans = np.empty((count, crop, crop, 3), np.uint8)
    degs = np.empty_like(cleans)
    per_file = int(np.ceil(count / len(files)))
    k = 0
    for path in files:
        # Rescale the photo a few times so every file is seen at several scales.
        for rescale in range(3):
            photo = np.asarray(load_photo(path, rng, crop + 2 * margin, p_native))
            h, w = photo.shape[:2]
            if min(h, w) < crop + 2 * margin:  # too small for crops this large: it gives none
                break
            for _ in range(int(np.ceil(per_file / 3))):
                if k >= count:
                    break
                s = crop + 2 * margin
                y = int(rng.integers(0, h - s + 1))
                x = int(rng.integers(0, w - s + 1))
                patch = photo[y:y + s, x:x + s]
                # Mostly flat crops teach little; keep only some of them.
                g = patch.astype(np.float32).mean(axis=2)
                detail = np.abs(np.diff(g, axis=0)).mean() + np.abs(np.diff(g, axis=1)).mean()
                if detail < 3.0 and rng.random() < mix.drop_flat:
                    y = int(rng.integers(0, h - s + 1))
                    x = int(rng.integers(0, w - s + 1))
                    patch = photo[y:y + s, x:x + s]
                if rng.random() < 0.5:
                    patch = patch[:, ::-1]
                if rng.random() < 0.5:
                    patch = patch[::-1]
                if rng.random() < 0.5:
                    patch = patch.transpose(1, 0, 2)
                patch = np.ascontiguousarray(patch)
                t, d = degrade_pair(patch, rng, mix, p_keep_noise)
                cleans[k] = t[margin:-margin, margin:-margin]
                degs[k] = d[margin:-margin, margin:-margin]
                k += 1
        print(f"{path}: {k}/{count}", flush=True)
    order = rng.permutation(k)
    return cleans[order], degs[order]


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--list", default=os.path.join(HERE, "data_list.txt"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--train", type=int, default=6000)
    ap.add_argument("--val", type=int, default=300)
    ap.add_argument("--crop", type=int, default=128)
    ap.add_argument("--out", required=True)
    ap.add_argument("--keep-noise", type=float, default=0.0,
                    help="share of the noisy training samples whose target carries the same noise")
    ap.add_argument("--native", type=float, default=0.0,
                    help="share of the training photo passes at the photo's own size")
    defaults = Mix()
    for field in dataclasses.fields(Mix):
        ap.add_argument("--" + field.name.replace("_", "-"), type=float, default=getattr(defaults, field.name),
                        help=MIX_HELP[field.name])
    a = ap.parse_args()
    mix = Mix(**{field.name: getattr(a, field.name) for field in dataclasses.fields(Mix)})
    rng = np.random.default_rng(a.seed)
    sets = read_list(a.list)
    train, val = sets["train"], sets["val"]
    tc, td = cut(train, a.train, a.crop, rng, mix, p_keep_noise=a.keep_noise, p_native=a.native)
    # Validation: a third clean, so the identity on sharp photos is measured too.
    vc, vd = cut(val, a.val, a.crop, rng, Mix(clean_share=0.33))
    np.savez(a.out, train_clean=tc, train_deg=td, val_clean=vc, val_deg=vd)
    print(f"saved {a.out}: {len(tc)} train, {len(vc)} val crops of {a.crop}")


if __name__ == "__main__":
    main()
