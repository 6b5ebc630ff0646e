#!/usr/bin/env python3
"""Renders the board's marker textures from their SVG sources.

Each tools/aim-textures/<name>.svg becomes data/textures/<name>.png at the size
the SVG gives (through rsvg-convert): the aim line's dash, the bounce marks, the
hit and catch markers over pawns and the selected pawn's ring.
Run from anywhere: python3 tools/render-aim-textures.py
"""
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ROOT / "tools" / "aim-textures"
OUT = ROOT / "data" / "textures"


def main():
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is needed (apt-get install librsvg2-bin)")
    OUT.mkdir(parents=True, exist_ok=True)
    for source in sorted(SOURCES.glob("*.svg")):
        target = OUT / (source.stem + ".png")
        subprocess.run(["rsvg-convert", "--format=png", "--output", str(target), str(source)], check=True)
        print(f"{target.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
