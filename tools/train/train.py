"""Trains the x4 sharpening network through the 4:1 Lanczos reduction of the sharpening pass.

    nice -n 19 /usr/bin/python3 tools/train/train.py --data tools/train/runs/data.npz \
        --run tools/train/runs/main --seed 1 --iters 6000

The loss looks at what users see: the network's output reduced 4:1 (strength 70) and that
result with the unsharp mask of strength 80 on top, both against the clean crop.
Resumes from RUN/ckpt.pt when it exists (or from --resume); a larger --iters than before
continues the run, the learning rate following the cosine of the new length. Keeps the best
validation state in RUN/best.pt and the network every --snapshot-every steps in RUN/step_N.pt.
With --ema, validation, best.pt and the snapshots hold a moving average of the weights instead.
"""
import argparse
import copy
import json
import math
import os
import random
import time

import numpy as np
import torch
import torch.nn.functional as F

from lanczos import Reduce4, FIRST_OUT
from model import from_config
from unsharp import UnsharpMask

MARGIN = 16  # source pixels at each crop border left out of the loss, as the pass drops a tile's margin


def to_tensor(a: np.ndarray) -> torch.Tensor:
    return torch.from_numpy(a).permute(0, 3, 1, 2).float().div_(255.0)


def quantize(y: torch.Tensor) -> torch.Tensor:
    """The pass stores the 4x tile as 8 bits before reducing; straight-through gradient."""
    return y + (torch.round(y * 255.0) / 255.0 - y).detach()


def through_pass(net, reduce, usm, x):
    """What users get at strengths 70 and 80: the network output reduced 4:1, and that with the
    unsharp mask on top; both cropped to the source pixels MARGIN .. n - MARGIN."""
    y70 = quantize(reduce(quantize(net(x))))
    y80 = usm(y70)
    o = MARGIN - FIRST_OUT
    crop = lambda t: t[:, :, o:o + x.shape[2] - 2 * MARGIN, o:o + x.shape[3] - 2 * MARGIN]
    return crop(y70), crop(y80)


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


def _windowed_ssim(a, b, window, covariance_scale: float = 1.0):
    """Mean SSIM per image over the positions of `window` (a local mean filter), data range 1,
    averaged over channels."""
    mu_a, mu_b = window(a), window(b)
    saa = covariance_scale * (window(a * a) - mu_a ** 2)
    sbb = covariance_scale * (window(b * b) - mu_b ** 2)
    sab = covariance_scale * (window(a * b) - mu_a * mu_b)
    c1, c2 = 0.01 ** 2, 0.03 ** 2
    m = ((2 * mu_a * mu_b + c1) * (2 * sab + c2)) / ((mu_a ** 2 + mu_b ** 2 + c1) * (saa + sbb + c2))
    return m.mean(dim=(1, 2, 3))


def ssim(a, b):
    """Mean SSIM per image (Gaussian window 11 / 1.5, data range 1), averaged over channels."""
    c = a.shape[1]
    g = _gauss_window()
    kh = g.view(1, 1, 1, -1).repeat(c, 1, 1, 1)
    kv = g.view(1, 1, -1, 1).repeat(c, 1, 1, 1)
    return _windowed_ssim(a, b, lambda t: F.conv2d(F.conv2d(t, kh, groups=c), kv, groups=c))


def ssim_uniform(a, b):
    """Mean SSIM per image as skimage's default computes it (7 x 7 uniform window, sample
    covariance, the border the window cannot cover left out), averaged over channels: the
    figure by which the suite counts results below the input."""
    return _windowed_ssim(a, b, lambda t: F.avg_pool2d(t, 7, stride=1), 49.0 / 48.0)


@torch.no_grad()
def validate(net, reduce, usm, vc, vd, batch=25):
    net.eval()
    s70, s80, s_deg = [], [], []
    for i in range(0, len(vc), batch):
        clean = inner(to_tensor(vc[i:i + batch]))
        x = to_tensor(vd[i:i + batch])
        y70, y80 = through_pass(net, reduce, usm, x)
        s70.append(ssim(y70, clean))
        s80.append(ssim(y80, clean))
        s_deg.append(ssim(inner(x), clean))
    net.train()
    s70, s80, s_deg = torch.cat(s70), torch.cat(s80), torch.cat(s_deg)
    is_clean = torch.from_numpy((vc == vd).reshape(len(vc), -1).all(1))
    deg = ~is_clean
    return {
        "ssim_degraded_in": float(s_deg[deg].mean()),
        "ssim70_on_degraded": float(s70[deg].mean()),
        "ssim80_on_degraded": float(s80[deg].mean()),
        "ssim70_on_clean": float(s70[is_clean].mean()),
        "ssim80_on_clean": float(s80[is_clean].mean()),
    }


def score(v: dict) -> float:
    """Best-state choice: both strengths on degraded crops, as long as clean crops stay put."""
    return (v["ssim70_on_degraded"] + v["ssim80_on_degraded"]) / 2 + min(0.0, v["ssim70_on_clean"] - 0.985)


def learning_rate(step: int, iters: int, top: float, warmup: int = 200) -> float:
    """Linear warm-up, then a cosine down to top / 100 at `iters`."""
    if step < warmup:
        return top * (0.1 + 0.9 * step / warmup)
    t = min(1.0, (step - warmup) / max(1, iters - warmup))
    return top * (0.01 + 0.99 * 0.5 * (1 + math.cos(math.pi * t)))


def branch_loss(out, target, a) -> torch.Tensor:
    return ((out - target).abs().mean() + a.edge_weight * grad_l1(out, target)
            + a.ssim_weight * (1.0 - ssim(out, target)).mean())


def per_sample_error(out, target) -> torch.Tensor:
    return (out - target).abs().mean(dim=(1, 2, 3)) + (1.0 - ssim(out, target))


def harm_loss(out, source, target) -> torch.Tensor:
    """How far each result is worse than leaving the photo as it came: the pass must never
    make a photo worse than doing nothing, whatever softening it met."""
    return F.relu(per_sample_error(out, target) - per_sample_error(source, target).detach()).mean()


def ssim_harm_loss(out, source, target, margin: float) -> torch.Tensor:
    """How far each result falls short of the untouched input by the suite's SSIM plus a margin:
    many results sit within a hair of the input, where the other losses barely pull."""
    return F.relu(ssim_uniform(source, target).detach() + margin - ssim_uniform(out, target)).mean()


@torch.no_grad()
def update_average(avg, net, decay: float) -> None:
    """One step of the weights' exponential moving average: with batches of 8 single steps
    jitter the network by about a point of the sweep, the average does not."""
    for pa, p in zip(avg.parameters(), net.parameters()):
        pa.lerp_(p, 1.0 - decay)
    for ba, b in zip(avg.buffers(), net.buffers()):
        ba.copy_(b)


HERE = os.path.dirname(os.path.abspath(__file__))


def read_recipe(argv=None) -> dict:
    pre = argparse.ArgumentParser(add_help=False)
    pre.add_argument("--recipe", default=os.path.join(HERE, "recipe.json"))
    known, _ = pre.parse_known_args(argv)
    with open(known.recipe) as f:
        return json.load(f)


def main() -> None:
    recipe = read_recipe()
    ap = argparse.ArgumentParser()
    ap.add_argument("--recipe", default=os.path.join(HERE, "recipe.json"),
                    help="JSON file of the network and the training settings used unless given here")
    ap.add_argument("--data", required=True, nargs="+",
                    help="data files of prepare_data.py; training crops from all, validation from the first")
    ap.add_argument("--run", required=True)
    ap.add_argument("--resume", help="checkpoint to continue from when RUN/ckpt.pt does not exist")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--iters", type=int, default=6000)
    ap.add_argument("--batch", type=int, default=8)
    ap.add_argument("--crop", type=int, default=112, help="training crop edge, cut from the stored crops")
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--config", default=json.dumps(recipe["network"]),
                    help="network configuration (JSON), see model.from_config")
    ap.add_argument("--init", help="start a new run from the weights of this checkpoint of the same network "
                                   "(its averaged weights where it keeps them)")
    ap.add_argument("--init-scale", type=float, default=1.0,
                    help="scale of the learned residual (the last layer) taken with --init, as export.py "
                         "--residual-scale applies it: a fine-tune can start from the shipped, scaled model")
    ap.add_argument("--only", help="train only the weights whose names start with this (e.g. gate)")
    ap.add_argument("--edge-weight", type=float, default=0.5)
    ap.add_argument("--ssim-weight", type=float, default=0.1)
    ap.add_argument("--weight-80", type=float, default=1.0,
                    help="weight of the strength-80 loss on degraded crops; 70 has 1 on degraded crops")
    ap.add_argument("--clean-weight", type=float, default=1.0,
                    help="weight of the strength-70 loss on clean crops: how much leaving a sharp photo alone counts")
    ap.add_argument("--clean-weight-80", type=float, default=0.0,
                    help="weight of the strength-80 loss on clean crops: the default strength must give a sharp "
                         "photo back as it is, so the network softens it by what the mask on top adds")
    ap.add_argument("--harm-weight", type=float, default=0.0,
                    help="weight of the penalty on results worse than the untouched input, at both strengths")
    ap.add_argument("--harm-ssim-weight", type=float, default=0.0,
                    help="weight of the penalty on results at 80 whose SSIM (skimage's default) falls short of "
                         "the untouched input's plus --harm-margin")
    ap.add_argument("--harm-margin", type=float, default=0.0)
    ap.add_argument("--val-data", help="data file whose validation crops are used (default: the first --data)")
    ap.add_argument("--val-every", type=int, default=200)
    ap.add_argument("--val-count", type=int, default=150)
    ap.add_argument("--snapshot-every", type=int, default=1000)
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--ema", type=float, default=0.0,
                    help="decay of the weights' moving average that is validated and kept (0: none)")
    ap.set_defaults(**recipe["train"])
    a = ap.parse_args()

    torch.set_num_threads(a.threads)
    random.seed(a.seed)
    np.random.seed(a.seed)
    torch.manual_seed(a.seed)
    os.makedirs(a.run, exist_ok=True)
    cfg = json.loads(a.config)
    with open(os.path.join(a.run, "args.json"), "w") as f:
        json.dump(vars(a), f, indent=1)

    files = [np.load(path) for path in a.data]
    tc = np.concatenate([f["train_clean"] for f in files])
    td = np.concatenate([f["train_deg"] for f in files])
    # Runs on other crop sizes keep validating on the same crops as the rest.
    vf = np.load(a.val_data) if a.val_data else files[0]
    vc, vd = vf["val_clean"][:a.val_count], vf["val_deg"][:a.val_count]
    net = from_config(cfg)
    reduce, usm = Reduce4(), UnsharpMask()
    if a.only:
        # Training only the gate keeps what the network draws and learns where to let it through.
        for name, p in net.named_parameters():
            p.requires_grad_(name.startswith(a.only))
    opt = torch.optim.Adam([p for p in net.parameters() if p.requires_grad], lr=a.lr)
    rng = np.random.default_rng(a.seed)
    step, best, elapsed0 = 0, -1.0, 0.0
    ckpt_path = os.path.join(a.run, "ckpt.pt")
    source = ckpt_path if os.path.exists(ckpt_path) else a.resume
    ema_state = None
    if source:
        ck = torch.load(source, weights_only=False)
        if "opt" not in ck:  # a snapshot or a soup: weights without a run's state
            raise SystemExit(f"{source} holds weights only; start from it with --init")
        if ck["cfg"] != cfg:
            raise SystemExit(f"{source} holds the configuration {ck['cfg']}, not {cfg}")
        net.load_state_dict(ck["net"])
        opt.load_state_dict(ck["opt"])
        rng.bit_generator.state = ck["rng"]
        step, best, elapsed0 = ck["step"], ck["best"], ck.get("elapsed", 0.0)
        print(f"resumed from {source} at step {step}", flush=True)
        ema_state = ck.get("ema")
    elif a.init:
        ck = torch.load(a.init, weights_only=False)
        # A network grown by the residual's gate starts from the weights of the one without it.
        grown = bool(cfg.get("gate")) and {**ck["cfg"], "gate": cfg["gate"]} == cfg and not ck["cfg"].get("gate")
        if ck["cfg"] != cfg and not grown:
            raise SystemExit(f"{a.init} holds the configuration {ck['cfg']}, not {cfg}")
        missing, _ = net.load_state_dict(ck.get("ema", ck["net"]), strict=not grown)
        if any(not k.startswith("gate.") for k in missing):
            raise SystemExit(f"{a.init} lacks {missing}")
        with torch.no_grad():
            net.tail.weight.mul_(a.init_scale)
    kept = copy.deepcopy(net) if a.ema else net  # the network that is validated and saved
    if a.ema and ema_state is not None:
        kept.load_state_dict(ema_state)
    log = open(os.path.join(a.run, "log.jsonl"), "a")
    t_start = time.time()
    if step == 0:
        v = validate(kept, reduce, usm, vc, vd)
        log.write(json.dumps({"step": 0, "minutes": 0.0, **v}) + "\n")
        log.flush()
        print("step 0", v, flush=True)

    n, s = len(tc), tc.shape[1]
    running = None
    while step < a.iters:
        for g in opt.param_groups:
            g["lr"] = learning_rate(step, a.iters, a.lr)
        idx = rng.integers(0, n, a.batch)
        y0, x0 = rng.integers(0, s - a.crop + 1, 2)
        clean = to_tensor(tc[idx, y0:y0 + a.crop, x0:x0 + a.crop])
        x = to_tensor(td[idx, y0:y0 + a.crop, x0:x0 + a.crop])
        y70, y80 = through_pass(net, reduce, usm, x)
        target = inner(clean)
        # A sharp photo must come out as it is at 70 (clean_weight) or at the default 80
        # (clean_weight_80), or a balance of both.
        soft = torch.from_numpy(~(tc[idx] == td[idx]).reshape(a.batch, -1).all(1))
        loss = torch.zeros(())
        if soft.any():
            loss = loss + (soft.float().mean() * branch_loss(y70[soft], target[soft], a)
                           + a.weight_80 * branch_loss(y80[soft], target[soft], a))
        if not soft.all():
            sharp = ~soft
            loss = loss + sharp.float().mean() * (a.clean_weight * branch_loss(y70[sharp], target[sharp], a)
                                                  + a.clean_weight_80 * branch_loss(y80[sharp], target[sharp], a))
        if a.harm_weight:
            source = inner(x)
            loss = loss + a.harm_weight * (harm_loss(y70, source, target)
                                           + a.weight_80 * harm_loss(y80, source, target))
        if a.harm_ssim_weight:
            loss = loss + a.harm_ssim_weight * ssim_harm_loss(y80, inner(x), target, a.harm_margin)
        opt.zero_grad(set_to_none=True)
        loss.backward()
        opt.step()
        if a.ema:
            update_average(kept, net, a.ema)
        step += 1
        running = float(loss) if running is None else 0.98 * running + 0.02 * float(loss)
        if step % a.val_every == 0 or step == a.iters:
            elapsed = elapsed0 + time.time() - t_start
            v = validate(kept, reduce, usm, vc, vd)
            rec = {"step": step, "minutes": round(elapsed / 60, 2), "loss": round(running, 5),
                   "lr": opt.param_groups[0]["lr"], **v}
            log.write(json.dumps(rec) + "\n")
            log.flush()
            print(rec, flush=True)
            state = {"net": kept.state_dict(), "cfg": cfg, "step": step, "val": v}
            if score(v) > best:
                best = score(v)
                torch.save(state, os.path.join(a.run, "best.pt"))
            if step % a.snapshot_every == 0:
                torch.save(state, os.path.join(a.run, f"step_{step}.pt"))
            ck = {"net": net.state_dict(), "opt": opt.state_dict(), "cfg": cfg, "rng": rng.bit_generator.state,
                  "step": step, "best": best, "elapsed": elapsed}
            if a.ema:
                ck["ema"] = kept.state_dict()
            torch.save(ck, ckpt_path + ".tmp")
            os.replace(ckpt_path + ".tmp", ckpt_path)
    torch.save({"net": kept.state_dict(), "cfg": cfg, "step": step}, os.path.join(a.run, "last.pt"))
    print("done", flush=True)


if __name__ == "__main__":
    main()
