#!/usr/bin/env python3
"""Renders the menus' sprite sheet (the splash logo) from its SVG sources.

tools/menu-sprites is laid out as tools/ui-sprites is, so render-ui-sprites.py
renders it: data/ui/sprites/<sheet>.png and its description <sheet>.json.
Run from anywhere: python3 tools/render-menu-sprites.py
"""
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent

if __name__ == "__main__":
    sys.exit(subprocess.run([sys.executable, str(HERE / "render-ui-sprites.py"), str(HERE / "menu-sprites")]).returncode)
