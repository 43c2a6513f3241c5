"""The mean of fine-tunes, with one part taken from another checkpoint.

    /usr/bin/python3 -m pytest tools/train
"""
import pytest
import torch

from soup import soup

CFG = {"channels": 4, "gate": True}


def save(tmp_path, name, value, cfg=CFG, ema=True):
    w = {"body.weight": torch.full((2, 2), value), "gate.weight": torch.full((3,), value)}
    state = {"net": {k: v * 0 for k, v in w.items()}, "ema": w, "cfg": cfg} if ema else {"net": w, "cfg": cfg}
    path = tmp_path / f"{name}.pt"
    torch.save(state, path)
    return str(path)


def test_the_members_average_is_taken_and_one_part_replaced(tmp_path):
    a, b = save(tmp_path, "a", 1.0), save(tmp_path, "b", 3.0, ema=False)
    net, cfg = soup([a, b])
    assert cfg == CFG and torch.equal(net["body.weight"], torch.full((2, 2), 2.0))
    net, _ = soup([a, b], take=("gate", save(tmp_path, "g", 7.0)))
    assert torch.equal(net["body.weight"], torch.full((2, 2), 2.0))
    assert torch.equal(net["gate.weight"], torch.full((3,), 7.0))


@pytest.mark.parametrize("other_cfg, take", [({"channels": 8}, None), (CFG, "coarse")])
def test_other_networks_and_missing_parts_are_refused(tmp_path, other_cfg, take):
    a, b = save(tmp_path, "a", 1.0), save(tmp_path, "b", 2.0, cfg=other_cfg)
    with pytest.raises(SystemExit):
        soup([a, b] if take is None else [a], take=None if take is None else (take, b))
