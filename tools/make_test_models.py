#!/usr/bin/python3
"""Writes the tiny ONNX models the engine tests run through ONNX Runtime.

Run with /usr/bin/python3 (Debian's python3-onnx). Every model takes one float
input "input" of shape 1 x 3 x H x W (H and W free) unless noted, opset 13.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "tests", "engine", "models")


def image_input():
    return helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, "H", "W"])


def output(name="output", shape=None):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def const(name, values, dtype=np.float32):
    return numpy_helper.from_array(np.asarray(values, dtype=dtype), name)


def save(name, nodes, inputs, outputs, initializers=()):
    graph = helper.make_graph(nodes, name, inputs, outputs, list(initializers))
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="make_test_models")
    model.ir_version = 8
    onnx.checker.check_model(model)
    path = os.path.join(OUT_DIR, name + ".onnx")
    onnx.save(model, path)
    print("wrote", os.path.relpath(path))


def x4_nodes(out="output"):
    return [helper.make_node("Resize", ["input", "", "scales"], [out], mode="nearest",
                             coordinate_transformation_mode="asymmetric",
                             nearest_mode="floor")]


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    scales = const("scales", [1, 1, 4, 4])

    # Four times larger, each pixel repeated 4 x 4; values stay in [0, 1].
    save("x4_nearest", x4_nodes(), [image_input()], [output(shape=[1, 3, "H4", "W4"])], [scales])

    save("same_size", [helper.make_node("Identity", ["input"], ["output"])],
         [image_input()], [output(shape=[1, 3, "H", "W"])])

    # Grey: the mean of the three channels, 1 x 1 x H x W.
    save("one_channel",
         [helper.make_node("ReduceMean", ["input"], ["output"], axes=[1], keepdims=1)],
         [image_input()], [output(shape=[1, 1, "H", "W"])])

    # 1 x 1 x 3 x 4H x 4W.
    save("five_d",
         x4_nodes("up") + [helper.make_node("Unsqueeze", ["up", "axes"], ["output"])],
         [image_input()], [output(shape=[1, 1, 3, "H4", "W4"])],
         [scales, const("axes", [0], np.int64)])

    # H x W: channel and batch averaged away.
    save("two_d",
         [helper.make_node("ReduceMean", ["input"], ["output"], axes=[0, 1], keepdims=0)],
         [image_input()], [output(shape=["H", "W"])])

    # Four times larger in 0..255.
    save("range_255",
         x4_nodes("up") + [helper.make_node("Mul", ["up", "k255"], ["output"])],
         [image_input()], [output(shape=[1, 3, "H4", "W4"])], [scales, const("k255", 255.0)])

    # Red and green only: 1 x 2 x H x W.
    save("two_channels",
         [helper.make_node("Slice", ["input", "starts", "ends", "axes"], ["output"])],
         [image_input()], [output(shape=[1, 2, "H", "W"])],
         [const("starts", [0], np.int64), const("ends", [2], np.int64),
          const("axes", [1], np.int64)])

    # Every sample NaN, same size as the input.
    save("nan_output", [helper.make_node("Mul", ["input", "nan"], ["output"])],
         [image_input()], [output(shape=[1, 3, "H", "W"])], [const("nan", np.nan)])

    # No input at all: a constant 1 x 3 x 4 x 4 of 0.5.
    save("no_input",
         [helper.make_node("Constant", [], ["output"],
                           value=const("value", np.full((1, 3, 4, 4), 0.5)))],
         [], [output(shape=[1, 3, 4, 4])])

    # A long chain of identity matrix products over the last axis: the output equals the
    # input, and a 1 x 3 x 256 x 256 run takes seconds, long enough to be terminated.
    chain = 1500
    nodes = [helper.make_node("ConstantOfShape", ["eye_shape"], ["zeros"],
                              value=const("v", [0.0])),
             helper.make_node("EyeLike", ["zeros"], ["eye"])]
    previous = "input"
    for i in range(chain):
        name = "output" if i == chain - 1 else "m%d" % i
        nodes.append(helper.make_node("MatMul", [previous, "eye"], [name]))
        previous = name
    save("slow", nodes, [helper.make_tensor_value_info("input", TensorProto.FLOAT,
                                                       [1, 3, "H", 256])],
         [output(shape=[1, 3, "H", 256])], [const("eye_shape", [256, 256], np.int64)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
