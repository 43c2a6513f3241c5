"""The compact x4 sharpening network: every heavy layer at the input's scale."""
import torch
import torch.nn as nn
import torch.nn.functional as F


class ZeroSumConv(nn.Conv2d):
    """3x3 convolution whose kernels sum to zero over their taps: flat input gives zero."""

    def effective_weight(self) -> torch.Tensor:
        return self.weight - self.weight.mean(dim=(2, 3), keepdim=True)

    def forward(self, x: torch.Tensor) -> torch.Tensor:
        return F.conv2d(x, self.effective_weight(), None, padding=1)


class SharpenNet(nn.Module):
    """x -> nearest x4 upsampling of x plus a learned x4 residual, clipped to [0, 1].

    Bias-free with a zero-sum first layer and PReLU (positively homogeneous), so a flat area gets
    no residual at all and the residual scales with the local contrast; the last layer starts
    near zero, so training begins near the identity."""

    def __init__(self, channels: int = 32, body: int = 4) -> None:
        super().__init__()
        layers = [ZeroSumConv(3, channels, 3, padding=1, bias=False), nn.PReLU(channels)]
        for _ in range(body - 1):
            layers += [nn.Conv2d(channels, channels, 3, padding=1, bias=False), nn.PReLU(channels)]
        self.body = nn.Sequential(*layers)
        self.tail = nn.Conv2d(channels, 3 * 16, 3, padding=1, bias=False)
        nn.init.normal_(self.tail.weight, std=1e-3)

    def forward(self, x: torch.Tensor) -> torch.Tensor:
        residual = F.pixel_shuffle(self.tail(self.body(x)), 4)
        base = F.interpolate(x, scale_factor=4, mode="nearest")
        return torch.clamp(base + residual, 0.0, 1.0)

    @staticmethod
    def from_config(cfg: dict) -> "SharpenNet":
        return SharpenNet(cfg["channels"], cfg["body"])
