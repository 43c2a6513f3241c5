"""The training's SSIM that the harm penalty uses must be the figure the suite counts by.

    /usr/bin/python3 -m pytest tools/train
"""
import numpy as np
import pytest
import torch
from skimage.metrics import structural_similarity

from train import ssim_uniform


def tensor(a: np.ndarray) -> torch.Tensor:
    return torch.from_numpy(a).permute(2, 0, 1)[None]


@pytest.mark.parametrize("shape, noise", [((40, 50, 3), 0.1), ((7, 9, 3), 0.02), ((64, 64, 3), 0.005)])
def test_ssim_uniform_is_skimages_default(shape, noise):
    rng = np.random.default_rng(len(shape) + shape[0])
    a = rng.random(shape)
    b = np.clip(a + rng.normal(0.0, noise, shape), 0.0, 1.0)
    expected = structural_similarity(a, b, channel_axis=2, data_range=1)
    assert float(ssim_uniform(tensor(a), tensor(b))) == pytest.approx(expected, abs=1e-9)
