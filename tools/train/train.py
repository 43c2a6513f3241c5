"""Trains the x4 sharpening network through the 4:1 Lanczos reduction of the sharpening pass.

    nice -n 19 /usr/bin/python3 tools/train/train.py --data tools/train/runs/data.npz \
        --run tools/train/runs/main --seed 1 --iters 3000

Resumes from RUN/ckpt.pt when it exists; keeps the best validation state in RUN/best.pt.
"""
import argparse
import json
import os
import random
import time

import numpy as np
import torch
import torch.nn.functional as F

from lanczos import Reduce4, FIRST_OUT
from model import SharpenNet

MARGIN = 8  # source pixels at each crop border left out of the loss (zero padding, filter taps)


def to_tensor(a: np.ndarray) -> torch.Tensor:
    return torch.from_numpy(a).permute(0, 3, 1, 2).float().div_(255.0)


def quantize(y: torch.Tensor) -> torch.Tensor:
    """The pass stores the 4x tile as 8 bits before reducing; straight-through gradient."""
    return y + (torch.round(y * 255.0) / 255.0 - y).detach()


def through_pass(net, reduce, x):
    """Network output reduced 4:1, cropped to the source pixels MARGIN .. n - MARGIN."""
    y = reduce(quantize(net(x)))
    o = MARGIN - FIRST_OUT
    return y[:, :, o:o + x.shape[2] - 2 * MARGIN, o:o + x.shape[3] - 2 * MARGIN]


def inner(x):
    return x[:, :, MARGIN:x.shape[2] - MARGIN, MARGIN:x.shape[3] - MARGIN]


def grad_l1(a, b):
    dx = lambda t: t[:, :, :, 1:] - t[:, :, :, :-1]
    dy = lambda t: t[:, :, 1:, :] - t[:, :, :-1, :]
    return (dx(a) - dx(b)).abs().mean() + (dy(a) - dy(b)).abs().mean()


def _gauss_window(size=11, sigma=1.5):
    g = torch.exp(-((torch.arange(size) - size // 2).float() ** 2) / (2 * sigma * sigma))
    g = g / g.sum()
    return g


def ssim(a, b):
    """Mean SSIM per image (Gaussian window 11 / 1.5, data range 1), averaged over channels."""
    c = a.shape[1]
    g = _gauss_window()
    kh = g.view(1, 1, 1, -1).repeat(c, 1, 1, 1)
    kv = g.view(1, 1, -1, 1).repeat(c, 1, 1, 1)
    f = lambda t: F.conv2d(F.conv2d(t, kh, groups=c), kv, groups=c)
    mu_a, mu_b = f(a), f(b)
    saa = f(a * a) - mu_a ** 2
    sbb = f(b * b) - mu_b ** 2
    sab = f(a * b) - mu_a * mu_b
    c1, c2 = 0.01 ** 2, 0.03 ** 2
    m = ((2 * mu_a * mu_b + c1) * (2 * sab + c2)) / ((mu_a ** 2 + mu_b ** 2 + c1) * (saa + sbb + c2))
    return m.mean(dim=(1, 2, 3))


@torch.no_grad()
def validate(net, reduce, vc, vd, batch=25):
    net.eval()
    s_net, s_deg = [], []
    for i in range(0, len(vc), batch):
        clean = inner(to_tensor(vc[i:i + batch]))
        x = to_tensor(vd[i:i + batch])
        y = through_pass(net, reduce, x)
        s_net.append(ssim(torch.round(y * 255) / 255, clean))
        s_deg.append(ssim(inner(x), clean))
    net.train()
    s_net, s_deg = torch.cat(s_net), torch.cat(s_deg)
    is_clean = torch.from_numpy((vc == vd).reshape(len(vc), -1).all(1))
    deg = ~is_clean
    return {
        "ssim_degraded_in": float(s_deg[deg].mean()),
        "ssim_net_on_degraded": float(s_net[deg].mean()),
        "ssim_net_on_clean": float(s_net[is_clean].mean()) if is_clean.any() else float("nan"),
    }


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", required=True)
    ap.add_argument("--run", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--iters", type=int, default=3000)
    ap.add_argument("--batch", type=int, default=8)
    ap.add_argument("--crop", type=int, default=96, help="training crop edge, cut from the stored crops")
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--channels", type=int, default=32)
    ap.add_argument("--body", type=int, default=4)
    ap.add_argument("--edge-weight", type=float, default=0.5)
    ap.add_argument("--flat-weight", type=float, default=0.0, help="flat areas are exact by construction")
    ap.add_argument("--val-every", type=int, default=100)
    ap.add_argument("--val-count", type=int, default=120)
    ap.add_argument("--threads", type=int, default=2)
    a = ap.parse_args()

    torch.set_num_threads(a.threads)
    random.seed(a.seed)
    np.random.seed(a.seed)
    torch.manual_seed(a.seed)
    os.makedirs(a.run, exist_ok=True)
    cfg = {"channels": a.channels, "body": a.body}
    with open(os.path.join(a.run, "args.json"), "w") as f:
        json.dump(vars(a), f, indent=1)

    data = np.load(a.data)
    tc, td = data["train_clean"], data["train_deg"]
    vc, vd = data["val_clean"][:a.val_count], data["val_deg"][:a.val_count]
    net = SharpenNet.from_config(cfg)
    reduce = Reduce4()
    opt = torch.optim.Adam(net.parameters(), lr=a.lr)
    sched = torch.optim.lr_scheduler.OneCycleLR(opt, max_lr=a.lr, total_steps=a.iters, pct_start=max(0.05, 3.0 / a.iters),
                                                div_factor=10.0, final_div_factor=100.0)
    rng = np.random.default_rng(a.seed)
    gen = torch.Generator().manual_seed(a.seed)
    step, best = 0, -1.0
    ckpt_path = os.path.join(a.run, "ckpt.pt")
    if os.path.exists(ckpt_path):
        ck = torch.load(ckpt_path, weights_only=False)
        net.load_state_dict(ck["net"])
        opt.load_state_dict(ck["opt"])
        sched.load_state_dict(ck["sched"])
        rng.bit_generator.state = ck["rng"]
        gen.set_state(ck["torch_rng"])
        step, best = ck["step"], ck["best"]
        print(f"resumed at step {step}", flush=True)
    log = open(os.path.join(a.run, "log.jsonl"), "a")
    t_start = time.time()
    elapsed0 = 0.0 if step == 0 else ck.get("elapsed", 0.0)
    if step == 0:
        v = validate(net, reduce, vc, vd)
        log.write(json.dumps({"step": 0, "minutes": 0.0, **v}) + "\n")
        log.flush()
        print("step 0", v, flush=True)

    n, s = len(tc), tc.shape[1]
    running = 0.0
    while step < a.iters:
        idx = rng.integers(0, n, a.batch)
        y0, x0 = rng.integers(0, s - a.crop + 1, 2)
        clean = to_tensor(tc[idx, y0:y0 + a.crop, x0:x0 + a.crop])
        x = to_tensor(td[idx, y0:y0 + a.crop, x0:x0 + a.crop])
        out = through_pass(net, reduce, x)
        target = inner(clean)
        loss = (out - target).abs().mean() + a.edge_weight * grad_l1(out, target)
        if a.flat_weight > 0:
            # Flat colour must come out flat and at its level, also in the 4x output itself.
            flat = torch.rand(4, 3, 1, 1, generator=gen).expand(4, 3, 24, 24).contiguous()
            flat_out = net(flat)[:, :, 32:-32, 32:-32]  # away from the zero-padded border
            loss = loss + a.flat_weight * (flat_out - flat[:, :, :1, :1]).abs().mean()
        opt.zero_grad(set_to_none=True)
        loss.backward()
        opt.step()
        sched.step()
        step += 1
        running = 0.98 * running + 0.02 * float(loss) if step > 1 else float(loss)
        if step % a.val_every == 0 or step == a.iters:
            elapsed = elapsed0 + time.time() - t_start
            v = validate(net, reduce, vc, vd)
            rec = {"step": step, "minutes": round(elapsed / 60, 2), "loss": round(running, 5),
                   "lr": sched.get_last_lr()[0], **v}
            log.write(json.dumps(rec) + "\n")
            log.flush()
            print(rec, flush=True)
            state = {"net": net.state_dict(), "cfg": cfg, "step": step, "val": v}
            # Best by SSIM on degraded crops, as long as clean crops stay put.
            score = v["ssim_net_on_degraded"] + min(0.0, v["ssim_net_on_clean"] - 0.985)
            if score > best:
                best = score
                torch.save(state, os.path.join(a.run, "best.pt"))
            torch.save({"net": net.state_dict(), "opt": opt.state_dict(), "sched": sched.state_dict(),
                        "rng": rng.bit_generator.state, "torch_rng": gen.get_state(),
                        "step": step, "best": best, "elapsed": elapsed}, ckpt_path + ".tmp")
            os.replace(ckpt_path + ".tmp", ckpt_path)
    torch.save({"net": net.state_dict(), "cfg": cfg, "step": step}, os.path.join(a.run, "last.pt"))
    print("done", flush=True)


if __name__ == "__main__":
    main()
