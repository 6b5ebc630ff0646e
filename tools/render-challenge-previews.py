#!/usr/bin/env python3
"""Draws each challenge's preview picture: its board seen from above.

For every challenge in data/challenges/ChallengeDefinitions.json this reads the
challenge's level scene (data/scenes/<Scene>.json), the level asset it names
(data/levels/<asset>.json) and draws the 8x8 board with its pillars, gutter
walls, gate posts, the healing tile, the resting balls and the starting pawns
of both teams in their team colours, as SVG in the game's flat style. The
pictures go onto one sheet, data/ui/sprites/ChallengePreviews.png, named after
the challenge's unlock key (CHALLENGE_STONE_PILLARS -> "StonePillars"), with
the sheet description beside it. The SVG sources are kept in
tools/challenge-previews/ so a picture can be read or touched up by hand.
Run from anywhere after changing a challenge or its level:
    python3 tools/render-challenge-previews.py
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
SOURCES = ROOT / "tools" / "challenge-previews"
OUT = DATA / "ui" / "sprites"
SHEET = "ChallengePreviews"

# One picture fills the summary's 360x240 preview panel at twice its size.
WIDTH, HEIGHT = 720, 480
COLUMNS = 2
BOARD = 8
TILE = 50
BOARD_X = (WIDTH - BOARD * TILE) // 2
BOARD_Y = (HEIGHT - BOARD * TILE) // 2

# The palette of the board's materials (data/materials) and the interface's card colour.
BACKGROUND = (0.18, 0.21, 0.30)
RIM = (0.30, 0.24, 0.18)
TILE_LIGHT = (0.80, 0.85, 0.72)
TILE_DARK = (0.50, 0.63, 0.50)
PILLAR = (0.34, 0.36, 0.44)
WALL = (0.42, 0.27, 0.16)
BALL = (1.0, 0.86, 0.20)
PLAYER = (0.95, 0.45, 0.20)
COMPUTER = (0.20, 0.48, 0.90)
HEAL = (0.35, 0.80, 0.40)
GATE = (0.90, 0.25, 0.25)
OUTLINE = (0.10, 0.10, 0.14)


def rgb(color, scale=1.0):
    r, g, b = (max(0, min(255, round(c * scale * 255))) for c in color)
    return f"#{r:02x}{g:02x}{b:02x}"


def load(path):
    try:
        return json.loads(path.read_text())
    except (OSError, ValueError) as error:
        sys.exit(f"{path.relative_to(ROOT)}: {error}")


def sprite_name(unlock_key):
    words = unlock_key.split("_")
    if words and words[0] == "CHALLENGE":
        words = words[1:]
    return "".join(word.capitalize() for word in words if word)


def tile_centre(tile):
    # x runs right, y runs up the screen: the player's side is at the bottom.
    x, y = tile
    return BOARD_X + (x + 0.5) * TILE, BOARD_Y + (BOARD - 1 - y + 0.5) * TILE


def on_board(tile):
    return 0 <= tile[0] < BOARD and 0 <= tile[1] < BOARD


class Level:
    """What a preview shows of a challenge's level."""

    def __init__(self, challenge):
        scene_name = challenge["Scene"]
        scene = load(DATA / "scenes" / f"{scene_name}.json")
        asset_name = None
        self.pillars, self.walls_south, self.walls_west, self.gates = set(), set(), set(), set()
        for component, obj in self.components(scene.get("objects", [])):
            if component.get("type") == "LevelData":
                asset_name = component.get("fields", {}).get("_levelAsset")
        if asset_name is None:
            sys.exit(f"scene {scene_name} has no LevelData naming its level")
        level = load(DATA / "levels" / f"{asset_name}.json")
        self.pillars |= {tuple(t) for t in level.get("BlockedTiles", [])}
        self.walls_south |= {tuple(t) for t in level.get("GuttersSouth", [])}
        self.walls_west |= {tuple(t) for t in level.get("GuttersWest", [])}
        self.templates(scene.get("objects", []))
        self.balls = [tuple(t) for t in level.get("BallTiles", [])]
        self.heal = tuple(level.get("StartingHPTile", [3, 4])) if level.get("ShowStartingHPTile", True) else None
        members = [challenge.get(f"TeamMember{i}") for i in (1, 2, 3)]
        players = sum(1 for m in members if m and m.get("Type", "None") != "None")
        self.players = [tuple(t) for t in level.get("PlayerStartTiles", [])][:players]
        teams = level.get("OpponentTeams", [])
        opponents = len(teams[0].get("Team", [])) if teams else 0
        self.opponents = [tuple(t) for t in level.get("OpponentStartTiles", [])][:opponents]

    @staticmethod
    def components(objects):
        for obj in objects:
            for component in obj.get("components", []):
                yield component, obj
            yield from Level.components(obj.get("children", []))

    def templates(self, objects):
        # Obstacles placed in the scene itself, by their board position (x, z).
        for obj in objects:
            template = obj.get("template", "")
            position = obj.get("position")
            if position is not None:
                x, z = position[0], position[2]
                if template == "board/BlockedTile":
                    self.pillars.add((round(x), round(z)))
                elif template == "board/GutterWall":
                    turned = abs(obj.get("rotation", [0, 0, 0])[1]) % 180 == 90
                    if turned:
                        self.walls_west.add((round(x + 0.5), round(z)))
                    else:
                        self.walls_south.add((round(x), round(z + 0.5)))
                elif template == "board/DamageGatePillar":
                    self.gates.add((round(x), round(z)))
            self.templates(obj.get("children", []))


def pawn(parts, tile, color, player):
    cx, cy = tile_centre(tile)
    parts.append(f'<ellipse cx="{cx}" cy="{cy + 14}" rx="16" ry="6" fill="#000000" opacity="0.25"/>')
    parts.append(f'<circle cx="{cx}" cy="{cy}" r="17" fill="{rgb(color)}" stroke="{rgb(OUTLINE)}" stroke-width="3"/>')
    parts.append(f'<circle cx="{cx - 5}" cy="{cy - 6}" r="5" fill="#ffffff" opacity="0.45"/>')
    if player:
        # The player's pawns carry a white band, so the teams read apart without colour as well.
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="10" fill="none" stroke="#ffffff" stroke-width="3"/>')


def preview_svg(level):
    p = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
         f'viewBox="0 0 {WIDTH} {HEIGHT}">',
         f'<rect width="{WIDTH}" height="{HEIGHT}" fill="{rgb(BACKGROUND)}"/>']
    size = BOARD * TILE
    p.append(f'<rect x="{BOARD_X - 14}" y="{BOARD_Y - 10}" width="{size + 28}" height="{size + 28}" rx="12" '
             f'fill="#000000" opacity="0.3"/>')
    p.append(f'<rect x="{BOARD_X - 12}" y="{BOARD_Y - 12}" width="{size + 24}" height="{size + 24}" rx="10" '
             f'fill="{rgb(RIM)}" stroke="{rgb(OUTLINE)}" stroke-width="3"/>')
    for x in range(BOARD):
        for y in range(BOARD):
            cx, cy = tile_centre((x, y))
            color = TILE_LIGHT if (x + y) % 2 else TILE_DARK
            p.append(f'<rect x="{cx - TILE / 2}" y="{cy - TILE / 2}" width="{TILE}" height="{TILE}" fill="{rgb(color)}"/>')
    p.append(f'<rect x="{BOARD_X}" y="{BOARD_Y}" width="{size}" height="{size}" fill="none" '
             f'stroke="{rgb(OUTLINE)}" stroke-width="2"/>')
    if level.heal is not None and on_board(level.heal) and level.heal not in level.pillars:
        cx, cy = tile_centre(level.heal)
        p.append(f'<rect x="{cx - 20}" y="{cy - 20}" width="40" height="40" rx="6" fill="{rgb(HEAL)}" '
                 f'stroke="{rgb(HEAL, 0.6)}" stroke-width="3"/>')
        p.append(f'<path d="M{cx - 4} {cy - 12}h8v8h8v8h-8v8h-8v-8h-8v-8h8z" fill="#ffffff"/>')
    for tile in sorted(level.pillars):
        if not on_board(tile):
            continue
        cx, cy = tile_centre(tile)
        p.append(f'<rect x="{cx - 22}" y="{cy - 20}" width="44" height="44" rx="6" fill="#000000" opacity="0.3"/>')
        p.append(f'<rect x="{cx - 22}" y="{cy - 23}" width="44" height="44" rx="6" fill="{rgb(PILLAR)}" '
                 f'stroke="{rgb(OUTLINE)}" stroke-width="3"/>')
        p.append(f'<rect x="{cx - 14}" y="{cy - 15}" width="28" height="28" rx="4" fill="{rgb(PILLAR, 1.35)}"/>')
    for x, y in sorted(level.walls_south):
        if 0 <= x < BOARD and 0 < y < BOARD:
            cx, cy = tile_centre((x, y))
            p.append(f'<rect x="{cx - TILE / 2 - 2}" y="{cy + TILE / 2 - 5}" width="{TILE + 4}" height="10" rx="4" '
                     f'fill="{rgb(WALL)}" stroke="{rgb(OUTLINE)}" stroke-width="2.5"/>')
    for x, y in sorted(level.walls_west):
        if 0 < x < BOARD and 0 <= y < BOARD:
            cx, cy = tile_centre((x, y))
            p.append(f'<rect x="{cx - TILE / 2 - 5}" y="{cy - TILE / 2 - 2}" width="10" height="{TILE + 4}" rx="4" '
                     f'fill="{rgb(WALL)}" stroke="{rgb(OUTLINE)}" stroke-width="2.5"/>')
    for tile in sorted(level.gates):
        if on_board(tile):
            cx, cy = tile_centre(tile)
            p.append(f'<path d="M{cx} {cy - 20}L{cx + 20} {cy}L{cx} {cy + 20}L{cx - 20} {cy}z" fill="{rgb(GATE)}" '
                     f'stroke="{rgb(OUTLINE)}" stroke-width="3"/>')
    for tile in level.balls:
        if on_board(tile):
            cx, cy = tile_centre(tile)
            p.append(f'<circle cx="{cx}" cy="{cy}" r="10" fill="{rgb(BALL)}" stroke="{rgb(OUTLINE)}" stroke-width="2.5"/>')
            p.append(f'<circle cx="{cx - 3}" cy="{cy - 3}" r="3" fill="#ffffff" opacity="0.7"/>')
    for tile in level.opponents:
        if on_board(tile):
            pawn(p, tile, COMPUTER, False)
    for tile in level.players:
        if on_board(tile):
            pawn(p, tile, PLAYER, True)
    p.append("</svg>")
    return "\n".join(p) + "\n"


def main():
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is needed (apt-get install librsvg2-bin)")
    definitions = load(DATA / "challenges" / "ChallengeDefinitions.json")
    challenges = [c for s in definitions.get("ChallengeSets", []) for c in s.get("ChallengeList", [])]
    if not challenges:
        sys.exit("no challenges to draw")
    SOURCES.mkdir(exist_ok=True)
    rows = (len(challenges) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * WIDTH, rows * HEIGHT
    sheet = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">']
    sprites = {}
    for index, challenge in enumerate(challenges):
        name = sprite_name(challenge.get("UnlockKey", ""))
        if not name or name in sprites:
            sys.exit(f"challenge {challenge.get('Scene')} needs an unlock key of its own to name its picture")
        svg = preview_svg(Level(challenge))
        (SOURCES / f"{name}.svg").write_text(svg)
        x, y = (index % COLUMNS) * WIDTH, (index // COLUMNS) * HEIGHT
        body = svg.split(">", 1)[1].rsplit("</svg>", 1)[0]
        sheet.append(f'<g transform="translate({x} {y})">{body}</g>')
        sprites[name] = {"rect": [x, y, WIDTH, HEIGHT]}
        expected = f"{SHEET}/{name}"
        if challenge.get("PreviewImage") != expected:
            print(f"note: {challenge.get('UnlockKey')} has PreviewImage {challenge.get('PreviewImage')!r}; "
                  f"its picture is {expected!r}")
    sheet.append("</svg>")
    with tempfile.TemporaryDirectory() as folder:
        combined = pathlib.Path(folder) / "sheet.svg"
        combined.write_text("\n".join(sheet))
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", str(OUT / f"{SHEET}.png"),
                        str(combined)], check=True)
    description = {"texture": f"{SHEET}.png", "pixelsPerUnit": 100, "sprites": sprites}
    (OUT / f"{SHEET}.json").write_text(json.dumps(description, indent=2) + "\n")
    print(f"wrote {SHEET}.png and {SHEET}.json with {len(sprites)} pictures")


if __name__ == "__main__":
    main()
