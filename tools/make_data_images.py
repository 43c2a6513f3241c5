#!/usr/bin/python3
"""Draws the flag images, the header logo and the program icon into data/.

Run with Debian's interpreter (it has Pillow):  /usr/bin/python3 tools/make_data_images.py
Everything is drawn large and reduced with a Lanczos filter, which gives clean edges.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")

# Flags are shown at 42 x 28; twice that keeps them crisp on high-density screens.
FLAG_SIZE = (84, 56)
LOGO_SIZE = (195, 57)
ICON_SIZES = (16, 32, 48, 256)
SUPERSAMPLE = 8

GREEN = (29, 155, 103)
BLUE = (43, 108, 222)
VIOLET = (108, 92, 231)
LIGHT = (244, 247, 251)
MUTED = (170, 179, 194)

FONT_CANDIDATES = (
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/lato/Lato-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
)


def reduce(image, size):
    return image.resize(size, Image.LANCZOS)


def canvas(size, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (size[0] * SUPERSAMPLE, size[1] * SUPERSAMPLE), colour)


# --- flags -------------------------------------------------------------------------------------


def horizontal_bands(colours, weights):
    image = canvas(FLAG_SIZE)
    draw = ImageDraw.Draw(image)
    width, height = image.size
    total = sum(weights)
    top = 0.0
    for colour, weight in zip(colours, weights):
        bottom = top + height * weight / total
        draw.rectangle([0, round(top), width, round(bottom)], fill=colour)
        top = bottom
    return image


def vertical_bands(colours):
    image = canvas(FLAG_SIZE)
    draw = ImageDraw.Draw(image)
    width, height = image.size
    for index, colour in enumerate(colours):
        left = width * index / len(colours)
        right = width * (index + 1) / len(colours)
        draw.rectangle([round(left), 0, round(right), height], fill=colour)
    return image


def diagonal_band(draw, width, height, thickness, colour, rising):
    """A band of the given thickness along one diagonal of the flag."""
    angle = math.atan2(height, width)
    dx = thickness / 2 * math.sin(angle)
    dy = thickness / 2 * math.cos(angle)
    if rising:
        a, b = (0, height), (width, 0)
        dy = -dy
        dx, dy = -dx, -dy
    else:
        a, b = (0, 0), (width, height)
    draw.polygon(
        [(a[0] - dx, a[1] + dy), (a[0] + dx, a[1] - dy), (b[0] + dx, b[1] - dy), (b[0] - dx, b[1] + dy)],
        fill=colour,
    )


def union_flag():
    """A simplified Union flag: saltires without the counterchange, then the crosses."""
    blue, red, white = (1, 33, 105), (200, 16, 46), (255, 255, 255)
    image = canvas(FLAG_SIZE, blue)
    draw = ImageDraw.Draw(image)
    width, height = image.size
    unit = height / 30.0
    for rising in (False, True):
        diagonal_band(draw, width, height, 6 * unit, white, rising)
    for rising in (False, True):
        diagonal_band(draw, width, height, 2 * unit, red, rising)
    cx, cy = width / 2, height / 2
    draw.rectangle([0, cy - 5 * unit, width, cy + 5 * unit], fill=white)
    draw.rectangle([cx - 5 * unit, 0, cx + 5 * unit, height], fill=white)
    draw.rectangle([0, cy - 3 * unit, width, cy + 3 * unit], fill=red)
    draw.rectangle([cx - 3 * unit, 0, cx + 3 * unit, height], fill=red)
    return image


def flags():
    return {
        "flag_de.png": horizontal_bands([(0, 0, 0), (221, 0, 0), (255, 206, 0)], [1, 1, 1]),
        "flag_en.png": union_flag(),
        "flag_es.png": horizontal_bands([(170, 21, 27), (241, 191, 0), (170, 21, 27)], [1, 2, 1]),
        "flag_fr.png": vertical_bands([(0, 85, 164), (255, 255, 255), (239, 65, 53)]),
        "flag_it.png": vertical_bands([(0, 146, 70), (255, 255, 255), (206, 43, 55)]),
    }


# --- the mark: a rounded tile with a sparkle, shared by logo and icon -------------------------


def gradient_tile(edge, radius_ratio=0.22):
    """Rounded square with a diagonal green-to-violet gradient, edge pixels wide."""
    tile = Image.new("RGBA", (edge, edge))
    pixels = tile.load()
    for y in range(edge):
        for x in range(edge):
            t = (x + y) / (2.0 * (edge - 1))
            if t < 0.5:
                a, b, u = GREEN, BLUE, t / 0.5
            else:
                a, b, u = BLUE, VIOLET, (t - 0.5) / 0.5
            pixels[x, y] = tuple(round(a[i] + (b[i] - a[i]) * u) for i in range(3)) + (255,)
    mask = Image.new("L", (edge, edge), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, edge - 1, edge - 1], radius=edge * radius_ratio, fill=255)
    tile.putalpha(mask)
    return tile


def sparkle(draw, cx, cy, radius, waist, colour):
    """A four-pointed star: the sign of a crisp highlight."""
    points = []
    for k in range(8):
        angle = math.pi / 4 * k - math.pi / 2
        r = radius if k % 2 == 0 else radius * waist
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    draw.polygon(points, fill=colour)


def mark(edge, detailed=True):
    tile = gradient_tile(edge)
    # Drawn on a layer of its own: drawing straight onto the tile would replace its pixels
    # with the translucent colour instead of blending.
    overlay = Image.new("RGBA", tile.size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(overlay)
    # A lens ring around the main sparkle; dropped at tiny sizes where it would blur.
    if detailed:
        ring = edge * 0.36
        c = edge * 0.5
        draw.ellipse([c - ring, c - ring, c + ring, c + ring], outline=(255, 255, 255, 110), width=max(1, round(edge * 0.045)))
    sparkle(draw, edge * 0.5, edge * 0.5, edge * (0.30 if detailed else 0.36), 0.22, (255, 255, 255, 255))
    if detailed:
        sparkle(draw, edge * 0.74, edge * 0.27, edge * 0.09, 0.3, (255, 255, 255, 235))
    mask = tile.getchannel("A")
    tile.alpha_composite(overlay)
    tile.putalpha(mask)
    return tile


# --- logo and icon -----------------------------------------------------------------------------


def load_font(pixels):
    for path in FONT_CANDIDATES:
        if os.path.exists(path):
            return ImageFont.truetype(path, pixels)
    sys.exit("no bold TrueType font found (install fonts-dejavu-core)")


def logo():
    image = canvas(LOGO_SIZE)
    width, height = image.size
    edge = round(height * 0.78)
    top = (height - edge) // 2
    image.alpha_composite(mark(edge), (round(SUPERSAMPLE * 2), top))

    draw = ImageDraw.Draw(image)
    text_left = round(SUPERSAMPLE * 2) + edge + round(SUPERSAMPLE * 9)
    name_font = load_font(round(height * 0.40))
    tag_font = load_font(round(height * 0.17))
    name = "VELQUORA"
    tag = "PHOTO SHARPENER"
    name_box = draw.textbbox((0, 0), name, font=name_font)
    tag_box = draw.textbbox((0, 0), tag, font=tag_font)
    gap = round(height * 0.07)
    block = (name_box[3] - name_box[1]) + gap + (tag_box[3] - tag_box[1])
    y = (height - block) // 2
    draw.text((text_left, y - name_box[1]), name, font=name_font, fill=LIGHT)
    y += (name_box[3] - name_box[1]) + gap
    # Letter-spaced tag line under the name.
    x = text_left
    for letter in tag:
        draw.text((x, y - tag_box[1]), letter, font=tag_font, fill=MUTED)
        x += draw.textlength(letter, font=tag_font) + round(height * 0.02)
    return reduce(image, LOGO_SIZE)


def icon_images():
    images = []
    for size in ICON_SIZES:
        big = mark(size * SUPERSAMPLE, detailed=size >= 32)
        images.append(reduce(big, (size, size)))
    return images


def main():
    os.makedirs(DATA, exist_ok=True)
    for name, image in flags().items():
        reduce(image, FLAG_SIZE).save(os.path.join(DATA, name), optimize=True)
    logo().save(os.path.join(DATA, "l.png"), optimize=True)
    images = icon_images()
    largest = images[-1]
    largest.save(
        os.path.join(DATA, "_KRV_icon.ico"),
        format="ICO",
        sizes=[(s, s) for s in ICON_SIZES],
        append_images=images[:-1],
    )
    print("wrote flags, l.png and _KRV_icon.ico to", DATA)


if __name__ == "__main__":
    main()
