#!/usr/bin/env bash
# A batch into a crowded folder against the same batch into an empty one, side by side:
#   bench/batch_folder_bench.sh [BUILD_DIR] [PHOTOS] [FILLER_FILES]
# PHOTOS small photos (32 x 24, default 1000) are sharpened with the tiny test model, once into
# an empty folder and once into a folder already holding FILLER_FILES other files (default
# 100000); a save must not cost more because the folder is full. Everything lives in a temporary
# folder of its own, removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
photos=${2:-1000}
fillers=${3:-100000}
cli=$build/sharpener-cli
model=$root/tests/engine/models/x4_nearest.onnx
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/photos" "$work/empty" "$work/full"
/usr/bin/python3 - "$work" "$photos" "$fillers" <<'PY'
import random, sys
from PIL import Image
work, photos, fillers = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(1)
for i in range(photos):
    image = Image.new("RGB", (32, 24))
    image.putdata([tuple(random.randrange(256) for _ in range(3)) for _ in range(32 * 24)])
    image.save(f"{work}/photos/p{i:05d}.png")
for i in range(fillers):
    open(f"{work}/full/other{i:06d}.dat", "wb").close()
PY

run() {  # folder -> seconds
  local start=$EPOCHREALTIME
  "$cli" --model "$model" "$work/photos" --output-dir "$1" >/dev/null 2>&1
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}
# Each side twice, alternating, so that both meet the same cache and machine load.
rm -f "$work/empty"/*; e1=$(run "$work/empty")
find "$work/full" -name 'p*.png' -delete; f1=$(run "$work/full")
rm -f "$work/empty"/*; e2=$(run "$work/empty")
find "$work/full" -name 'p*.png' -delete; f2=$(run "$work/full")
awk -v e1="$e1" -v e2="$e2" -v f1="$f1" -v f2="$f2" -v n="$photos" -v m="$fillers" 'BEGIN {
  e = e1 < e2 ? e1 : e2; f = f1 < f2 ? f1 : f2
  printf "%d photos into an empty folder: %.2f s (runs %.2f, %.2f)\n", n, e, e1, e2
  printf "%d photos into a folder of %d files: %.2f s (runs %.2f, %.2f)\n", n, m, f, f1, f2
  printf "ratio full / empty: %.2f\n", f / e
}'
