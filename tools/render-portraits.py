#!/usr/bin/env python3
"""Draws the character portraits and renders them into one sprite sheet.

Two steps, so a hand-edited portrait is never overwritten by accident:
  python3 tools/render-portraits.py --draw   writes tools/portraits/src/<name>.svg
      for every figure of tools/figures/figures.json (the same skin tone, hair,
      hat and extras as the pawn on the board) and for the variants listed in
      tools/portraits/portraits.json; an existing SVG is kept unless --force.
  python3 tools/render-portraits.py          renders every tools/portraits/src/*.svg
      into data/ui/sprites/Portraits.png and its description Portraits.json, and
      points each character definition in data/characters/ at its portrait
      ("Avatar", "AvatarSmall", "Illustration" = "Portraits/<name>").

Needs rsvg-convert (librsvg2-bin) for the second step.
"""
import argparse
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIGURES = ROOT / "tools" / "figures" / "figures.json"
SOURCES = ROOT / "tools" / "portraits"
OUT = ROOT / "data" / "ui" / "sprites"
CHARACTERS = ROOT / "data" / "characters"
SVG = "http://www.w3.org/2000/svg"
SIZE = 256
COLUMNS = 6
SHEET = "Portraits"

OUTLINE = "#1b1e2a"
BACKDROP = "#3a4160"
BACKDROP_RIM = "#55608a"
EYE = "#1b1e2a"


def hex_colour(rgb):
    return "#" + "".join("%02x" % max(0, min(255, round(c * 255))) for c in rgb)


def shade(rgb, factor):
    return [c * factor for c in rgb]


class Portrait:
    def __init__(self, spec, palette):
        self.spec = spec
        self.palette = palette
        self.back = []   # behind the head (long hair, ponytail, bun, cape)
        self.front = []  # over the head (hair top, hats, glasses)

    def colour(self, name, factor=1.0):
        rgb = self.palette[name] if isinstance(name, str) else name
        return hex_colour(shade(rgb, factor))

    def svg(self):
        s = self.spec
        skin = self.colour(s["skin_tone"])
        skin_shadow = self.colour(s["skin_tone"], 0.85)
        # Shirts take the team colour in play; a portrait stays neutral and takes the figure's legs colour.
        shirt = self.colour(s.get("legs", "charcoal"), 1.15)
        line = f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"'
        self.hair()
        self.hat()
        self.extras()
        body = [
            f'<path d="M26 262 C26 204 70 184 128 184 C186 184 230 204 230 262 Z" fill="{shirt}" {line}/>',
            f'<path d="M106 150 L106 192 C116 202 140 202 150 192 L150 150 Z" fill="{skin_shadow}" {line}/>',
        ]
        if s.get("dummy"):
            face = self.dummy_face()
        else:
            face = [
                f'<ellipse cx="106" cy="126" rx="7.5" ry="10.5" fill="{EYE}"/>',
                f'<ellipse cx="150" cy="126" rx="7.5" ry="10.5" fill="{EYE}"/>',
                f'<circle cx="108.5" cy="122" r="2.6" fill="#ffffff"/>',
                f'<circle cx="152.5" cy="122" r="2.6" fill="#ffffff"/>',
                f'<path d="M114 154 Q128 164 142 154" fill="none" stroke="{EYE}" stroke-width="4.5" stroke-linecap="round"/>',
                f'<ellipse cx="92" cy="146" rx="9" ry="5.5" fill="#e8707a" opacity="0.35"/>',
                f'<ellipse cx="164" cy="146" rx="9" ry="5.5" fill="#e8707a" opacity="0.35"/>',
            ]
        head = f'<ellipse cx="128" cy="118" rx="58" ry="62" fill="{skin}" {line}/>'
        ears = (f'<ellipse cx="70" cy="124" rx="10" ry="14" fill="{skin_shadow}" {line}/>'
                f'<ellipse cx="186" cy="124" rx="10" ry="14" fill="{skin_shadow}" {line}/>')
        opacity = ' opacity="0.78"' if s.get("ghost") else ""
        parts = "\n    ".join(self.back + body + [ears, head] + face + self.front)
        return (f'<svg xmlns="{SVG}" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">\n'
                f'  <defs><clipPath id="frame"><circle cx="128" cy="128" r="122"/></clipPath></defs>\n'
                f'  <circle cx="128" cy="128" r="124" fill="{BACKDROP}"/>\n'
                f'  <circle cx="128" cy="128" r="104" fill="{BACKDROP_RIM}" opacity="0.45"/>\n'
                f'  <g clip-path="url(#frame)"{opacity}>\n    {parts}\n  </g>\n'
                f'  <circle cx="128" cy="128" r="122" fill="none" stroke="{OUTLINE}" stroke-width="6"/>\n'
                f'</svg>\n')

    def dummy_face(self):
        cross = f'stroke="{self.colour("wood", 0.6)}" stroke-width="6" stroke-linecap="round"'
        return [f'<path d="M98 116 L114 132 M114 116 L98 132" {cross}/>',
                f'<path d="M142 116 L158 132 M158 116 L142 132" {cross}/>',
                f'<path d="M108 156 L148 156" {cross}/>']

    def hair(self):
        hair = self.spec.get("hair")
        if not hair:
            return
        c = self.colour(hair["color"])
        dark = self.colour(hair["color"], 0.8)
        line = f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"'
        style = hair["style"]
        if style == "long":
            self.back.append(f'<path d="M62 110 C58 60 96 44 128 44 C160 44 198 60 194 110 L204 206 '
                             f'C170 218 86 218 52 206 Z" fill="{dark}" {line}/>')
        elif style == "ponytail":
            self.back.append(f'<path d="M176 92 C222 96 226 170 204 204 C196 176 186 150 168 128 Z" fill="{dark}" {line}/>')
        elif style == "bun":
            self.back.append(f'<circle cx="128" cy="50" r="28" fill="{c}" {line}/>')
        if style == "mohawk":
            self.front.append(f'<path d="M114 92 C110 66 114 40 128 26 C142 40 146 66 142 92 Z" fill="{c}" {line}/>')
            return
        self.front.append(f'<path d="M68 124 C60 72 92 50 128 50 C164 50 196 72 188 124 C180 100 160 84 140 82 '
                          f'C128 96 100 100 84 96 C76 104 70 114 68 124 Z" fill="{c}" {line}/>')
        if style == "spiky":
            for x, top in ((84, 30), (108, 20), (132, 16), (156, 22), (178, 36)):
                self.front.append(f'<path d="M{x - 16} 72 L{x} {top} L{x + 16} 70 Z" fill="{c}" {line}/>')

    def hat(self):
        hat = self.spec.get("hat")
        if not hat:
            return
        c = self.colour(hat["color"])
        dark = self.colour(hat["color"], 0.78)
        line = f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"'
        kind = hat["kind"]
        if kind == "cap":
            self.front.append(f'<path d="M66 100 C64 56 96 40 128 40 C160 40 192 56 190 100 Z" fill="{c}" {line}/>')
            self.front.append(f'<path d="M60 100 L196 100 C206 100 212 112 200 114 L56 114 C44 112 50 100 60 100 Z" fill="{dark}" {line}/>')
        elif kind == "beanie":
            self.front.append(f'<path d="M64 104 C60 52 96 34 128 34 C160 34 196 52 192 104 Z" fill="{c}" {line}/>')
            self.front.append(f'<rect x="60" y="92" width="136" height="20" rx="8" fill="{dark}" {line}/>')
            self.front.append(f'<circle cx="128" cy="30" r="14" fill="{c}" {line}/>')
        elif kind == "crown":
            self.front.append(f'<path d="M76 86 L80 40 L102 64 L128 30 L154 64 L176 40 L180 86 Z" fill="{c}" {line}/>')
            self.front.append(f'<circle cx="128" cy="70" r="7" fill="{self.colour("red")}" stroke="{OUTLINE}" stroke-width="3"/>')
        elif kind == "bucket":
            self.front.append(f'<path d="M82 88 L92 42 C110 34 146 34 164 42 L174 88 Z" fill="{c}" {line}/>')
            self.front.append(f'<path d="M48 96 C70 82 186 82 208 96 C200 106 56 106 48 96 Z" fill="{dark}" {line}/>')
        elif kind == "helmet":
            self.front.append(f'<path d="M62 112 C56 52 94 34 128 34 C162 34 200 52 194 112 Z" fill="{c}" {line}/>')
            self.front.append(f'<path d="M116 36 L140 36 L140 110 L116 110 Z" fill="{self.colour("red")}" {line}/>')
        elif kind == "headband":
            self.front.append(f'<path d="M66 92 C90 80 166 80 190 92 L188 108 C164 96 92 96 68 108 Z" fill="{c}" {line}/>')

    def extras(self):
        line = f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"'
        for e in self.spec.get("extras", []):
            c = self.colour(e["color"])
            kind = e["kind"]
            if kind == "glasses":
                frame = f'fill="none" stroke="{c}" stroke-width="5"'
                self.front.append(f'<circle cx="106" cy="126" r="17" {frame}/><circle cx="150" cy="126" r="17" {frame}/>'
                                  f'<path d="M123 124 L133 124" {frame}/>')
            elif kind == "goggles":
                self.front.append(f'<path d="M66 82 C90 72 166 72 190 82 L190 94 C166 84 90 84 66 94 Z" fill="{self.colour("charcoal")}" {line}/>')
                self.front.append(f'<circle cx="106" cy="82" r="15" fill="{c}" {line}/><circle cx="150" cy="82" r="15" fill="{c}" {line}/>')
            elif kind == "antenna":
                self.front.append(f'<path d="M108 58 L92 18 M148 58 L164 18" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round"/>')
                self.front.append(f'<circle cx="92" cy="18" r="10" fill="{c}" {line}/><circle cx="164" cy="18" r="10" fill="{c}" {line}/>')
            elif kind == "scarf":
                self.front.append(f'<path d="M92 180 C112 194 144 194 164 180 L172 198 C144 214 112 214 84 198 Z" fill="{c}" {line}/>')
                self.front.append(f'<path d="M148 200 L162 236 L142 240 L136 204 Z" fill="{self.colour(e["color"], 0.85)}" {line}/>')
            elif kind == "crystals":
                for x, y in ((62, 214), (194, 214), (128, 228)):
                    self.front.append(f'<path d="M{x} {y - 16} L{x + 10} {y} L{x} {y + 16} L{x - 10} {y} Z" fill="{c}" {line}/>')
            elif kind == "cape":
                self.back.append(f'<path d="M40 262 C40 214 70 196 96 190 L160 190 C186 196 216 214 216 262 Z" fill="{c}" {line}/>')
                self.front.append(f'<path d="M86 186 L128 206 L170 186 L174 200 L128 222 L82 200 Z" fill="{c}" {line}/>')
            elif kind == "backpack":
                strap = self.colour(e["color"], 0.8)
                self.front.append(f'<path d="M70 196 L84 262 L100 262 L90 192 Z" fill="{strap}" {line}/>')
                self.front.append(f'<path d="M186 196 L172 262 L156 262 L166 192 Z" fill="{strap}" {line}/>')
            elif kind == "target":
                for r, colour in ((30, c), (20, self.colour("white")), (10, c)):
                    self.front.append(f'<circle cx="128" cy="232" r="{r}" fill="{colour}" stroke="{OUTLINE}" stroke-width="3"/>')
            elif kind in ("shield", "belt", "gloves", "hook"):
                # Below the shoulders: a small badge on the chest keeps the figure's mark.
                self.front.append(f'<circle cx="170" cy="224" r="12" fill="{c}" {line}/>')


def draw(force):
    figures = json.loads(FIGURES.read_text())
    palette = figures["palette"]
    specs = {f["skin"]: f for f in figures["figures"]}
    variants = json.loads((SOURCES / "portraits.json").read_text())["variants"]
    for name, variant in variants.items():
        spec = dict(specs[variant["base"]])
        spec.update({k: v for k, v in variant.items() if k != "base"})
        specs[name] = spec
    folder = SOURCES / "src"
    folder.mkdir(parents=True, exist_ok=True)
    written = 0
    for name, spec in specs.items():
        target = folder / f"{name}.svg"
        if target.exists() and not force:
            continue
        target.write_text(Portrait(spec, palette).svg())
        written += 1
    print(f"drew {written} portraits into {folder.relative_to(ROOT)}")


def portrait_for(definition, names, character_portraits):
    display = definition.stem
    if display in character_portraits:
        return character_portraits[display]
    skin = json.loads(definition.read_text()).get("Skin", "")
    skin = skin.split("/")[-1]
    return skin if skin in names else None


def render():
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is needed (apt-get install librsvg2-bin)")
    sources = sorted((SOURCES / "src").glob("*.svg"))
    names = [s.stem for s in sources]
    rows = (len(sources) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * SIZE, rows * SIZE
    ET.register_namespace("", SVG)
    sheet = ET.Element(f"{{{SVG}}}svg", {"width": str(width), "height": str(height),
                                          "viewBox": f"0 0 {width} {height}"})
    sprites = {}
    for index, source in enumerate(sources):
        root = ET.parse(source).getroot()
        # Each portrait keeps its own clip path.
        for element in root.iter():
            if element.get("id"):
                element.set("id", f"{source.stem}_{element.get('id')}")
            if element.get("clip-path"):
                element.set("clip-path", re.sub(r"#(\w+)", lambda m: f"#{source.stem}_{m.group(1)}", element.get("clip-path")))
        x, y = (index % COLUMNS) * SIZE, (index // COLUMNS) * SIZE
        root.set("x", str(x))
        root.set("y", str(y))
        sheet.append(root)
        sprites[source.stem] = {"rect": [x, y, SIZE, SIZE]}
    OUT.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        combined = pathlib.Path(folder) / "sheet.svg"
        ET.ElementTree(sheet).write(combined, encoding="unicode")
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", str(OUT / f"{SHEET}.png"),
                        str(combined)], check=True)
    description = {"texture": f"{SHEET}.png", "pixelsPerUnit": 100, "sprites": sprites}
    (OUT / f"{SHEET}.json").write_text(json.dumps(description, indent=2) + "\n")
    print(f"wrote {SHEET}.png and {SHEET}.json with {len(sprites)} portraits")

    character_portraits = json.loads((SOURCES / "portraits.json").read_text())["characters"]
    pointed = 0
    for definition in sorted(CHARACTERS.glob("*.json")):
        if definition.name == "CharacterDefinitionList.json":
            continue
        portrait = portrait_for(definition, names, character_portraits)
        if portrait is None:
            continue
        text = definition.read_text()
        sprite = f"{SHEET}/{portrait}"
        for field in ("Avatar", "AvatarSmall", "Illustration"):
            pattern = re.compile(rf'^(\s*)"{field}": "[^"]*",?\n', re.MULTILINE)
            text = pattern.sub("", text)
        # The portrait fields follow the skin, in the order the definition declares them.
        text, count = re.subn(r'^(\s*)("Skin": "[^"]*",)\n',
                              lambda m: (f'{m.group(1)}{m.group(2)}\n{m.group(1)}"Avatar": "{sprite}",\n'
                                         f'{m.group(1)}"AvatarSmall": "{sprite}",\n{m.group(1)}"Illustration": "{sprite}",\n'),
                              text, count=1, flags=re.MULTILINE)
        if count:
            definition.write_text(text)
            pointed += 1
    print(f"pointed {pointed} character definitions at their portraits")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--draw", action="store_true", help="write the SVG sources from the figures")
    parser.add_argument("--force", action="store_true", help="with --draw, overwrite existing SVG sources")
    args = parser.parse_args()
    if args.draw:
        draw(args.force)
    else:
        render()


if __name__ == "__main__":
    main()
