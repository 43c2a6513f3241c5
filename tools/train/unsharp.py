"""The unsharp mask that strength 80 puts on top of the model's result, differentiable.

Like the program (and Pillow's UnsharpMask): a Gaussian approximated by three extended box
blurs per direction, then where |image - blurred| exceeds the threshold the difference times
percent / 100 is added. Here in floating point without the 8-bit steps; the threshold lets the
gradient through where the mask acts.
"""
import math

import numpy as np
import torch
import torch.nn.functional as F

RADIUS_80, PERCENT_80, THRESHOLD = 0.8, 52, 2


def box_radius(radius: float, passes: int = 3) -> float:
    sigma2 = radius * radius / passes
    big = math.sqrt(12.0 * sigma2 + 1.0)
    lo = math.floor((big - 1.0) / 2.0)
    a = (2 * lo + 1) * (lo * (lo + 1) - 3 * sigma2) / (6 * (sigma2 - (lo + 1) ** 2))
    return lo + a


def blur_kernel(radius: float, passes: int = 3) -> torch.Tensor:
    """1-D kernel of `passes` extended boxes convolved."""
    r = box_radius(radius, passes)
    whole = math.floor(r)
    box = torch.full((2 * whole + 3,), 1.0, dtype=torch.float64)
    box[0] = box[-1] = r - whole
    box /= 2 * r + 1
    k = box
    for _ in range(passes - 1):
        k = torch.from_numpy(np.convolve(k.numpy(), box.numpy()))
    return k.float()


class UnsharpMask(torch.nn.Module):
    def __init__(self, radius: float = RADIUS_80, percent: int = PERCENT_80, threshold: int = THRESHOLD) -> None:
        super().__init__()
        self.register_buffer("k", blur_kernel(radius))
        self.amount = percent / 100.0
        self.threshold = threshold / 255.0

    def forward(self, x: torch.Tensor) -> torch.Tensor:
        c, n = x.shape[1], self.k.numel()
        p = n // 2
        kh = self.k.view(1, 1, 1, n).repeat(c, 1, 1, 1)
        kv = self.k.view(1, 1, n, 1).repeat(c, 1, 1, 1)
        b = F.conv2d(F.pad(x, (p, p, 0, 0), mode="replicate"), kh, groups=c)
        b = F.conv2d(F.pad(b, (0, 0, p, p), mode="replicate"), kv, groups=c)
        d = x - b
        return torch.clamp(x + self.amount * d * (d.abs() > self.threshold), 0.0, 1.0)
