"""The compact x4 sharpening network and its building blocks."""
import torch
import torch.nn as nn
import torch.nn.functional as F


def conv(cin: int, cout: int, k: int = 3, stride: int = 1, dilation: int = 1, padding: str = "zeros") -> nn.Conv2d:
    return nn.Conv2d(cin, cout, k, stride=stride, padding=dilation * (k // 2), dilation=dilation, bias=False,
                     padding_mode=padding)


def context_branch(channels: int, inner: int, layers: int, dilations: tuple = (1,),
                   padding: str = "zeros") -> nn.Sequential:
    """A branch at half the resolution of `channels` features: a stride-2 convolution to `inner`
    channels, `layers` 3x3 convolutions (dilations from `dilations`), a 1x1 convolution and a
    pixel shuffle back. It starts silent, so with a merge PReLU that starts as the identity
    (add_context) a network begins as the one without it, which may be a trained one."""
    branch = [conv(channels, inner, stride=2, padding=padding), nn.PReLU(inner)]
    for i in range(layers):
        branch += [conv(inner, inner, dilation=dilations[i % len(dilations)], padding=padding), nn.PReLU(inner)]
    branch += [conv(inner, 4 * channels, k=1), nn.PixelShuffle(2)]
    nn.init.zeros_(branch[-2].weight)
    return nn.Sequential(*branch)


class CoarseBranch(nn.Module):
    """A branch at a quarter of the resolution of `channels` features: each 4 x 4 block becomes
    `inner` features (a 4x4 convolution of stride 4, after repeating the border up to a multiple
    of 4), `layers` 3x3 convolutions, a 1x1 convolution and a pixel shuffle back. Each layer sees
    four times as far as one at the features' resolution for a sixteenth of the cost per channel.
    It starts silent, like context_branch."""

    def __init__(self, channels: int, inner: int, layers: int, padding: str = "zeros") -> None:
        super().__init__()
        branch = [nn.Conv2d(channels, inner, 4, stride=4, bias=False), nn.PReLU(inner)]
        for _ in range(layers):
            branch += [conv(inner, inner, padding=padding), nn.PReLU(inner)]
        branch += [conv(inner, 16 * channels, k=1), nn.PixelShuffle(4)]
        nn.init.zeros_(branch[-2].weight)
        self.branch = nn.Sequential(*branch)

    def forward(self, f: torch.Tensor) -> torch.Tensor:
        return self.branch(F.pad(f, (0, (-f.shape[3]) % 4, 0, (-f.shape[2]) % 4), mode="replicate"))


def add_context(f: torch.Tensor, context: nn.Module, merge: nn.PReLU, coarse: nn.Module = None) -> torch.Tensor:
    # An odd size comes back one row or column larger.
    g = f + context(f)[:, :, :f.shape[2], :f.shape[3]]
    if coarse is not None:
        g = g + coarse(f)[:, :, :f.shape[2], :f.shape[3]]
    return merge(g)


class ZeroSumUnshuffledConv(nn.Conv2d):
    """3x3 convolution over a pixel-unshuffled RGB image whose kernels sum to zero per colour
    over all its sub-pixels and taps: a flat area still gives zero."""

    def __init__(self, cout: int, factor: int, padding: str = "zeros") -> None:
        super().__init__(3 * factor * factor, cout, 3, padding=1, bias=False, padding_mode=padding)

    def forward(self, x: torch.Tensor) -> torch.Tensor:
        w = self.weight.view(self.out_channels, 3, -1)
        w = (w - w.mean(dim=2, keepdim=True)).view_as(self.weight)
        if self.padding_mode == "zeros":
            return F.conv2d(x, w, None, padding=1)
        return F.conv2d(F.pad(x, (1, 1, 1, 1), mode=self.padding_mode), w, None)


class UnshuffleNet(nn.Module):
    """x -> nearest x4 upsampling of x plus a learned x4 residual, clipped to [0, 1].

    Bias-free with a zero-sum first layer and PReLU (positively homogeneous), so a flat area gets
    no residual at all and the residual scales with the local contrast; the last layer starts
    near zero, so training begins near the identity. Every layer runs at 1/`factor` resolution:
    the pixels of each factor x factor block become channels, so each layer sees twice as far
    for a quarter of the cost. A 1x1 layer makes the 4 * factor squared x4 pixels of each block."""

    def __init__(self, channels: int = 64, body: int = 7, factor: int = 2, context: int = 0,
                 context_channels: int = 128, context_at: int = 2, padding: str = "zeros",
                 coarse: int = 0, coarse_channels: int = 128, gate=False) -> None:
        super().__init__()
        self.factor = factor
        # Zero padding makes a flat tile look like an edge at its border. The layers without the
        # branch do not reach past the tile margin the pass drops, the branch does: with it, the
        # padding must repeat the border ("replicate") so that a flat area stays flat.
        layers = [ZeroSumUnshuffledConv(channels, factor, padding), nn.PReLU(channels)]
        for _ in range(body - 1):
            layers += [conv(channels, channels, padding=padding), nn.PReLU(channels)]
        self.body = nn.Sequential(*layers)
        self.tail = nn.Conv2d(channels, 3 * (4 * factor) ** 2, 1, bias=False)
        nn.init.normal_(self.tail.weight, std=1e-3)
        # With `context` > 0, after the first `context_at` layers a branch at half this resolution
        # again is added to the features: more capacity and twice the reach per layer at the cost
        # of one layer each. It starts silent, so a network grown by it begins as the one without.
        self.context_at = 2 * context_at
        self.context = None
        if context > 0:
            self.context = context_branch(channels, context_channels, context, padding=padding)
            self.merge = nn.PReLU(channels, init=1.0)
        # With `coarse` > 0 a second branch at a quarter of this resolution is added beside it.
        if coarse > 0 and context == 0:
            raise ValueError("the coarse branch sits beside the context branch, which is missing")
        self.coarse = CoarseBranch(channels, coarse_channels, coarse, padding) if coarse > 0 else None
        # With `gate`, a local scale of the residual in (0, 2) read from the features: a photo's
        # sharp or soft-on-purpose parts can be left alone without weakening the residual
        # elsewhere. The rest of the network scales with the contrast; the gate does not, so it
        # can tell faint detail, which the mask at 80 leaves alone, from strong. True: one scale
        # per position (3x3); "full": one per residual channel (1x1). It starts at 1 everywhere,
        # so a network grown by it begins as the one without.
        self.gate = None
        if gate == "full":
            self.gate = nn.Conv2d(channels, 3 * (4 * factor) ** 2, 1, bias=False)
        elif gate:
            self.gate = nn.Conv2d(channels, 1, 3, padding=1, bias=False, padding_mode=padding)
        if self.gate is not None:
            nn.init.zeros_(self.gate.weight)

    def features(self, x: torch.Tensor) -> torch.Tensor:
        if self.context is None:
            return self.body(x)
        f = self.body[:self.context_at](x)
        return self.body[self.context_at:](add_context(f, self.context, self.merge, self.coarse))

    def forward(self, x: torch.Tensor) -> torch.Tensor:
        h, w = x.shape[2], x.shape[3]
        f = self.factor
        padded = F.pad(x, (0, (-w) % f, 0, (-h) % f), mode="replicate")
        feats = self.features(F.pixel_unshuffle(padded, f))
        residual = self.tail(feats)
        if self.gate is not None:
            residual = residual * (2.0 * torch.sigmoid(self.gate(feats)))
        residual = F.pixel_shuffle(residual, 4 * f)
        base = F.interpolate(x, scale_factor=4, mode="nearest")
        return torch.clamp(base + residual[:, :, :4 * h, :4 * w], 0.0, 1.0)


def from_config(cfg: dict) -> UnshuffleNet:
    """The network a configuration (recipe.json's "network") describes."""
    if not cfg.get("unshuffle"):
        raise ValueError(f"not a configuration of this network: {cfg}")
    return UnshuffleNet(cfg["channels"], cfg["body"], cfg["unshuffle"], cfg.get("context", 0),
                        cfg.get("context_channels", 128), cfg.get("context_at", 2),
                        cfg.get("padding", "zeros"), cfg.get("coarse", 0), cfg.get("coarse_channels", 128),
                        cfg.get("gate", False))
