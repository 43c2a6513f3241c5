#!/usr/bin/env bash
# Packages for training and evaluating the sharpening model (not needed to build or run the
# program): PyTorch, scikit-image with SciPy, Pillow, NumPy, ONNX, pytest, and the photographs of
# data_list.txt.
set -euo pipefail
PACKAGES=(python3-torch python3-skimage python3-scipy python3-pil python3-numpy python3-onnx python3-pytest
  python3-sklearn python-matplotlib-data opencv-doc lomiri-wallpapers-16.04
  plasma-workspace-wallpapers lomiri-wallpapers-20.04 enlightenment-data lxqt-themes palapeli-data
  libjxl-testdata python-kivy-examples gcompris-qt-data)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
