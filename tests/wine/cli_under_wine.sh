#!/usr/bin/env bash
# The Windows sharpener-cli under Wine, from the folder a user unzips: three real photos, two
# of them named in Greek and Japanese, read from a folder and named on the command line, saved
# as PNG and JPEG. With a Linux sharpener-cli given, the PNG pixels of both builds must agree
# within one level.
set -euo pipefail
wine64=${1:?usage: cli_under_wine.sh WINE64 CLI_EXE BUILD_DIR [LINUX_CLI]}
cli=$2
build=$3
linux_cli=${4:-}
photos=/usr/lib/python3/dist-packages/skimage/data
# tools/model/install_model.sh BUILD_DIR --no-install puts the shipped model there.
model=$build/model/realesr-general-x4v3.onnx

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/win" "$work/linux"
cp "$photos/astronaut.png" "$work/in/astronaut.png"
cp "$photos/coffee.png" "$work/in/コーヒー.png"
cp "$photos/chelsea.png" "$work/in/γάτα.png"

win() { printf 'Z:%s' "$1"; }
"$wine64" "$cli" --model "$(win "$model")" --strength 80 "$(win "$work/in")" --output-dir "$(win "$work/win")"
"$wine64" "$cli" --model "$(win "$model")" --strength 80 --input "$(win "$work/in/γάτα.png")" \
  --output "$(win "$work/win/φωτογραφία 写真.jpg")"
for name in astronaut.png コーヒー.png γάτα.png "φωτογραφία 写真.jpg"; do
  [ -s "$work/win/$name" ] || { echo "cli_under_wine: $name was not written" >&2; exit 1; }
done

if [ -n "$linux_cli" ]; then
  "$linux_cli" --model "$model" --strength 80 "$work/in" --output-dir "$work/linux" 2>/dev/null
  /usr/bin/python3 - "$work/win" "$work/linux" <<'PY'
import sys, pathlib
import numpy as np
from PIL import Image
win, linux = map(pathlib.Path, sys.argv[1:3])
worst = 0
for name in ["astronaut.png", "コーヒー.png", "γάτα.png"]:
    a = np.asarray(Image.open(win / name), dtype=np.int16)
    b = np.asarray(Image.open(linux / name), dtype=np.int16)
    assert a.shape == b.shape, (name, a.shape, b.shape)
    diff = int(np.abs(a - b).max())
    print(f"{name}: {a.shape[1]}x{a.shape[0]}, largest difference Windows vs Linux {diff}")
    worst = max(worst, diff)
print(f"largest difference over all photos: {worst}")
sys.exit(0 if worst <= 1 else 1)
PY
fi
