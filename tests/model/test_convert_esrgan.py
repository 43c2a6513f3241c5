#!/usr/bin/python3
"""Checks tools/model/convert_esrgan.py on small made-up TF.js models, without the npm weights.

The converted graph is evaluated with a few lines of numpy per ONNX operator and compared
with a channels-last evaluation that follows Keras' rules, so layout mistakes (kernel axes,
concatenation axis, SAME padding of even kernels, upsampling) show up as wrong numbers.
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from onnx import numpy_helper

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(ROOT, "tools", "model"))
import convert_esrgan  # noqa: E402


def conv_layer(name, src, filters, k, padding="same", activation="linear"):
    return {"class_name": "Conv2D", "name": name, "inbound_nodes": [[[src, 0, 0, {}]]],
            "config": {"name": name, "filters": filters, "kernel_size": [k, k], "strides": [1, 1],
                       "padding": padding, "dilation_rate": [1, 1], "activation": activation,
                       "use_bias": True, "data_format": "channels_last"}}


def merge_layer(kind, name, srcs, **cfg):
    return {"class_name": kind, "name": name, "inbound_nodes": [[[s, 0, 0, {}] for s in srcs]],
            "config": {"name": name, **cfg}}


# A graph with every layer kind the real file uses, plus an even kernel and a fused activation.
LAYERS = [
    {"class_name": "InputLayer", "name": "LR", "inbound_nodes": [],
     "config": {"name": "LR", "batch_input_shape": [None, None, None, 3]}},
    conv_layer("A", "LR", 4, 3, activation="relu"),
    conv_layer("B", "A", 4, 2),
    merge_layer("Activation", "B_relu", ["B"], activation="relu"),
    merge_layer("Concatenate", "cat", ["LR", "B_relu"], axis=3),
    conv_layer("C", "cat", 4, 1, padding="valid"),
    merge_layer("Add", "sum", ["C", "A", "B"]),
    merge_layer("UpSampling2D", "up", ["sum"], size=[2, 2], interpolation="nearest",
                data_format="channels_last"),
    conv_layer("SR", "up", 3, 3),
]
KERNELS = {"A": (3, 3, 3, 4), "B": (2, 2, 4, 4), "C": (1, 1, 7, 4), "SR": (3, 3, 4, 3)}


def write_model(folder, layers=LAYERS, kernels=KERNELS, truncate=0, quantize=False):
    """Writes model.json and its shard; returns its path and the weights the shard stands for."""
    rng = np.random.default_rng(7)
    specs, blobs, weights = [], [], {}
    for name, shape in kernels.items():
        for kind, arr in (("kernel", rng.normal(0, 0.3, shape)), ("bias", rng.normal(0, 5, shape[-1]))):
            spec = {"name": f"{name}/{kind}", "shape": list(arr.shape), "dtype": "float32"}
            if quantize:  # uint8 with min and scale, as the TF.js converter writes it
                lo, scale = float(arr.min()), float(arr.max() - arr.min()) / 255
                stored = np.round((arr - lo) / scale).astype(np.uint8)
                arr = stored.astype(np.float32) * np.float32(scale) + np.float32(lo)
                spec["quantization"] = {"dtype": "uint8", "min": lo, "scale": scale}
            else:
                stored = arr = arr.astype(np.float32)
            weights[spec["name"]] = arr
            specs.append(spec)
            blobs.append(stored.tobytes())
    blob = b"".join(blobs)
    with open(os.path.join(folder, "w.bin"), "wb") as f:
        f.write(blob[:len(blob) - truncate])
    doc = {"format": "layers-model",
           "modelTopology": {"model_config": {"class_name": "Functional", "config": {
               "name": "m", "layers": layers,
               "input_layers": [["LR", 0, 0]], "output_layers": [[layers[-1]["name"], 0, 0]]}}},
           "weightsManifest": [{"paths": ["w.bin"], "weights": specs}]}
    path = os.path.join(folder, "model.json")
    with open(path, "w") as f:
        json.dump(doc, f)
    return path, weights


# Channels-last evaluation with Keras' SAME rule (the odd padding pixel goes after).
def keras_conv(x, kernel, bias, padding):
    kh, kw = kernel.shape[:2]
    if padding == "same":
        x = np.pad(x, (((kh - 1) // 2, kh // 2), ((kw - 1) // 2, kw // 2), (0, 0)))
    h, w = x.shape[0] - kh + 1, x.shape[1] - kw + 1
    out = np.zeros((h, w, kernel.shape[3]))
    for i in range(kh):
        for j in range(kw):
            out += x[i:i + h, j:j + w, :] @ kernel[i, j]
    return out + bias


def keras_forward(layers, weights, x):
    values = {}
    for layer in layers:
        cfg, name = layer["config"], layer["name"]
        ins = [values[e[0]] for e in (layer["inbound_nodes"] or [[]])[0]]
        kind = layer["class_name"]
        if kind == "InputLayer":
            out = x
        elif kind == "Conv2D":
            out = keras_conv(ins[0], weights[name + "/kernel"], weights[name + "/bias"], cfg["padding"])
            out = np.maximum(out, 0) if cfg["activation"] == "relu" else out
        elif kind == "Activation":
            out = np.maximum(ins[0], 0)
        elif kind == "Concatenate":
            out = np.concatenate(ins, axis=-1)
        elif kind == "Add":
            out = sum(ins)
        elif kind == "UpSampling2D":
            out = ins[0].repeat(cfg["size"][0], axis=0).repeat(cfg["size"][1], axis=1)
        values[name] = out
    return values[layers[-1]["name"]]


# Channels-first evaluation of the few ONNX operators the converter emits.
def onnx_forward(model, feeds):
    values = dict(feeds)
    values.update({t.name: numpy_helper.to_array(t).astype(np.float64) for t in model.graph.initializer})
    for node in model.graph.node:
        a = {at.name: at for at in node.attribute}
        x = [values[i] if i else None for i in node.input]
        if node.op_type == "Conv":
            w = x[1]
            t, l, b, r = (list(a["pads"].ints) if "pads" in a else [0, 0, 0, 0])
            xp = np.pad(x[0][0], ((0, 0), (t, b), (l, r)))
            kh, kw = w.shape[2:]
            h, wd = xp.shape[1] - kh + 1, xp.shape[2] - kw + 1
            out = np.zeros((w.shape[0], h, wd))
            for i in range(kh):
                for j in range(kw):
                    out += np.einsum("oc,chw->ohw", w[:, :, i, j], xp[:, i:i + h, j:j + wd])
            y = (out + x[2][:, None, None])[None]
        elif node.op_type == "Resize":
            assert a["mode"].s == b"nearest" and a["coordinate_transformation_mode"].s == b"asymmetric"
            sy, sx = x[2][2:].astype(int)
            y = x[0].repeat(sy, axis=2).repeat(sx, axis=3)
        elif node.op_type == "Concat":
            y = np.concatenate(x, axis=a["axis"].i)
        elif node.op_type in ("Add", "Mul"):
            y = x[0] + x[1] if node.op_type == "Add" else x[0] * x[1]
        elif node.op_type == "Relu":
            y = np.maximum(x[0], 0)
        elif node.op_type == "Clip":
            y = np.clip(x[0], x[1], x[2])
        elif node.op_type == "Identity":
            y = x[0]
        else:
            raise AssertionError(f"unexpected operator {node.op_type}")
        values[node.output[0]] = y
    return values[model.graph.output[0].name]


class ConvertEsrganTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_converted_graph_computes_what_the_keras_graph_computes(self):
        rgb = np.random.default_rng(1).random((5, 6, 3))  # odd, non-square size
        for output_range, scale, clip, quantize in (("byte", 1.0, False, False),
                                                    ("unit", 1 / 255.0, True, False),
                                                    ("byte", 1.0, False, True)):
            with self.subTest(output_range=output_range, quantize=quantize):
                path, weights = write_model(tempfile.mkdtemp(dir=self.dir), quantize=quantize)
                expected = keras_forward(LAYERS, weights, rgb * 255.0)
                model = convert_esrgan.convert(path, output_range)
                self.assertEqual(model.graph.input[0].name, "input")
                got = onnx_forward(model, {"input": rgb.transpose(2, 0, 1)[None]})
                want = expected.transpose(2, 0, 1)[None] * scale
                want = np.clip(want, 0, 1) if clip else want
                self.assertEqual(got.shape, (1, 3, 10, 12))
                np.testing.assert_allclose(got, want, atol=1e-4 * scale)

    def test_bad_files_end_with_a_message_and_no_output(self):
        lambda_layers = LAYERS[:-1] + [merge_layer("Lambda", "PS", ["up"])]
        cases = {
            "truncated weights": dict(truncate=8),
            "unsupported layer": dict(layers=lambda_layers, kernels={k: v for k, v in KERNELS.items() if k != "SR"}),
            "weight without layer": dict(kernels={**KERNELS, "X": (1, 1, 3, 3)}),
            "no topology": {},
        }
        for label, kwargs in cases.items():
            with self.subTest(label):
                sub = tempfile.mkdtemp(dir=self.dir)
                path, _ = write_model(sub, **kwargs)
                if label == "no topology":
                    with open(path, "w") as f:
                        f.write('{"format": "layers-model"}')
                out = os.path.join(sub, "out.onnx")
                run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "model", "convert_esrgan.py"), path, out],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertTrue(run.stderr.startswith("convert_esrgan: "), run.stderr)
                self.assertNotIn("Traceback", run.stderr)
                self.assertFalse(os.path.exists(out))

    def test_missing_model_json_is_reported(self):
        with self.assertRaisesRegex(convert_esrgan.ConversionError, "cannot read"):
            convert_esrgan.convert(os.path.join(self.dir, "absent.json"))


if __name__ == "__main__":
    unittest.main()
