#!/usr/bin/env python3
"""Renders the story pieces' media: the intro clip, the four run-outro clips
and the slide-show pictures.

Clips are drawn here frame by frame as SVG (the scenes below are the editable
source), rendered with rsvg-convert, given a sound track synthesized with sox
and encoded with ffmpeg as small VP8 + Vorbis WebM files in data/video/.
Slides are tools/story/slides/*.svg, placed on the sprite sheet
data/ui/sprites/Slides.png (+ .json) that the slide show's image reads.
Run from anywhere: python3 tools/story/make_story_media.py
"""
import json
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
VIDEO_OUT = ROOT / "data" / "video"
SPRITES_OUT = ROOT / "data" / "ui" / "sprites"
SLIDES = ROOT / "tools" / "story" / "slides"
W, H, FPS = 320, 180, 15

# The game's palette: sky, grass, board tiles, team colours, ball, outlines.
SKY, GRASS, TILE_A, TILE_B = "#8fc6e8", "#6aa84f", "#e8dcb8", "#cdbd92"
TEAM1, TEAM2, BALL, INK, WALL, DOOR = "#3d7fd9", "#d9503d", "#f4c430", "#2b2b33", "#b9a58c", "#7a4e2d"


def board(cx, cy, size):
    """An 8x8 board seen from above at an angle: a squashed diamond of tiles."""
    parts = []
    half = size / 16.0
    for row in range(8):
        for col in range(8):
            x = cx + (col - row) * half
            y = cy + (col + row - 7) * half * 0.5
            colour = TILE_A if (row + col) % 2 == 0 else TILE_B
            parts.append(f'<polygon points="{x},{y - half * 0.5} {x + half},{y} {x},{y + half * 0.5} '
                         f'{x - half},{y}" fill="{colour}"/>')
    top = cy - 8 * half * 0.5
    parts.append(f'<polygon points="{cx},{top} {cx + 8 * half},{cy} {cx},{cy + 8 * half * 0.5} {cx - 8 * half},{cy}" '
                 f'fill="none" stroke="{INK}" stroke-width="2"/>')
    return "".join(parts)


def pawn(x, y, colour, hop=0.0):
    return (f'<ellipse cx="{x}" cy="{y + 2}" rx="9" ry="4" fill="#000" opacity="0.25"/>'
            f'<rect x="{x - 7}" y="{y - 22 - hop}" width="14" height="20" rx="6" fill="{colour}" '
            f'stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="{x}" cy="{y - 28 - hop}" r="7" fill="#f2d7b6" stroke="{INK}" stroke-width="2"/>')


def ball(x, y, height):
    shadow = max(2.0, 6.0 - height * 0.05)
    return (f'<ellipse cx="{x}" cy="{y + 2}" rx="{shadow}" ry="{shadow * 0.45}" fill="#000" opacity="0.3"/>'
            f'<circle cx="{x}" cy="{y - 6 - height}" r="6" fill="{BALL}" stroke="{INK}" stroke-width="2"/>')


def svg(body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            f'{body}</svg>')


def intro_frame(i, count):
    """Two pawns pass the ball back and forth; the title rises at the end."""
    t = i / FPS
    body = [f'<rect width="{W}" height="{H}" fill="{SKY}"/>',
            f'<rect y="{H * 0.45}" width="{W}" height="{H * 0.55}" fill="{GRASS}"/>',
            board(W / 2, H * 0.62, 150)]
    left, right = (W / 2 - 50, H * 0.62), (W / 2 + 50, H * 0.62)
    leg = 1.5
    phase = (t % leg) / leg
    going_right = int(t // leg) % 2 == 0
    start, end = (left, right) if going_right else (right, left)
    bx = start[0] + (end[0] - start[0]) * phase
    by = start[1] + (end[1] - start[1]) * phase
    arc = math.sin(phase * math.pi) * 45
    catcher_hop = max(0.0, 1 - abs(phase - 1) * 8) * 6
    body.append(pawn(*left, TEAM1, catcher_hop if not going_right else 0))
    body.append(pawn(*right, TEAM2, catcher_hop if going_right else 0))
    body.append(ball(bx, by - 10, arc))
    title_in = min(1.0, max(0.0, (t - (count / FPS - 2.0)) / 1.0))
    if title_in > 0:
        body.append(f'<text x="{W / 2}" y="{50 - 10 * (1 - title_in)}" font-family="DejaVu Sans" font-weight="bold" '
                    f'font-size="34" text-anchor="middle" fill="#fff" stroke="{INK}" stroke-width="2" '
                    f'opacity="{title_in:.3f}">Virel</text>')
    return svg("".join(body))


def door_scene(open_amount=0.0, shake=0.0, glow=0.0, zoom=1.0):
    cx, base = W / 2, H * 0.9
    dw, dh = 60 * zoom, 100 * zoom
    x = cx - dw / 2 + shake
    body = [f'<rect width="{W}" height="{H}" fill="#3a3550"/>',
            f'<rect x="{cx - 110 * zoom}" y="{base - 140 * zoom}" width="{220 * zoom}" height="{140 * zoom}" '
            f'fill="{WALL}" stroke="{INK}" stroke-width="3"/>',
            f'<rect x="0" y="{base}" width="{W}" height="{H - base}" fill="{GRASS}"/>',
            f'<rect x="{x}" y="{base - dh}" width="{dw}" height="{dh}" fill="#fff3c4" opacity="{0.3 + glow * 0.7:.3f}"/>']
    door_w = dw * (1 - open_amount)
    body.append(f'<rect x="{x}" y="{base - dh}" width="{door_w}" height="{dh}" fill="{DOOR}" stroke="{INK}" '
                f'stroke-width="3"/>')
    if door_w > 12:
        body.append(f'<circle cx="{x + door_w - 9}" cy="{base - dh / 2}" r="3.5" fill="{BALL}" stroke="{INK}"/>')
    body.append(f'<rect x="{cx - 95 * zoom}" y="{base - 120 * zoom}" width="{34 * zoom}" height="{30 * zoom}" '
                f'fill="#fff3c4" opacity="{0.35 + glow * 0.5:.3f}" stroke="{INK}" stroke-width="2"/>')
    return svg("".join(body))


def outro_intro_frame(i, count):
    return door_scene(zoom=0.7 + 0.3 * i / max(1, count - 1))


def outro_wait_frame(i, count):
    return door_scene(glow=0.15 + 0.1 * math.sin(2 * math.pi * i / count))


def outro_knock_frame(i, count):
    return door_scene(shake=3.0 * math.sin(i * 2.6), glow=0.2)


def outro_end_frame(i, count):
    t = i / max(1, count - 1)
    return door_scene(open_amount=min(1.0, t * 1.4), glow=min(1.0, t * 1.6))


# name, seconds, frame function, sox synthesis of the sound track (None: no sound stream)
CLIPS = [
    ("intro.webm", 6.0, intro_frame,
     "synth 6 pluck C4 pluck E4 pluck G4 fade 0.1 6 1.5 vol 0.5"),
    ("outro_intro.webm", 3.0, outro_intro_frame, "synth 3 sine 220 sine 330 fade 0.5 3 1 vol 0.25"),
    ("outro_wait.webm", 2.0, outro_wait_frame, None),
    ("outro_knock.webm", 0.8, outro_knock_frame, None),
    ("outro_end.webm", 3.0, outro_end_frame, "synth 3 pluck G4 pluck C5 pluck E5 fade 0.05 3 1.5 vol 0.5"),
]


def render_clip(folder, name, seconds, frame, sound):
    count = int(round(seconds * FPS))
    frames = folder / name
    frames.mkdir()
    for i in range(count):
        source = frames / f"{i:04d}.svg"
        source.write_text(frame(i, count))
        subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-o", str(frames / f"{i:04d}.png"),
                        str(source)], check=True)
    command = ["ffmpeg", "-v", "error", "-y", "-framerate", str(FPS), "-i", str(frames / "%04d.png")]
    if sound is not None:
        wav = folder / (name + ".wav")
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", str(wav)] + sound.split(), check=True)
        command += ["-i", str(wav), "-c:a", "libvorbis", "-q:a", "0", "-shortest"]
    command += ["-c:v", "libvpx", "-b:v", "160k", "-deadline", "good", "-threads", "1", "-pix_fmt", "yuv420p",
                "-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1", str(VIDEO_OUT / name)]
    subprocess.run(command, check=True)


def render_slides():
    """Each slide SVG becomes one sprite of the sheet "Slides", stacked top to bottom."""
    namespace = "http://www.w3.org/2000/svg"
    ET.register_namespace("", namespace)
    sources = sorted(SLIDES.glob("*.svg"))
    width, height = 480, 270
    sheet = ET.Element(f"{{{namespace}}}svg", {"width": str(width), "height": str(height * len(sources)),
                                                "viewBox": f"0 0 {width} {height * len(sources)}"})
    sprites = {}
    for index, source in enumerate(sources):
        picture = ET.parse(source).getroot()
        y = index * height
        picture.set("x", "0")
        picture.set("y", str(y))
        picture.set("width", str(width))
        picture.set("height", str(height))
        sheet.append(picture)
        sprites[source.stem] = {"rect": [0, y, width, height]}
    with tempfile.TemporaryDirectory() as folder:
        combined = pathlib.Path(folder) / "slides.svg"
        ET.ElementTree(sheet).write(combined, encoding="unicode")
        subprocess.run(["rsvg-convert", "-o", str(SPRITES_OUT / "Slides.png"), str(combined)], check=True)
    description = {"texture": "Slides.png", "pixelsPerUnit": 100, "sprites": sprites}
    (SPRITES_OUT / "Slides.json").write_text(json.dumps(description, indent=2) + "\n")


def main():
    for tool in ("rsvg-convert", "sox", "ffmpeg"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed (apt-get install librsvg2-bin sox ffmpeg)")
    VIDEO_OUT.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        for name, seconds, frame, sound in CLIPS:
            render_clip(pathlib.Path(folder), name, seconds, frame, sound)
            print(f"wrote data/video/{name} ({(VIDEO_OUT / name).stat().st_size} bytes)")
    render_slides()
    print("wrote data/ui/sprites/Slides.png and Slides.json")


if __name__ == "__main__":
    main()
