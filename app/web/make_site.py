#!/usr/bin/env python3
"""Finishes the page's folder after each build: the web manifest naming the home-screen icons
(192 and 512 pixels, which assetgen draws and the build copies beside the page), and the service
worker that keeps the page playable offline, stamped with a version taken from the contents of
every file it caches, so that a new build replaces the old cache as a whole.

    make_site.py SITE_DIR SW_TEMPLATE
"""

import hashlib
import json
import os
import sys

# What the page loads: cached together, replaced together.
SITE_FILES = ["index.html", "index.js", "index.wasm", "assets.js", "assets.data", "icon.png",
              "icon-192.png", "icon-512.png", "manifest.json"]
ICON_SIZES = [192, 512]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, template = sys.argv[1:]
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
