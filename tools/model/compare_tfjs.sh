#!/usr/bin/env bash
# Proves the converted model against the original: runs the TF.js weights with @tensorflow/tfjs
# and the converted ONNX file with ONNX Runtime on the same crop of a photo.
#   tools/model/compare_tfjs.sh PHOTO [SIZE [X Y]]      (default: 256 x 256 crop at 0, 0)
# RANGES="unit" limits the check to one output range.
# Needs npm (tfjs goes to third_party/tfjs), g++ and /usr/bin/python3 with Pillow and onnx.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
photo=${1:?usage: compare_tfjs.sh PHOTO [SIZE [X Y]]}
size=${2:-256}; x=${3:-0}; y=${4:-0}
photo=$(cd "$(dirname "$photo")" && pwd)/$(basename "$photo")
cd "$root"

esrgan=third_party/esrgan-medium
model_json=$esrgan/package/models/x4/model.json
if [ ! -f "$model_json" ]; then
  mkdir -p "$esrgan"
  (cd third_party && npm pack --silent @upscalerjs/esrgan-medium@1.0.0 >/dev/null)
  tar -xzf third_party/upscalerjs-esrgan-medium-1.0.0.tgz -C "$esrgan"
fi
tfjs=${TFJS_DIR:-third_party/tfjs}
if [ ! -d "$tfjs/node_modules/@tensorflow/tfjs" ]; then
  mkdir -p "$tfjs"
  npm install --silent --no-audit --no-fund --prefix "$tfjs" @tensorflow/tfjs@4.22.0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -I third_party/onnxruntime/include tools/model/run_onnx.cpp -ldl -o "$work/run_onnx"

for range in unit byte; do
  /usr/bin/python3 tools/model/convert_esrgan.py "$model_json" "$work/$range.onnx" --output-range $range
done
/usr/bin/python3 - "$photo" "$size" "$x" "$y" "$work/input.f32" <<'EOF'
import sys
import numpy as np
from PIL import Image
photo, size, x, y, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
crop = np.asarray(Image.open(photo).convert("RGB"), np.float32)[y:y + size, x:x + size]
if crop.shape[:2] != (size, size):
    sys.exit(f"photo too small for a {size} x {size} crop at {x}, {y}")
np.ascontiguousarray((crop / 255.0).transpose(2, 0, 1)).astype(np.float32).tofile(out)
EOF

for range in ${RANGES:-unit byte}; do
  echo "== output range $range"
  nice "$work/run_onnx" third_party/onnxruntime/lib/libonnxruntime.so "$work/$range.onnx" \
    "$work/input.f32" 3 "$size" "$size" "$work/$range.f32"
  nice node tools/model/compare_tfjs.mjs "$tfjs" "$model_json" "$work/input.f32" "$size" "$size" \
    "$work/$range.f32" "$range"
done
