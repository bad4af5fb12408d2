#!/usr/bin/env python3
"""Finishes the page's folder after each build: the home-screen icons (192 and 512 pixels, drawn
from the built assets' icon), the web manifest, and the service worker that keeps the page
playable offline, stamped with a version taken from the contents of every file it caches, so
that a new build replaces the old cache as a whole.

    make_site.py SITE_DIR ICON_PNG SW_TEMPLATE
"""

import hashlib
import json
import os
import struct
import sys
import zlib

# What the page loads: cached together, replaced together.
SITE_FILES = ["index.html", "index.js", "index.wasm", "assets.js", "assets.data", "icon.png",
              "icon-192.png", "icon-512.png", "manifest.json"]
ICON_SIZES = [192, 512]


def read_png(path):
    """The RGBA rows of an 8-bit RGB or RGBA PNG without interlacing (what the asset generator
    writes); anything else is refused by name."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    if channels == 3:
        rows = [bytearray(b for i in range(width) for b in (*r[i * 3:i * 3 + 3], 255)) for r in rows]
    return width, height, rows


def write_png(path, width, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def resample(width, height, rows, size):
    """A size x size copy: each pixel the average of the source pixels its square covers (with
    their coverage), so a smaller icon keeps its thin lines; a larger one is interpolated. Colours
    are weighted by their alpha so the transparent edge does not darken."""
    scale = width / size
    out = []
    for oy in range(size):
        line = bytearray(size * 4)
        y0, y1 = oy * scale, (oy + 1) * scale
        for ox in range(size):
            x0, x1 = ox * scale, (ox + 1) * scale
            if scale < 1:  # larger: bilinear at the pixel's centre
                cx, cy = (ox + 0.5) * scale - 0.5, (oy + 0.5) * scale - 0.5
                xs = [(min(max(int(cx) + d, 0), width - 1), 1 - abs(cx - (int(cx) + d))) for d in (0, 1)]
                ys = [(min(max(int(cy) + d, 0), height - 1), 1 - abs(cy - (int(cy) + d))) for d in (0, 1)]
                cells = [(x, y, wx * wy) for x, wx in xs for y, wy in ys if wx > 0 and wy > 0]
            else:
                cells = []
                for y in range(int(y0), min(int(y1 + 0.999999), height)):
                    wy = min(y + 1, y1) - max(y, y0)
                    for x in range(int(x0), min(int(x1 + 0.999999), width)):
                        wx = min(x + 1, x1) - max(x, x0)
                        if wx > 0 and wy > 0:
                            cells.append((x, y, wx * wy))
            r = g = b = a = total = 0.0
            for x, y, w in cells:
                p = rows[y]
                alpha = p[x * 4 + 3] * w
                r += p[x * 4] * alpha
                g += p[x * 4 + 1] * alpha
                b += p[x * 4 + 2] * alpha
                a += alpha
                total += w
            if a > 0:
                line[ox * 4:ox * 4 + 4] = bytes((round(r / a), round(g / a), round(b / a), round(a / total)))
        out.append(line)
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, icon, template = sys.argv[1:]
    width, height, rows = None, None, None
    for size in ICON_SIZES:
        target = os.path.join(site, f"icon-{size}.png")
        if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(icon):
            continue
        if rows is None:
            width, height, rows = read_png(icon)
        write_png(target, size, resample(width, height, rows, size))

    manifest = {
        "name": "Sect",
        "short_name": "Sect",
        "description": "Found a martial sect, train its heroes and fight for the city",
        "lang": "vi",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": f"icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png", "purpose": "any"}
                  for s in ICON_SIZES],
    }
    with open(os.path.join(site, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")

    digest = hashlib.sha256()
    for name in SITE_FILES:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    with open(template) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + SITE_FILES))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
