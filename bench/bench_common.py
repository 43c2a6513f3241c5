"""Timing and comparison helpers shared by the Pillow sides of the benchmarks."""
import json
import subprocess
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


def run_cpp_benchmarks(binary, env, extra_args=()):
    """Runs a Google Benchmark program; name -> (wall ms, CPU ms)."""
    result = subprocess.run([binary, "--benchmark_format=json", *extra_args], env=env, check=True,
                            capture_output=True, text=True)
    times = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        factor = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        times[b["name"]] = (b["real_time"] * factor, b["cpu_time"] * factor)
    return times


def cpp_time(times, name, threads):
    """The (wall, CPU) of benchmark `name` run with `threads` threads."""
    prefix = f"{name}/{threads}"
    for key, value in times.items():
        if key == prefix or key.startswith(prefix + "/"):
            return value
    raise KeyError(name)
