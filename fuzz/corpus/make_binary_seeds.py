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

# ---- the editors' and generators' own files: external tilesets, flips, objects, groups, image
# collections, zstd layers; XML and binary fonts; PVR v3 textures; early format-3 sheets ----
import subprocess

def zstd(data):
    return subprocess.run(["zstd", "-q", "-c", "--no-check"], input=data, capture_output=True, check=True).stdout

tsx = ('<tileset version="1.10" name="ground" tilewidth="16" tileheight="16" spacing="1" margin="2" tilecount="4" columns="2">'
       '<tileoffset x="0" y="4"/><image source="pics/ground.png" trans="ff00ff" width="37" height="37"/>'
       '<tile id="1" type="wall"><properties><property name="solid" type="bool" value="true"/></properties>'
       '<objectgroup><object id="1" x="0" y="8" width="16" height="8"/><object id="2" x="1" y="1"><polygon points="0,0 4,0 4,4"/></object></objectgroup></tile>'
       '<tile id="3"><animation><frame tileid="3" duration="100"/></animation></tile></tileset>\n')
collection = ('<tileset name="props" tilewidth="48" tileheight="64" tilecount="2" columns="0">'
              '<tile id="0"><image source="props/tree.png" width="48" height="64"/></tile>'
              '<tile id="5" class="rock" x="2" y="2" width="10" height="8"><image source="../props/rock.png" trans="00ff00" width="20" height="12"/></tile></tileset>\n')
open("tsx/ground.tsx", "w").write(tsx)
open("tsx/collection.tsx", "w").write(collection)

flipped = [1, 0x80000002, 0x40000003, 0xA0000004]
mhead = '<map orientation="orthogonal" renderorder="left-up" width="2" height="2" tilewidth="16" tileheight="16">'
open("tmx/zstd.tmx", "w").write(mhead + '<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>'
    '<layer name="L" width="2" height="2"><data encoding="base64" compression="zstd">%s</data></layer></map>\n'
    % base64.b64encode(zstd(b"".join(struct.pack("<I", g) for g in flipped))).decode())
open("tmx/external.tmx", "wb").write((mhead + '<tileset firstgid="1" source="../tilesets/ground.tsx"/><tileset firstgid="10" source="props.tsx"/>'
    '<layer name="L" width="2" height="2"><data encoding="csv">1,2147483650,6,10</data></layer></map>\n').encode() + b"\0" + tsx.encode())
open("tmx/objects.tmx", "w").write(mhead + '<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>'
    '<objectgroup name="spawns" offsetx="5" offsety="7"><properties><property name="wave" type="int" value="3"/></properties>'
    '<object id="1" name="door" type="trigger" x="10" y="20" width="4" height="2" rotation="90"><properties><property name="to" value="city"/></properties></object>'
    '<object id="2" class="water" x="1.5" y="2.5" width="8" height="6"><ellipse/></object>'
    '<object id="3" name="hero" x="12" y="30"><point/></object>'
    '<object id="4" x="0" y="0"><polygon points="0,0 16,0 16,-8.5"/></object>'
    '<object id="5" x="2" y="3" visible="0"><polyline points="0,0 4,4"/></object>'
    '<object id="6" x="0" y="0" width="40" height="10"><text wrap="1">gate</text></object>'
    '<object id="7" gid="2147483650" x="16" y="32" width="16" height="16"/>'
    '</objectgroup></map>\n')
open("tmx/groups.tmx", "w").write(mhead + '<tileset firstgid="1" name="t" tilewidth="16" tileheight="32" tilerendersize="grid"><image source="t.png" width="32" height="32"/></tileset>'
    '<group name="outer" offsetx="10" offsety="20" opacity="0.5" tintcolor="#ff8080" parallaxx="0.5">'
    '<imagelayer name="sky" offsetx="1" offsety="2"><image source="sky.png" width="64" height="32"/></imagelayer>'
    '<group name="inner" visible="0"><layer name="walls" width="2" height="2" offsetx="3" offsety="4" opacity="0.5">'
    '<data><tile gid="1"/><tile/><tile gid="3221225473"/><tile gid="268435457"/></data></layer>'
    '<objectgroup name="o"><object id="1" x="1" y="1"><point/></object></objectgroup></group></group></map>\n')
open("tmx/collection.tmx", "w").write(mhead + collection.replace('<tileset name', '<tileset firstgid="1" name')
    + '<layer name="L" width="2" height="2"><data encoding="csv">1,6,0,536870918</data></layer></map>\n')

xml_font = ('<?xml version="1.0"?><font><info face="Arial" size="20"/><common lineHeight="24" base="19" scaleW="256" scaleH="128" pages="1"/>'
            '<pages><page id="0" file="font.png"/></pages><chars count="2">'
            '<char id="65" x="0" y="0" width="12" height="14" xoffset="0" yoffset="5" xadvance="13" page="0"/>'
            '<char id="7863" x="30" y="0" width="11" height="18" xoffset="0" yoffset="1" xadvance="11" page="0"/></chars>'
            '<kernings count="1"><kerning first="65" second="7863" amount="-2"/></kernings></font>\n')
open("fnt/font.xml", "w").write(xml_font)
def block(kind, body):
    return struct.pack("<BI", kind, len(body)) + body
info = struct.pack("<hBBHBBBBBBBB", 20, 2, 0, 100, 1, 0, 0, 0, 0, 1, 1, 0) + b"Arial\0"
common = struct.pack("<HHHHHBBBBB", 24, 19, 256, 128, 1, 0, 0, 0, 0, 0)
chars = struct.pack("<IHHHHhhhBB", 65, 0, 0, 12, 14, 0, 5, 13, 0, 15) + struct.pack("<IHHHHhhhBB", 7863, 30, 0, 11, 18, 0, 1, 11, 0, 15)
kerning = struct.pack("<IIh", 65, 7863, -2)
open("fnt/font.bin", "wb").write(b"BMF\x03" + block(1, info) + block(2, common) + block(3, b"font.png\0") + block(4, chars) + block(5, kerning))

def pvr3(w, h, channels, bits, pixels, flags=0, metadata=b"", mipmaps=1):
    return (struct.pack("<II", 0x03525650, flags) + channels.ljust(4, b"\0") + bytes(bits).ljust(4, b"\0")
            + struct.pack("<9I", 0, 0, h, w, 1, 1, 1, mipmaps, len(metadata)) + metadata + pixels)
def ccz(payload):
    return b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(payload)) + zlib.compress(payload)
for name, channels, bits, pixels in [
        ("rgba8888", b"rgba", [8, 8, 8, 8], bytes(range(16))),
        ("rgba4444", b"rgba", [4, 4, 4, 4], bytes(range(8))),
        ("rgba5551", b"rgba", [5, 5, 5, 1], bytes(range(8))),
        ("rgb565", b"rgb", [5, 6, 5], bytes(range(8))),
        ("rgb888", b"rgb", [8, 8, 8], bytes(range(12)))]:
    open("ccz/v3_%s.pvr.ccz" % name, "wb").write(ccz(pvr3(2, 2, channels, bits, pixels)))
open("ccz/v3_premultiplied_mipmaps.pvr.ccz", "wb").write(
    ccz(pvr3(2, 2, b"rgba", [8, 8, 8, 8], bytes(range(16)) + bytes(4), flags=2, metadata=b"PVR\x03" + bytes(8), mipmaps=2)))

open("plist/format3_rotated.plist", "w").write('<plist version="1.0"><dict><key>frames</key><dict><key>old.png</key><dict>'
    '<key>aliases</key><array><string>same.png</string></array><key>spriteOffset</key><string>{0,0}</string>'
    '<key>spriteSize</key><string>{20,30}</string><key>spriteSourceSize</key><string>{22,32}</string>'
    '<key>textureRect</key><string>{{2,2},{30,20}}</string><key>textureRotated</key><true/></dict></dict>'
    '<key>metadata</key><dict><key>format</key><integer>3</integer><key>size</key><string>{64,64}</string></dict></dict></plist>\n')

# A map with templated objects: map, then the tileset, then the template, split by zero bytes.
template = ('<template><tileset firstgid="1" source="ground.tsx"/><object name="tree" type="plant" gid="2" width="32" height="48">'
            '<properties><property name="age" value="10"/></properties></object></template>\n')
open("tmx/templates.tmx", "wb").write((mhead + '<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>'
    '<tileset firstgid="101" source="ground.tsx"/><objectgroup name="trees"><object id="1" template="tree.tx" x="3" y="4"/>'
    '<object id="2" template="tree.tx" name="old" width="64"><properties><property name="age" value="300"/></properties></object></objectgroup></map>\n').encode()
    + b"\0" + tsx.encode() + b"\0" + template.encode())
