#!/usr/bin/env python3
"""Renders the ability icons' sprite sheet and their lookup table from SVG sources.

Each tools/ability-icons/src/<Ability>.svg (white strokes on a 48 px grid, tinted
by the image that shows it) is placed on one sheet; this writes
data/ui/sprites/AbilityIcons.png (through rsvg-convert), its description
data/ui/sprites/AbilityIcons.json, and data/ui/AbilityIconLookup.json, the table
that maps each ability's number (tools/ability-icons/sheet.json) to its sprite,
with an empty last entry for no ability.
Run from anywhere: python3 tools/render-ability-icons.py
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
SOURCES = ROOT / "tools" / "ability-icons"
OUT = ROOT / "data" / "ui" / "sprites"
LOOKUP = ROOT / "data" / "ui" / "AbilityIconLookup.json"
SVG = "http://www.w3.org/2000/svg"


def main():
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is needed (apt-get install librsvg2-bin)")
    layout = json.loads((SOURCES / "sheet.json").read_text())
    width, height = layout["size"]
    cell, columns = layout["cell"], layout["columns"]
    abilities = layout["abilities"]
    ET.register_namespace("", SVG)
    sheet = ET.Element(f"{{{SVG}}}svg", {"width": str(width), "height": str(height),
                                          "viewBox": f"0 0 {width} {height}"})
    sprites = {}
    for index, name in enumerate(sorted(abilities, key=abilities.get)):
        path = SOURCES / "src" / f"{name}.svg"
        if not path.exists():
            sys.exit(f"{name} has no icon source")
        source = ET.parse(path).getroot()
        w = int(re.sub(r"[^0-9]", "", source.get("width")))
        h = int(re.sub(r"[^0-9]", "", source.get("height")))
        x, y = (index % columns) * cell, (index // columns) * cell
        if x + w > width or y + h > height or w > cell or h > cell:
            sys.exit(f"{name} does not fit on the sheet")
        source.set("x", str(x))
        source.set("y", str(y))
        sheet.append(source)
        sprites[name] = {"rect": [x, y, w, h]}
    OUT.mkdir(parents=True, exist_ok=True)
    sheet_name = layout["sheet"]
    with tempfile.TemporaryDirectory() as folder:
        combined = pathlib.Path(folder) / "sheet.svg"
        ET.ElementTree(sheet).write(combined, encoding="unicode")
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", str(OUT / f"{sheet_name}.png"),
                        str(combined)], check=True)
    description = {"texture": f"{sheet_name}.png", "pixelsPerUnit": layout["pixelsPerUnit"], "sprites": sprites}
    (OUT / f"{sheet_name}.json").write_text(json.dumps(description, indent=2) + "\n")
    icons = [""] * (max(abilities.values()) + 1)
    for name, number in abilities.items():
        icons[number] = f"{sheet_name}/{name}"
    icons.append("")
    LOOKUP.write_text(json.dumps({"_icons": icons}, indent=2) + "\n")
    print(f"wrote {sheet_name}.png, {sheet_name}.json with {len(sprites)} sprites and {LOOKUP.name}")


if __name__ == "__main__":
    main()
