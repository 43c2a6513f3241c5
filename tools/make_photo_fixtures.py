#!/usr/bin/python3
"""Writes the photo fixtures of the engine tests into tests/engine/fixtures:

adobe_rgb.icc            an ICC v2 matrix/TRC profile with the Adobe RGB (1998) primaries
adobe_rgb_photo.png      a saturated 48 x 32 picture in that colour space, profile embedded
adobe_rgb_photo_srgb.png the same picture converted to sRGB by LittleCMS through Pillow's ImageCms
                         (relative colorimetric), the reference a colour-managed viewer shows
srgb.icc                 LittleCMS' sRGB profile, as many cameras embed one
blocks_palette_alpha.png the 3 x 2 colour blocks as a palette PNG: block 2 half, block 3 fully
                         transparent
blocks_two_frames.gif    the blocks with block 3 transparent, then a black second frame
blocks.bmp               the blocks as a 24-bit BMP

Run with Debian's Python: /usr/bin/python3 tools/make_colour_fixtures.py
"""
import io
import pathlib
import struct

from PIL import Image, ImageCms

OUT = pathlib.Path(__file__).resolve().parent.parent / "tests" / "engine" / "fixtures"


def s15(v):
    return struct.pack(">i", round(v * 65536))


def xyz(x, y, z):
    return b"XYZ " + bytes(4) + s15(x) + s15(y) + s15(z)


def desc(text):
    ascii_text = text.encode("ascii") + b"\0"
    return (b"desc" + bytes(4) + struct.pack(">I", len(ascii_text)) + ascii_text
            + struct.pack(">II", 0, 0) + struct.pack(">HB", 0, 0) + bytes(67))


def pad(data):
    return data + bytes(-len(data) % 4)


def adobe_rgb_profile():
    gamma = b"curv" + bytes(4) + struct.pack(">IH", 1, 563) + bytes(2)  # 563 / 256 = 2.19921875
    tags = [
        (b"desc", desc("Adobe RGB (1998) primaries, test profile")),
        (b"cprt", b"text" + bytes(4) + b"No copyright, test data\0"),
        (b"wtpt", xyz(0.9642, 1.0, 0.82491)),
        # Primaries adapted to D50, as ICC profiles state them.
        (b"rXYZ", xyz(0.60974, 0.31111, 0.01947)),
        (b"gXYZ", xyz(0.20528, 0.62567, 0.06087)),
        (b"bXYZ", xyz(0.14919, 0.06322, 0.74457)),
        (b"rTRC", gamma), (b"gTRC", gamma), (b"bTRC", gamma),
    ]
    offset = 128 + 4 + 12 * len(tags)
    table, data = b"", b""
    for signature, body in tags:
        table += signature + struct.pack(">II", offset + len(data), len(body))
        data += pad(body)
    body = struct.pack(">I", len(tags)) + table + data
    header = (struct.pack(">I", 128 + len(body)) + bytes(4) + struct.pack(">I", 0x02100000)
              + b"mntrRGB XYZ " + struct.pack(">6H", 2024, 1, 1, 0, 0, 0) + b"acsp"
              + bytes(4) + bytes(4) + bytes(8) + bytes(8) + struct.pack(">I", 0)
              + s15(0.9642) + s15(1.0) + s15(0.82491) + bytes(4) + bytes(16) + bytes(28))
    assert len(header) == 128
    return header + body


def picture():
    image = Image.new("RGB", (48, 32))
    for y in range(32):
        for x in range(48):
            # Saturated ramps, where Adobe RGB and sRGB differ most, and a grey row band.
            if y < 8:
                image.putpixel((x, y), (x * 5 + 10, 20, 250 - x * 5))
            elif y < 16:
                image.putpixel((x, y), (30, x * 5 + 10, 40))
            elif y < 24:
                image.putpixel((x, y), (240, 200 - x * 4, x * 3))
            else:
                image.putpixel((x, y), (x * 5, x * 5, x * 5))
    return image


BLOCK_COLOURS = [(220, 30, 40), (40, 200, 60), (30, 60, 210),
                 (240, 220, 40), (200, 50, 200), (40, 210, 220)]


def block_indices():
    """Palette index per pixel of the 24 x 16 block picture (tests/engine/PhotoFixtures.cpp)."""
    image = Image.new("P", (24, 16))
    for y in range(16):
        for x in range(24):
            image.putpixel((x, y), (y // 8) * 3 + x // 8)
    return image


def write_block_files():
    palette = [v for colour in BLOCK_COLOURS for v in colour]
    indices = block_indices()
    indices.putpalette(palette)
    indices.save(OUT / "blocks_palette_alpha.png", transparency=bytes([255, 128, 0, 255, 255, 255]))
    indices.convert("RGB").save(OUT / "blocks.bmp")
    black = Image.new("P", (24, 16), 0)
    black.putpalette([0, 0, 0] + palette[3:])
    indices.save(OUT / "blocks_two_frames.gif", save_all=True, append_images=[black], transparency=2,
                 disposal=1)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    profile_bytes = adobe_rgb_profile()
    (OUT / "adobe_rgb.icc").write_bytes(profile_bytes)
    profile = ImageCms.ImageCmsProfile(io.BytesIO(profile_bytes))
    image = picture()
    image.save(OUT / "adobe_rgb_photo.png", icc_profile=profile_bytes)
    srgb = ImageCms.profileToProfile(image, profile, ImageCms.createProfile("sRGB"),
                                     renderingIntent=ImageCms.Intent.RELATIVE_COLORIMETRIC,
                                     outputMode="RGB")
    srgb.save(OUT / "adobe_rgb_photo_srgb.png")
    (OUT / "srgb.icc").write_bytes(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
    write_block_files()


if __name__ == "__main__":
    main()
