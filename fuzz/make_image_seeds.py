"""Writes small images in the formats people open (PNG 8/16-bit, grey, palette, JPEG RGB, grey
and CMYK, progressive JPEG, WebP lossy and lossless, GIF, BMP, TIFF) into the given folder, as
seeds for the image-file fuzzer."""
import sys
from pathlib import Path

from PIL import Image

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
rgb = Image.new("RGB", (23, 17))
rgb.putdata([((x * 11) % 256, (y * 15) % 256, (x * y) % 256) for y in range(17) for x in range(23)])
rgba = rgb.copy()
rgba.putalpha(128)
rgb.save(out / "rgb.png")
rgba.save(out / "rgba.png")
rgb.convert("L").save(out / "grey.png")
rgb.convert("L").convert("I").save(out / "grey32.tif")
rgb.convert("L").convert("I").point(lambda v: v * 257).convert("I;16").save(out / "grey16.png")
rgb.convert("P").save(out / "palette.png")
rgb.save(out / "rgb.jpg", quality=90)
rgb.save(out / "progressive.jpg", quality=80, progressive=True)
rgb.convert("L").save(out / "grey.jpg")
rgb.convert("CMYK").save(out / "cmyk.jpg")
rgb.save(out / "lossy.webp", quality=80)
rgba.save(out / "lossless.webp", lossless=True)
rgb.save(out / "rgb.gif")
rgb.save(out / "rgb.bmp")
rgba.save(out / "rgba.bmp")
rgb.convert("P").save(out / "palette.bmp")
rgb.convert("1").save(out / "bilevel.bmp")
rgb.save(out / "rgb.tif")
