"""Side-by-side crops at 200 % from the suite's images: input, each model, the sharp original.

    /usr/bin/python3 tools/train/montage.py --out runs/look.png --models OLD.onnx NEW.onnx \
        --strength 80 --patch val Kite_own "sharp, JPEG 60" 100 50 [--patch ...]

Each --patch is SET CROP KIND X Y: a 128 x 128 region at (X, Y) of that crop of suite.py's run
(run the suite on the models first), shown twice its size without smoothing, one row per patch.
"""
import argparse
import os

from PIL import Image, ImageDraw

from suite import HERE, model_key, slug

SIZE, ZOOM = 128, 2


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--models", nargs="+", required=True)
    ap.add_argument("--labels", nargs="+")
    ap.add_argument("--strength", type=int, default=80)
    ap.add_argument("--patch", nargs=5, action="append", required=True, metavar=("SET", "CROP", "KIND", "X", "Y"))
    a = ap.parse_args()
    labels = a.labels or [os.path.basename(m) for m in a.models]
    cols = ["input"] + labels + ["sharp"]
    cell = SIZE * ZOOM
    sheet = Image.new("RGB", (len(cols) * (cell + 4), len(a.patch) * (cell + 18) + 14), "white")
    draw = ImageDraw.Draw(sheet)
    for i, c in enumerate(cols):
        draw.text((i * (cell + 4) + 4, 1), c, fill="black")
    for r, (split, crop, kind, x, y) in enumerate(a.patch):
        folder = os.path.join(HERE, "runs", "suite", split)
        file = f"{crop}__{slug(kind)}.png"
        paths = [os.path.join(folder, "in", file)]
        paths += [os.path.join(folder, f"out_{model_key(m)}_{a.strength}", file) for m in a.models]
        paths.append(os.path.join(folder, "sharp", f"{crop}.png"))
        box = (int(x), int(y), int(x) + SIZE, int(y) + SIZE)
        top = 14 + r * (cell + 18)
        for i, p in enumerate(paths):
            patch = Image.open(p).convert("RGB").crop(box).resize((cell, cell), Image.NEAREST)
            sheet.paste(patch, (i * (cell + 4), top))
        draw.text((2, top + cell + 2), f"{split} {crop}, {kind}, at ({x}, {y}), strength {a.strength}", fill="black")
    sheet.save(a.out)
    print(f"wrote {a.out}")


if __name__ == "__main__":
    main()
