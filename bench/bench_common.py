"""Timing and comparison helpers shared by the Pillow sides of the benchmarks."""
import time

import numpy as np


def best_ms(fn, repeats):
    """Best wall-clock and best process CPU time in milliseconds, and the last result."""
    wall = cpu = float("inf")
    out = None
    for _ in range(repeats):
        t, c = time.perf_counter(), time.process_time()
        out = fn()
        wall = min(wall, (time.perf_counter() - t) * 1000.0)
        cpu = min(cpu, (time.process_time() - c) * 1000.0)
    return (wall, cpu), out


def max_diff(a_path, b_path):
    a = np.fromfile(a_path, dtype=np.uint8).astype(np.int16)
    b = np.fromfile(b_path, dtype=np.uint8).astype(np.int16)
    if a.shape != b.shape:
        return f"size {a.size} vs {b.size}"
    d = np.abs(a - b)
    return f"{int(d.max())} ({int(np.count_nonzero(d))} samples differ)"
