#!/usr/bin/env python3
"""Writes the binary fuzz seeds (tile layers in every encoding, a ccz and two PNGs). Run once from
this folder; the results are committed."""
import base64, gzip, struct, zlib

gids = [1, 2, 0, 0x80000003, 4, 5]
raw = b"".join(struct.pack("<I", g) for g in gids)
head = ('<map orientation="orthogonal" width="3" height="2" tilewidth="60" tileheight="60">'
        '<tileset firstgid="1" name="t"><image source="t.png" width="120" height="60"/></tileset>')
for name, data in {
    "csv": '<data encoding="csv">1,2,0,2147483651,4,5</data>',
    "xml": "<data>" + "".join('<tile gid="%d"/>' % g for g in gids) + "</data>",
    "base64": '<data encoding="base64">%s</data>' % base64.b64encode(raw).decode(),
    "zlib": '<data encoding="base64" compression="zlib">%s</data>' % base64.b64encode(zlib.compress(raw)).decode(),
    "gzip": '<data encoding="base64" compression="gzip">%s</data>' % base64.b64encode(gzip.compress(raw, mtime=0)).decode(),
}.items():
    open("tmx/%s.tmx" % name, "w").write(head + '<layer name="L" width="3" height="2" visible="1">' + data + "</layer></map>\n")

def pvr(w, h, rgba):
    return struct.pack("<11I", 52, h, w, 0, 0x12, len(rgba), 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000) + b"PVR!" + struct.pack("<I", 1) + rgba

payload = pvr(2, 2, bytes(range(16)))
open("ccz/tiny.pvr.ccz", "wb").write(b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(payload)) + zlib.compress(payload))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def png(w, h, color, rows, extra=b""):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, color, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")

open("ccz/rgba.png", "wb").write(png(2, 2, 6, b"\x01" + bytes(8) + b"\x04" + bytes(range(8))))
open("ccz/palette.png", "wb").write(png(2, 1, 3, b"\x00\x00\x01", chunk(b"PLTE", b"\xff\x00\x00\x00\x00\xff") + chunk(b"tRNS", b"\x80")))
