#!/usr/bin/python3
"""Convert a TF.js layers model (Keras functional graph, NHWC) into an ONNX model (NCHW).

Built for the x4 RDN weights of @upscalerjs/esrgan-medium, but the layer graph is read
from model.json, so other graphs made of the supported layers convert as well.

The ONNX model takes "input", 1 x 3 x H x W RGB in [0, 1], and returns "output",
1 x 3 x 4H x 4W. The network itself works on 0..255, so the input is scaled up inside.
By default the result is scaled back to [0, 1] and clipped: the sharpening pass only
divides by 255 when a tile's maximum exceeds 1.5, so a near-black tile in 0..255 would
otherwise be read as a [0, 1] tile and come out grey or white.

Usage: convert_esrgan.py MODEL_JSON OUTPUT_ONNX [--output-range unit|byte]
"""

import argparse
import json
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13

# Dtypes a TF.js weights manifest may hold, with their numpy counterparts.
_DTYPES = {"float32": np.float32, "int32": np.int32}
_QUANT_DTYPES = {"uint8": np.uint8, "uint16": np.uint16, "float16": np.float16}


class ConversionError(Exception):
    pass


def load_weights(model_json_path, manifest):
    """Returns {weight name: numpy array} read from the shard files of every group."""
    base = os.path.dirname(os.path.abspath(model_json_path))
    weights = {}
    for group in manifest:
        blob = b"".join(_read_file(os.path.join(base, p)) for p in group["paths"])
        offset = 0
        for spec in group["weights"]:
            shape = [int(d) for d in spec["shape"]]
            count = int(np.prod(shape)) if shape else 1
            quant = spec.get("quantization")
            stored = quant["dtype"] if quant else spec["dtype"]
            dtype = (_QUANT_DTYPES if quant else _DTYPES).get(stored)
            if dtype is None:
                raise ConversionError(f"unsupported dtype {stored} in {spec['name']}")
            size = count * np.dtype(dtype).itemsize
            if offset + size > len(blob):
                raise ConversionError(f"weight file too short for {spec['name']}")
            values = np.frombuffer(blob, dtype, count, offset).astype(np.float32)
            if quant and dtype != np.float16:
                values = values * np.float32(quant["scale"]) + np.float32(quant["min"])
            weights[spec["name"]] = values.reshape(shape)
            offset += size
        if offset != len(blob):
            raise ConversionError(f"weight group holds {len(blob)} bytes, manifest describes {offset}")
    return weights


def _read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise ConversionError(f"cannot read weight shard {path}: {e.strerror}") from e


def _layer_weight(weights, layer_name, kind):
    key = f"{layer_name}/{kind}"
    if key in weights:
        return weights[key]
    # Some converters prefix a scope ("model/F_0/kernel").
    hits = [n for n in weights if n.endswith("/" + key)]
    if len(hits) == 1:
        return weights[hits[0]]
    raise ConversionError(f"no weight {key} in the weights manifest")


def _inbound_names(layer):
    nodes = layer.get("inbound_nodes") or []
    if not nodes:
        return []
    if len(nodes) != 1:
        raise ConversionError(f"layer {layer['name']} is shared; shared layers are not supported")
    names = []
    for entry in nodes[0]:
        if entry[1] != 0 or entry[2] != 0:
            raise ConversionError(f"layer {layer['name']} uses a non-first output of {entry[0]}")
        names.append(entry[0])
    return names


class GraphBuilder:
    def __init__(self, weights):
        self.weights = weights
        self.nodes = []
        self.initializers = []
        self.used_weights = set()

    def const(self, name, array):
        self.initializers.append(numpy_helper.from_array(np.asarray(array), name))
        return name

    def node(self, op, inputs, output, **attrs):
        self.nodes.append(helper.make_node(op, inputs, [output], name=output, **attrs))
        return output

    def activation(self, kind, x, name):
        ops = {"relu": "Relu", "sigmoid": "Sigmoid", "tanh": "Tanh"}
        if kind == "linear":
            return x
        if kind not in ops:
            raise ConversionError(f"unsupported activation {kind!r} in {name}")
        return self.node(ops[kind], [x], name + "_" + kind)

    def conv2d(self, layer, x):
        cfg = layer["config"]
        name = layer["name"]
        if cfg.get("data_format", "channels_last") != "channels_last":
            raise ConversionError(f"{name}: only channels_last Conv2D is supported")
        if cfg.get("groups", 1) != 1:
            raise ConversionError(f"{name}: grouped convolution is not supported")
        kh, kw = cfg["kernel_size"]
        sh, sw = cfg.get("strides", [1, 1])
        dh, dw = cfg.get("dilation_rate", [1, 1])
        kernel = _layer_weight(self.weights, name, "kernel")  # H, W, in, out
        if kernel.shape[:2] != (kh, kw) or kernel.shape[3] != cfg["filters"]:
            raise ConversionError(f"{name}: kernel shape {kernel.shape} does not match the layer")
        self.used_weights.add(name)
        w = self.const(name + "_W", np.ascontiguousarray(kernel.transpose(3, 2, 0, 1)))
        inputs = [x, w]
        if cfg.get("use_bias", True):
            inputs.append(self.const(name + "_B", _layer_weight(self.weights, name, "bias")))
        attrs = dict(kernel_shape=[kh, kw], strides=[sh, sw], dilations=[dh, dw])
        padding = cfg.get("padding", "valid")
        if padding == "same" and (sh, sw) == (1, 1):
            # Explicit pads keep H and W free; TF puts the odd pixel at the end.
            th, tw = dh * (kh - 1), dw * (kw - 1)
            attrs["pads"] = [th // 2, tw // 2, th - th // 2, tw - tw // 2]
        elif padding == "same":
            attrs["auto_pad"] = "SAME_UPPER"
        elif padding != "valid":
            raise ConversionError(f"{name}: unsupported padding {padding!r}")
        y = self.node("Conv", inputs, name, **attrs)
        return self.activation(cfg.get("activation", "linear"), y, name)

    def upsampling2d(self, layer, x):
        cfg = layer["config"]
        name = layer["name"]
        if cfg.get("data_format", "channels_last") != "channels_last":
            raise ConversionError(f"{name}: only channels_last UpSampling2D is supported")
        interpolation = cfg.get("interpolation", "nearest")
        sy, sx = cfg.get("size", [2, 2])
        scales = self.const(name + "_scales", np.array([1, 1, sy, sx], np.float32))
        if interpolation == "nearest":
            # Integer scales with floor of the asymmetric source position repeat each pixel.
            attrs = dict(mode="nearest", coordinate_transformation_mode="asymmetric", nearest_mode="floor")
        elif interpolation == "bilinear":
            attrs = dict(mode="linear", coordinate_transformation_mode="half_pixel")
        else:
            raise ConversionError(f"{name}: unsupported interpolation {interpolation!r}")
        return self.node("Resize", [x, "", scales], name, **attrs)


def _channel_axis(axis, name):
    if axis in (-1, 3):
        return 1
    raise ConversionError(f"{name}: only the channel axis can be concatenated, not axis {axis}")


def convert(model_json_path, output_range="unit"):
    try:
        with open(model_json_path, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        raise ConversionError(f"cannot read {model_json_path}: {e}") from e
    if doc.get("format") != "layers-model":
        raise ConversionError(f"{model_json_path} is not a TF.js layers model")
    config = doc["modelTopology"]["model_config"]
    if config["class_name"] not in ("Functional", "Model"):
        raise ConversionError(f"unsupported model class {config['class_name']}")
    graph_cfg = config["config"]
    if len(graph_cfg["input_layers"]) != 1 or len(graph_cfg["output_layers"]) != 1:
        raise ConversionError("only models with one input and one output are supported")

    weights = load_weights(model_json_path, doc["weightsManifest"])
    g = GraphBuilder(weights)
    values = {}  # Keras layer name -> ONNX value name

    input_layer = graph_cfg["input_layers"][0][0]
    scaled = g.node("Mul", ["input", g.const("input_scale", np.array(255.0, np.float32))], "input_255")

    for layer in graph_cfg["layers"]:
        kind = layer["class_name"]
        name = layer["name"]
        try:
            inputs = [values[n] for n in _inbound_names(layer)]
        except KeyError as e:
            raise ConversionError(f"layer {name} comes before its input {e.args[0]}") from None
        if kind == "InputLayer":
            if name != input_layer:
                raise ConversionError(f"unexpected second input layer {name}")
            shape = layer["config"].get("batch_input_shape")
            if shape and shape[-1] not in (None, 3):
                raise ConversionError(f"input layer takes {shape[-1]} channels, not 3")
            values[name] = scaled
        elif kind == "Conv2D":
            values[name] = g.conv2d(layer, inputs[0])
        elif kind == "Activation":
            values[name] = g.activation(layer["config"]["activation"], inputs[0], name)
        elif kind == "ReLU" and not layer["config"].get("max_value") and not layer["config"].get("negative_slope"):
            values[name] = g.node("Relu", inputs, name)
        elif kind == "Concatenate":
            values[name] = g.node("Concat", inputs, name, axis=_channel_axis(layer["config"].get("axis", -1), name))
        elif kind == "Add":
            out = inputs[0]
            for i, other in enumerate(inputs[1:]):
                out = g.node("Add", [out, other], name if i == len(inputs) - 2 else f"{name}_{i}")
            values[name] = out
        elif kind == "UpSampling2D":
            values[name] = g.upsampling2d(layer, inputs[0])
        else:
            raise ConversionError(f"unsupported layer {kind} ({name})")

    result = values[graph_cfg["output_layers"][0][0]]
    if output_range == "unit":
        unit = g.node("Mul", [result, g.const("output_scale", np.array(1.0 / 255.0, np.float32))], "output_unit")
        g.node("Clip", [unit, g.const("clip_min", np.array(0.0, np.float32)),
                        g.const("clip_max", np.array(1.0, np.float32))], "output")
    elif output_range == "byte":
        g.node("Identity", [result], "output")
    else:
        raise ConversionError(f"unknown output range {output_range!r}")

    unused = {n for n in weights if n.split("/")[-2] not in g.used_weights}
    if unused:
        raise ConversionError(f"weights without a layer: {sorted(unused)[:5]}")

    graph = helper.make_graph(
        g.nodes, "esrgan_x4",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, "height", "width"])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 3, None, None])],
        g.initializers)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="convert_esrgan")
    # Opset 13 needs no more than IR 8; newer onnx packages would stamp a version older runtimes refuse.
    model.ir_version = min(model.ir_version, 8)
    model.doc_string = ("RGB in [0, 1], NCHW; output four times larger, "
                        + ("[0, 1]" if output_range == "unit" else "0..255"))
    onnx.checker.check_model(model, full_check=True)
    return model


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("model_json")
    parser.add_argument("output")
    parser.add_argument("--output-range", choices=("unit", "byte"), default="unit",
                        help="unit: [0, 1] clipped (default); byte: raw 0..255 of the network")
    args = parser.parse_args(argv)
    try:
        model = convert(args.model_json, args.output_range)
    except ConversionError as e:
        print(f"convert_esrgan: {e}", file=sys.stderr)
        return 1
    except (KeyError, IndexError, TypeError, ValueError) as e:
        print(f"convert_esrgan: malformed {args.model_json}: {type(e).__name__} {e}", file=sys.stderr)
        return 1
    tmp = args.output + ".part"
    onnx.save(model, tmp)
    os.replace(tmp, args.output)  # never leave a half-written model behind
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
