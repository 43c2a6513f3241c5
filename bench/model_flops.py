#!/usr/bin/python3
"""Floating-point operations of one model run, counted from the ONNX graph.

    /usr/bin/python3 bench/model_flops.py MODEL.onnx [--size 256]

Fixes the input to 1 x 3 x SIZE x SIZE, infers every tensor's shape and counts the
convolutions' multiply-adds (output elements x input channels per group x kernel area), twice
for the floating-point operations. Prints one JSON object.
"""
import argparse
import json
import sys

import onnx
from onnx import shape_inference


def dims(value_info):
    return [d.dim_value for d in value_info.type.tensor_type.shape.dim]


ELEMENTWISE = {"Relu", "PRelu", "LeakyRelu", "Sigmoid", "Tanh", "Clip", "Add", "Sub", "Mul", "Div", "Max",
               "Min", "Sum", "Identity", "Slice"}


def conv_output(node, x, weight):
    attrs = {a.name: onnx.helper.get_attribute_value(a) for a in node.attribute}
    kernel = weight[2:]
    strides = attrs.get("strides", [1, 1])
    dilations = attrs.get("dilations", [1, 1])
    pads = attrs.get("pads", [0, 0, 0, 0])
    if attrs.get("auto_pad", b"NOTSET") not in (b"NOTSET", "NOTSET"):
        raise SystemExit("auto_pad is not counted")
    spatial = [(x[2 + i] + pads[i] + pads[i + 2] - dilations[i] * (kernel[i] - 1) - 1) // strides[i] + 1
               for i in range(2)]
    return [x[0], weight[0], *spatial]


def known_shapes(model, size):
    """Shapes from ONNX inference, completed where it stops (a Slice to a size read at run time
    gives the shape of what it is added to)."""
    graph = model.graph
    for tensor in graph.input:
        shape = tensor.type.tensor_type.shape.dim
        if len(shape) == 4:
            for d, v in zip(shape, (1, 3, size, size)):
                d.ClearField("dim_param")
                d.dim_value = v
    inferred = shape_inference.infer_shapes(model, data_prop=True)
    shapes = {}
    for v in list(inferred.graph.value_info) + list(inferred.graph.output) + list(inferred.graph.input):
        d = dims(v)
        if d and all(d):
            shapes[v.name] = d
    for init in graph.initializer:
        shapes[init.name] = list(init.dims)
    for node in graph.node:
        out = node.output[0]
        if out in shapes:
            continue
        ins = [shapes.get(i) for i in node.input if i]
        if node.op_type == "Conv" and ins[0] and ins[1]:
            shapes[out] = conv_output(node, ins[0], ins[1])
        elif node.op_type == "DepthToSpace" and ins[0]:
            b = next(onnx.helper.get_attribute_value(a) for a in node.attribute if a.name == "blocksize")
            n, c, h, w = ins[0]
            shapes[out] = [n, c // (b * b), h * b, w * b]
        elif node.op_type in ELEMENTWISE:
            full = [s for s in ins if s and len(s) == 4]
            if full:
                shapes[out] = [max(d) for d in zip(*full)]
    return shapes


def conv_macs(model, size):
    shapes = known_shapes(model, size)
    total = 0
    convs = []
    for node in model.graph.node:
        if node.op_type != "Conv":
            continue
        out, weight = shapes.get(node.output[0]), shapes.get(node.input[1])
        if not out or not weight:
            raise SystemExit(f"shape of {node.name or node.output[0]} unknown")
        macs = 1
        for d in out:
            macs *= d
        macs *= weight[1] * weight[2] * weight[3]  # input channels per group x kernel area
        convs.append({"conv": node.name or node.output[0], "output": out, "weight": weight, "macs": macs})
        total += macs
    return total, convs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("model")
    ap.add_argument("--size", type=int, default=256)
    a = ap.parse_args()
    total, convs = conv_macs(onnx.load(a.model), a.size)
    json.dump({"model": a.model, "size": a.size, "conv_macs": total, "flops": 2 * total, "convs": convs},
              sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
