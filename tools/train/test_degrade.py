"""Soft-on-purpose training targets: they may only soften the photo, in smooth regions.

    /usr/bin/python3 -m pytest tools/train
"""
import numpy as np
import pytest

from degrade import Mix, degrade_pair, depth_of_field, smooth_mask


def photo(seed: int = 0, size: int = 96) -> np.ndarray:
    rng = np.random.default_rng(seed)
    yy, xx = np.mgrid[0:size, 0:size]
    edges = 120.0 * ((xx // 12 + yy // 12) % 2)[..., None]
    return np.clip(60.0 + edges + rng.normal(0.0, 8.0, (size, size, 3)), 0, 255)


def total_variation(img: np.ndarray) -> float:
    return float(np.abs(np.diff(img, axis=0)).sum() + np.abs(np.diff(img, axis=1)).sum())


@pytest.mark.parametrize("seed", range(6))
def test_depth_of_field_only_softens_and_keeps_the_tone(seed):
    img = photo(seed)
    soft = depth_of_field(img, np.random.default_rng(seed))
    assert total_variation(soft) < total_variation(img)
    assert abs(soft.mean() - img.mean()) < 1.0
    assert soft.min() >= img.min() - 1e-9 and soft.max() <= img.max() + 1e-9


def test_the_mask_has_soft_curved_edges_not_blocks():
    for seed in range(6):
        m = smooth_mask((128, 128), np.random.default_rng(seed))
        assert m.min() >= 0.0 and m.max() <= 1.0
        step = max(np.abs(np.diff(m, axis=0)).max(), np.abs(np.diff(m, axis=1)).max())
        assert step < 0.25, f"seed {seed}: the mask jumps by {step:.2f} between neighbours"


def test_clean_pairs_keep_their_soft_target_as_the_input():
    mix = Mix(clean_share=1.0, soft_target=1.0)
    clean = photo(1).astype(np.uint8)
    rng = np.random.default_rng(3)
    for _ in range(20):
        target, degraded = degrade_pair(clean, rng, mix)
        assert total_variation(target.astype(float)) < total_variation(clean.astype(float))
        if not np.array_equal(target, degraded):  # compressed only: close to the soft target, not the sharp one
            assert np.abs(degraded.astype(float) - target).mean() < np.abs(degraded.astype(float) - clean).mean()
