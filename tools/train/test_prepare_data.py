"""Photos kept inside Edje and Qt resource files.

    /usr/bin/python3 -m pytest tools/train
"""
import io
import os
import subprocess
import struct

import numpy as np
import pytest
from PIL import Image

from prepare_data import open_photo, rcc_resource


def jpeg(w: int, h: int) -> bytes:
    buf = io.BytesIO()
    Image.fromarray(np.full((h, w, 3), 128, np.uint8)).save(buf, "JPEG")
    return buf.getvalue()


def eet(entries, magic: int = 0x1EE70F42) -> bytes:
    """An archive of (name, data) entries: header, entry table, names, data."""
    table_end = 12 + 24 * len(entries)
    names = b"".join(n.encode() + b"\0" for n, _ in entries)
    offset, name_offset, table, blobs = table_end + len(names), table_end, b"", b""
    for name, data in entries:
        table += struct.pack(">6I", offset + len(blobs), len(data), len(data), name_offset, len(name) + 1, 0)
        name_offset += len(name) + 1
        blobs += data
    return struct.pack(">III", magic, len(entries), 0) + table + names + blobs


def test_the_largest_jpeg_of_an_edje_file_is_the_photo(tmp_path):
    path = tmp_path / "Wall.edj"
    path.write_bytes(eet([("edje/images/1", jpeg(40, 30)), ("edje/file", b"\x00" * 5000),
                          ("edje/images/0", jpeg(160, 90)), ("edje/images/2", jpeg(20, 10))]))
    assert open_photo(str(path)).size == (160, 90)


@pytest.mark.parametrize("content", [eet([("edje/file", b"\x00" * 100)]),
                                     eet([("edje/images/0", jpeg(8, 8))], magic=0x12345678)])
def test_an_edje_file_without_a_photo_is_refused(tmp_path, content):
    path = tmp_path / "Drawing.edj"
    path.write_bytes(content)
    with pytest.raises(ValueError):
        open_photo(str(path))


RCC = "/usr/lib/qt6/libexec/rcc"


@pytest.mark.skipif(not os.path.exists(RCC), reason="needs Qt's rcc to make a resource file")
def test_a_photo_inside_a_qt_resource_file(tmp_path):
    """gcompris keeps its photographs in Qt resource files; the real tool makes the fixture,
    with one file stored as it is and one zlib-packed."""
    (tmp_path / "pics").mkdir()
    Image.fromarray(np.random.default_rng(1).integers(0, 255, (30, 40, 3), np.uint8)).save(tmp_path / "pics" / "owl.png")
    (tmp_path / "notes.txt").write_text("soft on purpose " * 200)
    (tmp_path / "res.qrc").write_text('<RCC><qresource prefix="/game"><file>pics/owl.png</file>'
                                      '<file>notes.txt</file></qresource></RCC>')
    subprocess.run([RCC, "--binary", "--compress-algo", "zlib", "-o", str(tmp_path / "res.rcc"),
                    str(tmp_path / "res.qrc")], check=True, cwd=tmp_path)
    rcc = str(tmp_path / "res.rcc")
    assert open_photo(rcc + ":/game/pics/owl.png").size == (40, 30)
    assert rcc_resource(rcc, "/game/notes.txt") == b"soft on purpose " * 200
    for missing in ("/game/pics/cat.png", "/game/pics"):
        with pytest.raises(ValueError):
            rcc_resource(rcc, missing)
    with pytest.raises(ValueError):
        rcc_resource(str(tmp_path / "notes.txt"), "/game/notes.txt")
