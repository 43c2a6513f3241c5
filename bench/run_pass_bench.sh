#!/usr/bin/env bash
# Pass and image-file benchmarks in one command:
#   bench/run_pass_bench.sh [BUILD_DIR] [--model PATH] [--skip-pass]
# Builds pass_bench and io_bench, then runs bench/pass_io_bench.py (Pillow side by side).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
nice cmake --build "$build" -j2 --target pass_bench io_bench fma_peak_bench sharpener-cli data_files >/dev/null
exec /usr/bin/python3 "$root/bench/pass_io_bench.py" "$build" "$@"
