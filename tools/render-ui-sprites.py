#!/usr/bin/env python3
"""Renders the interface sprite sheet from its SVG sources.

tools/ui-sprites/sheet.json places each tools/ui-sprites/src/<name>.svg on the
sheet; this writes data/ui/sprites/<sheet>.png (through rsvg-convert) and the
sheet description data/ui/sprites/<sheet>.json that the engine reads.
Run from anywhere: python3 tools/render-ui-sprites.py [SHEET_FOLDER]
(another folder laid out the same way, such as tools/challenge-icons, renders its own sheet).
"""
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ROOT / "tools" / "ui-sprites"
OUT = ROOT / "data" / "ui" / "sprites"
SVG = "http://www.w3.org/2000/svg"


def main():
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is needed (apt-get install librsvg2-bin)")
    sources = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else SOURCES
    layout = json.loads((sources / "sheet.json").read_text())
    width, height = layout["size"]
    ET.register_namespace("", SVG)
    sheet = ET.Element(f"{{{SVG}}}svg", {"width": str(width), "height": str(height),
                                          "viewBox": f"0 0 {width} {height}"})
    sprites = {}
    for entry in layout["sprites"]:
        name = entry["name"]
        source = ET.parse(sources / "src" / f"{name}.svg").getroot()
        w = int(re.sub(r"[^0-9]", "", source.get("width")))
        h = int(re.sub(r"[^0-9]", "", source.get("height")))
        x, y = entry["at"]
        if x + w > width or y + h > height:
            sys.exit(f"{name} does not fit on the sheet")
        source.set("x", str(x))
        source.set("y", str(y))
        sheet.append(source)
        sprite = {"rect": [x, y, w, h]}
        if "border" in entry:
            sprite["border"] = entry["border"]
        sprites[name] = sprite
    OUT.mkdir(parents=True, exist_ok=True)
    name = layout["sheet"]
    with tempfile.TemporaryDirectory() as folder:
        combined = pathlib.Path(folder) / "sheet.svg"
        ET.ElementTree(sheet).write(combined, encoding="unicode")
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", str(OUT / f"{name}.png"),
                        str(combined)], check=True)
    description = {"texture": f"{name}.png", "pixelsPerUnit": layout["pixelsPerUnit"], "sprites": sprites}
    (OUT / f"{name}.json").write_text(json.dumps(description, indent=2) + "\n")
    print(f"wrote {OUT / (name + '.png')} and {name}.json with {len(sprites)} sprites")


if __name__ == "__main__":
    main()
