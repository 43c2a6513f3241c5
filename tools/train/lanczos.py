"""Fixed 4:1 Lanczos-3 reduction, differentiable, equal to what the sharpening pass does.

The pass reduces each 4x tile core with Pillow-like resampling: support 3 widened by the ratio
to 12 source pixels, horizontal pass first, 8-bit clipping after each pass. For a 4:1 reduction
every output pixel i reads input pixels 4i-10 .. 4i+13 with the same 24 weights.
"""
import math

import torch
import torch.nn.functional as F

RATIO = 4
TAPS = 24
# The first output pixel whose 24 taps all lie inside the input (4 * 3 - 10 = 2).
FIRST_OUT = 3
FIRST_IN = 2


def _sinc(x: float) -> float:
    if x == 0.0:
        return 1.0
    x *= math.pi
    return math.sin(x) / x


def lanczos3_weights() -> torch.Tensor:
    w = []
    for t in range(TAPS):
        d = (t - 11.5) / RATIO  # distance of tap t from the output centre, in output pixels
        w.append(_sinc(d) * _sinc(d / 3.0) if -3.0 <= d < 3.0 else 0.0)
    w = torch.tensor(w, dtype=torch.float32)
    return w / w.sum()


class Reduce4(torch.nn.Module):
    """N x C x 4H x 4W -> N x C x (H-6) x (W-6): output pixel k is source pixel k + 3."""

    def __init__(self) -> None:
        super().__init__()
        self.register_buffer("w", lanczos3_weights())

    def forward(self, x: torch.Tensor) -> torch.Tensor:
        n, c, h, w = x.shape
        x = x[:, :, FIRST_IN:, FIRST_IN:]
        kh = self.w.view(1, 1, 1, TAPS).repeat(c, 1, 1, 1)
        kv = self.w.view(1, 1, TAPS, 1).repeat(c, 1, 1, 1)
        x = F.conv2d(x, kh, stride=(1, RATIO), groups=c).clamp(0.0, 1.0)
        return F.conv2d(x, kv, stride=(RATIO, 1), groups=c).clamp(0.0, 1.0)
