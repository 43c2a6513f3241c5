"""Exports a trained checkpoint to ONNX and checks it in ONNX Runtime against PyTorch.

    /usr/bin/python3 tools/train/export.py tools/train/runs/main/best.pt data/model/realesr-general-x4v3.onnx \
        [--residual-scale S]    # default: recipe.json's

Input 0: 1 x 3 x H x W float32 RGB in [0, 1] (H and W dynamic, 256 in the pass); output 0:
1 x 3 x 4H x 4W in [0, 1]. The check runs the file through the ONNX Runtime library the program
ships, through the build's `run_onnx` (tools/model/run_onnx.cpp, on the engine's runtime loader):
the copy in tools/train/runs/cli/ (run_onnx and libonnxruntime.so.1, so rebuilds elsewhere do not
disturb a run) when it exists, else build/.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import warnings

import numpy as np
import onnx
import torch

from model import UnshuffleNet, from_config

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PRODUCER = "sharpener_train"  # tools/model/install_model.sh recognises its own files by this name
CLI_COPY = os.path.join(HERE, "runs", "cli")


def ort_paths():
    """(runner, library): the copy in runs/cli/ when there is one, else the build's."""
    for folder in (CLI_COPY, os.path.join(ROOT, "build")):
        runner, library = os.path.join(folder, "run_onnx"), os.path.join(folder, "libonnxruntime.so.1")
        if os.path.exists(runner) and os.path.exists(library):
            return runner, library
    sys.exit("no run_onnx: build it with `cmake --build build --target run_onnx` (or copy it with "
             "libonnxruntime.so.1 into tools/train/runs/cli/)")


def ort_run(model_path: str, x: np.ndarray, repeat: int = 1, threads: int = 1):
    """Runs x (1 x 3 x H x W) through ONNX Runtime; returns the output and the tool's timing text."""
    c, h, w = x.shape[1:]
    with tempfile.TemporaryDirectory() as tmp:
        inp, out = os.path.join(tmp, "in.f32"), os.path.join(tmp, "out.f32")
        x.astype(np.float32).tofile(inp)
        runner, library = ort_paths()
        text = subprocess.check_output([runner, library, model_path, inp, str(c), str(h), str(w), out,
                                        str(repeat), str(threads)], text=True)
        y = np.fromfile(out, np.float32)
    return y, text


def load(ckpt: str):
    state = torch.load(ckpt, map_location="cpu", weights_only=False)
    net = from_config(state["cfg"])
    # A run's ckpt.pt holds the raw weights and their average; the average is what --init takes.
    net.load_state_dict(state.get("ema", state["net"]))
    return net.eval(), state


def export(net: UnshuffleNet, path: str, info: dict) -> None:
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    x = torch.rand(1, 3, 256, 256)
    torch.onnx.export(net, x, tmp, opset_version=13, input_names=["input"], output_names=["output"],
                      dynamic_axes={"input": {2: "height", 3: "width"}, "output": {2: "height4", 3: "width4"}},
                      do_constant_folding=True)
    m = onnx.load(tmp)
    m.producer_name = PRODUCER
    m.producer_version = "1"
    m.doc_string = "Compact x4 sharpening network trained through a 4:1 Lanczos-3 reduction (tools/train)."
    for k, v in info.items():
        m.metadata_props.add(key=k, value=str(v))
    onnx.checker.check_model(m)
    onnx.save(m, tmp)
    os.replace(tmp, path)


def check(net: UnshuffleNet, path: str) -> float:
    rng = np.random.default_rng(0)
    worst = 0.0
    for h, w in [(256, 256), (40, 72), (37, 41)]:
        # A smooth image with edges plus noise, like a photo tile.
        yy, xx = np.mgrid[0:h, 0:w] / 32.0
        base = 0.5 + 0.3 * np.sin(yy * 3 + xx * 2)[None, None] + 0.2 * (xx > w / 64)[None, None]
        x = np.clip(base + rng.normal(0, 0.05, (1, 3, h, w)), 0, 1).astype(np.float32)
        y, _ = ort_run(path, x)
        with torch.no_grad():
            ref = net(torch.from_numpy(x)).numpy().ravel()
        if y.size != ref.size:
            sys.exit(f"export: ONNX output has {y.size} values, PyTorch {ref.size}")
        worst = max(worst, float(np.abs(y - ref).max()))
        if y.min() < 0 or y.max() > 1:
            sys.exit("export: ONNX output leaves [0, 1]")
    return worst


def shipped_residual_scale() -> float:
    with open(os.path.join(HERE, "recipe.json")) as f:
        return float(json.load(f).get("export", {}).get("residual_scale", 1.0))


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("checkpoint")
    ap.add_argument("output")
    ap.add_argument("--residual-scale", type=float, default=shipped_residual_scale(),
                    help="scales the learned residual (the last layer's weights); below 1 the network "
                         "changes less. Default: recipe.json's, chosen on the validation suite")
    a = ap.parse_args()
    torch.set_num_threads(1)
    warnings.filterwarnings("ignore", message="The shape inference of prim::Constant")
    net, state = load(a.checkpoint)
    with torch.no_grad():
        net.tail.weight.mul_(a.residual_scale)
    export(net, a.output, {"config": state["cfg"], "step": state.get("step"), "validation": state.get("val"),
                           "residual_scale": a.residual_scale})
    worst = check(net, a.output)
    print(f"exported {a.output} ({os.path.getsize(a.output)} bytes); ONNX Runtime vs PyTorch max |diff| = {worst:.2e}")
    if worst > 1e-4:
        sys.exit("export: ONNX Runtime does not match PyTorch")


if __name__ == "__main__":
    main()
