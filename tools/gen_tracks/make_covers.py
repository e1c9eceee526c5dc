#!/usr/bin/env python3
"""Writes assets/ui/covers/<track>.png: each track from its grid, shot by the
game under Xvfb at 640x400 and cropped to 640x320 (the strip at the bottom
holds the free-drive read-out).

    python3 tools/gen_tracks/make_covers.py [build/streetline]
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
TRACKS = ["LV1_01_City_Help", "LV1_City", "LV2_Coast", "LV3_Canyon", "LV1_Harbour", "LV2_Pass", "LV3_Neon"]
WIDTH, HEIGHT = 640, 320


def read_ppm(data):
    parts = data.split(maxsplit=4)  # P6, width, height, maxval, pixels
    if parts[0] != b"P6":
        sys.exit("expected a binary PPM")
    w, h = int(parts[1]), int(parts[2])
    return w, h, parts[4][: w * h * 3]


def write_png(path, w, h, rgb):
    rows = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "streetline")
    out = os.path.join(ROOT, "assets", "ui", "covers")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for t in TRACKS:
            shot = os.path.join(tmp, t + ".png")
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--profile",
                            os.path.join(tmp, "covers.db"), "--scene", t, "--free-drive", "--size", "640x400",
                            "--screenshot", shot, "--frames", "150"], check=True, capture_output=True)
            ppm = subprocess.run(["convert", shot, "ppm:-"], check=True, capture_output=True).stdout
            w, h, rgb = read_ppm(ppm)
            write_png(os.path.join(out, t + ".png"), WIDTH, HEIGHT, rgb[: w * HEIGHT * 3] if w == WIDTH else
                      b"".join(rgb[y * w * 3:y * w * 3 + WIDTH * 3] for y in range(HEIGHT)))
            print(t)


if __name__ == "__main__":
    main()
