"""The mean of the weights of several fine-tunes of one network (a "soup"), optionally with the
weights of one part taken from another checkpoint, saved as weights that --init and export.py take.

    /usr/bin/python3 soup.py OUT.pt A.pt B.pt ... [--take gate runs/u2/step_1000.pt]

Fine-tunes from one start stay in one basin, so their mean is a network too; it held fewer
validation pairs below the input at a given recovery than any of its members (NOTES.md,
twenty-first session).
"""
import argparse

import torch


def weights(path: str) -> tuple:
    state = torch.load(path, map_location="cpu", weights_only=False)
    return state.get("ema", state["net"]), state["cfg"]


def soup(paths, take=None) -> tuple:
    """(weights, configuration): the members' mean; with take = (prefix, path) the weights whose
    names start with prefix come from that checkpoint instead."""
    members = [weights(p) for p in paths]
    cfg = members[0][1]
    if any(c != cfg for _, c in members):
        raise SystemExit("the checkpoints hold different networks")
    mean = {k: sum(m[k].float() for m, _ in members) / len(members) for k in members[0][0]}
    if take:
        prefix, path = take
        other, other_cfg = weights(path)
        if other_cfg != cfg:
            raise SystemExit(f"{path} holds a different network")
        names = [k for k in mean if k.startswith(prefix)]
        if not names:
            raise SystemExit(f"the network has no weights named {prefix}*")
        mean.update({k: other[k].float() for k in names})
    return mean, cfg


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("members", nargs="+")
    ap.add_argument("--take", nargs=2, metavar=("PREFIX", "CKPT"))
    a = ap.parse_args()
    net, cfg = soup(a.members, a.take)
    torch.save({"net": net, "cfg": cfg, "step": 0, "members": a.members, "take": a.take}, a.out)


if __name__ == "__main__":
    main()
