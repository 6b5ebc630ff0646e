#!/usr/bin/env python3
"""Builds the pawn figures, their pose clips and the shared pawn animator controller.

Sources: tools/figures/figures.json (one entry per skin: proportions, colours,
hair, hat and extras) and the poses written out below. Output, checked in so a
build needs no Python:
  data/templates/skins/<skin>.json   one low-poly, flat-shaded figure per skin
  data/clips/Pawn*.json              pose clips with their animation events
  data/animators/Pawn.json           the state machine every figure plays

Every figure shares one rig facing its local +x (the way the aims turn it):
  Root (hops and falls) / Hips / LegL, LegR (pivot at the hip)
                               / Torso / Head, ArmL, ArmR (pivot at the shoulder)
The right hand holds BallHolder/HeldBall. Run: python3 tools/make_figures.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYER = 6

J_ROOT = "Root"
J_HIPS = "Root/Hips"
J_TORSO = "Root/Hips/Torso"
J_HEAD = "Root/Hips/Torso/Head"
J_ARM_L = "Root/Hips/Torso/ArmL"
J_ARM_R = "Root/Hips/Torso/ArmR"
J_LEG_L = "Root/Hips/LegL"
J_LEG_R = "Root/Hips/LegR"

BUILDS = {"slim": (0.26, 0.36), "normal": (0.28, 0.42), "broad": (0.32, 0.52)}  # depth (x), width (z)
DARK = [0.10, 0.09, 0.12]
# Larger than life, so a figure reads on a phone screen.
FIGURE_SCALE = 1.2
SHOE = [0.16, 0.14, 0.16]


def r(v):
    return [round(float(x), 4) for x in v]


def material(color, alpha=1.0, glow=0.0):
    m = {"color": r(list(color[:3]) + [alpha])}
    if glow > 0:
        m["emissionColor"] = r([c * glow for c in color[:3]] + [1.0])
    return m


class Figure:
    def __init__(self, spec, palette):
        self.spec = spec
        self.palette = palette
        self.alpha = 0.6 if spec.get("ghost") else 1.0

    def color(self, name):
        if isinstance(name, list):
            return name
        return self.palette[name]

    def part(self, name, mesh, position, scale, color, rotation=None, glow=0.0, team=False, alpha=None):
        team_material = "TeamComputer" if self.spec.get("team") == "computer" else "TeamPlayer"
        fields = {"mesh": mesh, "materials": [team_material if team else material(self.color(color), self.alpha if alpha is None else alpha, glow)]}
        obj = {"name": name, "layer": LAYER, "position": r(position), "scale": r(scale),
               "components": [{"type": "MeshRenderer", "fields": fields}]}
        if team:
            obj["components"].append({"type": "TeamColour"})
        if rotation:
            obj["rotation"] = r(rotation)
        return obj

    @staticmethod
    def joint(name, position, children, rotation=None, scale=None):
        obj = {"name": name, "layer": LAYER, "position": r(position), "children": children}
        if rotation:
            obj["rotation"] = r(rotation)
        if scale:
            obj["scale"] = r(scale)
        return obj

    def extras(self, kind):
        return [e for e in self.spec.get("extras", []) if e["kind"] == kind]

    # ---- parts -------------------------------------------------------------------------------

    def head(self):
        s = self.spec
        skin = s["skin_tone"]
        parts = [self.part("HeadMesh", "FacetSphere", [0, 0.17, 0], [0.36, 0.36, 0.36], skin)]
        eye = [0.035, 0.075, 0.05]
        parts += [self.part("EyeL", "Cube", [0.165, 0.2, 0.068], eye, DARK, alpha=1.0),
                  self.part("EyeR", "Cube", [0.165, 0.2, -0.068], eye, DARK, alpha=1.0)]
        hair = s.get("hair")
        if hair:
            hc = hair["color"]
            style = hair["style"]
            if style != "mohawk":
                parts.append(self.part("Hair", "FacetSphere", [-0.025, 0.245, 0], [0.385, 0.25, 0.385], hc))
            if style == "long":
                parts.append(self.part("HairBack", "Cube", [-0.15, 0.1, 0], [0.1, 0.34, 0.34], hc))
            elif style == "ponytail":
                parts.append(self.part("Ponytail", "FacetCapsule", [-0.23, 0.14, 0], [0.1, 0.13, 0.1], hc, rotation=[0, 0, 35]))
            elif style == "bun":
                parts.append(self.part("Bun", "FacetSphere", [-0.12, 0.37, 0], [0.17, 0.17, 0.17], hc))
            elif style == "spiky":
                for i, (x, z, lean) in enumerate([(0.02, 0.0, -10), (-0.09, 0.08, 25), (-0.09, -0.08, 25), (0.06, 0.09, -20), (0.06, -0.09, -20)]):
                    parts.append(self.part("Spike%d" % i, "Cone", [x, 0.36, z], [0.12, 0.18, 0.12], hc,
                                           rotation=[(-lean if z > 0 else lean) if z else 0, 0, 20 if x < 0 else -15]))
            elif style == "mohawk":
                parts.append(self.part("Mohawk", "Cube", [-0.03, 0.35, 0], [0.3, 0.14, 0.07], hc))
        hat = s.get("hat")
        if hat:
            hc = hat["color"]
            kind = hat["kind"]
            if kind == "cap":
                parts.append(self.part("Cap", "FacetSphere", [-0.01, 0.27, 0], [0.395, 0.21, 0.395], hc))
                parts.append(self.part("Brim", "Cube", [0.17, 0.27, 0], [0.2, 0.03, 0.27], hc))
            elif kind == "beanie":
                parts.append(self.part("Beanie", "FacetSphere", [-0.01, 0.275, 0], [0.4, 0.3, 0.4], hc))
                parts.append(self.part("Pom", "FacetSphere", [-0.01, 0.44, 0], [0.1, 0.1, 0.1], hc))
            elif kind == "crown":
                parts.append(self.part("CrownBand", "FacetCylinder", [0, 0.36, 0], [0.3, 0.05, 0.3], hc, glow=0.2))
                for i, (x, z) in enumerate([(0.13, 0), (-0.13, 0), (0, 0.13), (0, -0.13)]):
                    parts.append(self.part("CrownPoint%d" % i, "Gem", [x, 0.45, z], [0.08, 0.14, 0.08], hc, glow=0.2))
            elif kind == "bucket":
                parts.append(self.part("BucketBrim", "FacetCylinder", [0, 0.28, 0], [0.52, 0.012, 0.52], hc))
                parts.append(self.part("BucketTop", "FacetCylinder", [-0.01, 0.34, 0], [0.36, 0.07, 0.36], hc))
            elif kind == "helmet":
                parts.append(self.part("Helmet", "FacetSphere", [-0.015, 0.23, 0], [0.42, 0.36, 0.42], hc))
                parts.append(self.part("HelmetStripe", "Cube", [-0.015, 0.36, 0], [0.36, 0.1, 0.06], "red"))
            elif kind == "headband":
                parts.append(self.part("Headband", "FacetCylinder", [0, 0.25, 0], [0.385, 0.03, 0.385], hc))
        for e in self.extras("glasses"):
            parts.append(self.part("Glasses", "Cube", [0.175, 0.2, 0], [0.02, 0.05, 0.24], e["color"], alpha=1.0))
        for e in self.extras("goggles"):
            parts.append(self.part("GoggleBand", "FacetCylinder", [0, 0.25, 0], [0.39, 0.035, 0.39], e["color"]))
            parts.append(self.part("GoggleLens", "Cube", [0.18, 0.26, 0], [0.04, 0.07, 0.22], [0.70, 0.92, 1.0], glow=0.15))
        for e in self.extras("antenna"):
            parts.append(self.part("AntennaStem", "FacetCylinder", [0, 0.42, 0], [0.025, 0.07, 0.025], DARK))
            parts.append(self.part("AntennaTip", "Gem", [0, 0.52, 0], [0.09, 0.09, 0.09], e["color"], glow=0.6))
        return parts

    def arm(self, name, z, right):
        s = self.spec
        hand_color = s["skin_tone"]
        hand_scale = 0.12
        gloves = self.extras("gloves")
        if gloves:
            hand_color = gloves[0]["color"]
            hand_scale = 0.16
        children = [self.part(name + "Sleeve", "FacetCapsule", [0, -0.17, 0], [0.12, 0.18, 0.12], None, team=True),
                    self.part(name + "Hand", "FacetSphere", [0, -0.36, 0], [hand_scale] * 3, hand_color)]
        if not right:
            for e in self.extras("shield"):
                children.append(self.part("Shield", "FacetCylinder", [0.08, -0.25, 0.02], [0.3, 0.025, 0.3], e["color"],
                                          rotation=[0, 0, 90], glow=0.15))
        if right:
            for e in self.extras("hook"):
                children.append(self.part("HookShaft", "Cube", [0.04, -0.44, 0], [0.03, 0.12, 0.03], e["color"]))
                children.append(self.part("HookTip", "Cube", [0.08, -0.49, 0], [0.08, 0.03, 0.03], e["color"]))
            children.append({"name": "BallHolder", "layer": LAYER, "position": [0.07, -0.4, 0],
                             "components": [{"type": "CharacterBallHandler", "fields": {"_standardFX": "HeldBall"}}],
                             "children": [{"name": "HeldBall", "layer": LAYER, "active": False, "scale": [0.3, 0.3, 0.3],
                                           "components": [{"type": "MeshRenderer", "fields": {"mesh": "FacetSphere", "materials": ["Ball"]}}]}]})
        return self.joint(name, [0, 0.42, z], children)

    def torso(self, depth, width):
        s = self.spec
        parts = [self.part("Shirt", "Cube", [0, 0.23, 0], [depth, 0.46, width], None, team=True)]
        if s.get("body") == "dress":
            parts.append(self.part("Skirt", "Cone", [0, 0.04, 0], [0.56, 0.5, 0.56], s["legs"]))
        for e in self.extras("belt"):
            parts.append(self.part("Belt", "Cube", [0, 0.05, 0], [depth + 0.02, 0.06, width + 0.02], e["color"]))
            parts.append(self.part("Buckle", "Cube", [depth / 2 + 0.012, 0.05, 0], [0.02, 0.06, 0.08], "gold", glow=0.2))
        for e in self.extras("scarf"):
            parts.append(self.part("Scarf", "FacetCylinder", [0, 0.455, 0], [depth + 0.06, 0.04, width - 0.04], e["color"]))
            parts.append(self.part("ScarfTail", "Cube", [-depth / 2 - 0.02, 0.33, width / 4], [0.04, 0.22, 0.08], e["color"], rotation=[0, 0, -8]))
        for e in self.extras("crystals"):
            for i, (y, z) in enumerate([(0.32, 0.09), (0.18, -0.08), (0.1, 0.1)]):
                parts.append(self.part("Crystal%d" % i, "Gem", [depth / 2 + 0.02, y, z], [0.09, 0.13, 0.09], e["color"], glow=0.5))
        for e in self.extras("backpack"):
            parts.append(self.part("Backpack", "Cube", [-depth / 2 - 0.06, 0.26, 0], [0.12, 0.28, width * 0.7], e["color"]))
        for e in self.extras("cape"):
            parts.append(self.part("Cape", "Cube", [-depth / 2 - 0.03, 0.18, 0], [0.03, 0.52, width + 0.04], e["color"], rotation=[0, 0, -7]))
        for e in self.extras("target"):
            for i, (size, color) in enumerate([(0.3, e["color"]), (0.2, "white"), (0.1, e["color"])]):
                parts.append(self.part("Target%d" % i, "FacetCylinder", [depth / 2 + 0.005 + 0.006 * i, 0.25, 0],
                                       [size, 0.01, size], color, rotation=[0, 0, 90]))
        arm_z = width / 2 + 0.065
        parts.append(self.joint("Head", [0, 0.44, 0], self.head(), scale=[1.15, 1.15, 1.15]))
        parts.append(self.arm("ArmL", arm_z, False))
        parts.append(self.arm("ArmR", -arm_z, True))
        return parts

    def leg(self, name, z):
        s = self.spec
        children = [self.part(name + "Mesh", "FacetCapsule", [0, -0.2, 0], [0.15, 0.2, 0.15], s["legs"]),
                    self.part(name + "Shoe", "Cube", [0.035, -0.4, 0], [0.21, 0.07, 0.14], SHOE)]
        return self.joint(name, [0, 0, z], children)

    def build(self):
        s = self.spec
        depth, width = BUILDS[s.get("build", "normal")]
        hips_children = [self.joint("Torso", [0, 0, 0], self.torso(depth, width))]
        if s.get("dummy"):
            # A training post: the legs are empty joints so the shared clips still find them.
            hips_children += [self.part("Post", "FacetCylinder", [0, -0.21, 0], [0.09, 0.21, 0.09], s["legs"]),
                              self.part("PostBase", "FacetCylinder", [0, -0.4, 0], [0.38, 0.02, 0.38], s["legs"]),
                              self.joint("LegL", [0, 0, 0.1], []), self.joint("LegR", [0, 0, -0.1], [])]
        else:
            hips_children += [self.leg("LegL", width * 0.24), self.leg("LegR", -width * 0.24)]
        h = s.get("height", 1.0) * FIGURE_SCALE
        root = self.joint("Root", [0, 0, 0], [self.joint("Hips", [0, 0.42, 0], hips_children)], scale=[h, h, h])
        shadow = {"name": "Shadow", "layer": LAYER, "position": [0, 0.012, 0], "scale": r([0.62 * h, 0.004, 0.62 * h]),
                  "components": [{"type": "MeshRenderer", "fields": {"mesh": "FacetCylinder",
                                                                    "materials": [{"shader": "Unlit/Transparent", "color": [0.05, 0.05, 0.1, 0.32]}]}},
                                 # Under the hips, fading a little as the figure hops.
                                 {"type": "BlobShadow", "fields": {"_shadowcaster": "Root/Hips", "_forceCastDownward": True,
                                                                   "_alphaFromDistance": True, "_distanceRange": [0.6, 1.6],
                                                                   "_alphaRange": [1.0, 0.3]}}]}
        return {
            "name": "Skin_" + s["skin"],
            "layer": LAYER,
            "components": [
                {"type": "Animator", "fields": {"controller": "Pawn"}},
                {"type": "PawnRotation"},
                {"type": "PawnAnimator", "fields": {
                    "_ballModel": "Root/Hips/Torso/ArmR/BallHolder/HeldBall",
                    "_animationKeys": "AnimationKeywords",
                    "_deathDuration": 1.0}},
                # The clips' sound events, posted by event name.
                {"type": "AnimationEventTriggerSound", "fields": SOUND_EVENTS},
            ],
            "children": [root, shadow],
        }


# ---- clips ------------------------------------------------------------------------------------
# Each clip: length, loop, joints {path: {"rotation"|"position": [[t, x, y, z], ...]}}, events.
# Rotations in degrees. The figure faces +x: z turns swing arms and legs forward (+) or back (-),
# and lean the torso back (+) or forward (-); x turns raise the left arm outwards (-) and the right (+).

SOUND_EVENTS = {"footstepEvent": "Play_Footstep", "throwVOEvent": "Play_VO_Throw", "throwFoleyEvent": "Play_Foley_Throw",
                "hurtVOEvent": "Play_VO_Hurt", "knockoutVOEvent": "Play_VO_Knockout", "pickUpEventEvent": "Play_Foley_PickUp",
                "abilityFoleyEvent": "Play_Foley_Ability", "abilityFoley2Event": "Play_Foley_Ability",
                "abilityFoley3Event": "Play_Foley_Ability"}


def rot(*keys):
    return {"rotation": [list(k) for k in keys]}


def pos(*keys):
    return {"position": [list(k) for k in keys]}


def merge(*tracks):
    out = {}
    for t in tracks:
        out.update(t)
    return out


def clip(length, loop, joints, events=()):
    return {"length": length, "loop": loop, "joints": joints,
            "events": [{"time": t, "function": f} for t, f in events]}


REST_ARMS = {J_ARM_L: rot((0, -7, 0, 0)), J_ARM_R: rot((0, 7, 0, 0))}

CLIPS = {
    "PawnIdle": clip(2.0, True, {
        J_ROOT: pos((0, 0, 0, 0), (1.0, 0, -0.012, 0), (2.0, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (1.0, 0, 0, -2.5), (2.0, 0, 0, 0)),
        J_HEAD: rot((0, 0, 0, 0), (1.0, 0, 0, 3), (2.0, 0, 0, 0)),
        J_ARM_L: rot((0, -7, 0, 2), (1.0, -9, 0, -3), (2.0, -7, 0, 2)),
        J_ARM_R: rot((0, 7, 0, 2), (1.0, 9, 0, -3), (2.0, 7, 0, 2)),
    }),
    "PawnIdleBall": clip(2.0, True, {
        J_ROOT: pos((0, 0, 0, 0), (1.0, 0, -0.012, 0), (2.0, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (1.0, 0, 0, -2.5), (2.0, 0, 0, 0)),
        J_ARM_L: rot((0, -7, 0, 2), (1.0, -9, 0, -3), (2.0, -7, 0, 2)),
        J_ARM_R: rot((0, 12, 0, 62), (1.0, 12, 0, 56), (2.0, 12, 0, 62)),
    }),
    "PawnWalk": clip(0.5, True, {
        J_ROOT: pos((0, 0, 0, 0), (0.125, 0, 0.04, 0), (0.25, 0, 0, 0), (0.375, 0, 0.04, 0), (0.5, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, -6)),
        J_LEG_L: rot((0, 0, 0, 32), (0.25, 0, 0, -32), (0.5, 0, 0, 32)),
        J_LEG_R: rot((0, 0, 0, -32), (0.25, 0, 0, 32), (0.5, 0, 0, -32)),
        J_ARM_L: rot((0, -7, 0, -28), (0.25, -7, 0, 28), (0.5, -7, 0, -28)),
        J_ARM_R: rot((0, 7, 0, 28), (0.25, 7, 0, -28), (0.5, 7, 0, 28)),
    }, [(0.0, "Footstep"), (0.25, "Footstep")]),
    "PawnAim": clip(1.0, True, {
        J_TORSO: rot((0, 0, -18, 8), (0.5, 0, -20, 10), (1.0, 0, -18, 8)),
        J_ARM_R: rot((0, 12, 0, -140), (0.5, 12, 0, -146), (1.0, 12, 0, -140)),
        J_ARM_L: rot((0, -10, 0, 60)),
        J_LEG_L: rot((0, 0, 0, 14)),
        J_LEG_R: rot((0, 0, 0, -12)),
    }),
    "PawnThrow": clip(0.7, False, {
        J_TORSO: rot((0, 0, -18, 8), (0.12, 0, -24, 12), (0.25, 0, 18, -18), (0.45, 0, 10, -10), (0.7, 0, 0, 0)),
        J_ARM_R: rot((0, 12, 0, -140), (0.12, 12, 0, -165), (0.25, 8, 0, 75), (0.45, 8, 0, 40), (0.7, 7, 0, 0)),
        J_ARM_L: rot((0, -10, 0, 60), (0.25, -25, 0, -30), (0.7, -7, 0, 0)),
        J_LEG_L: rot((0, 0, 0, 14), (0.25, 0, 0, 24), (0.7, 0, 0, 0)),
        J_LEG_R: rot((0, 0, 0, -12), (0.25, 0, 0, -20), (0.7, 0, 0, 0)),
    }, [(0.18, "ThrowVO"), (0.25, "ThrowFoley"), (0.25, "ThrowFireBallEvent"), (0.6, "ThrowFinishedEvent")]),
    "PawnUnderhand": clip(0.6, False, {
        J_TORSO: rot((0, 0, 0, 0), (0.15, 0, 0, -12), (0.3, 0, 0, 4), (0.6, 0, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.15, 7, 0, -55), (0.3, 7, 0, 75), (0.6, 7, 0, 0)),
        J_ROOT: pos((0, 0, 0, 0), (0.15, 0, -0.04, 0), (0.6, 0, 0, 0)),
    }, [(0.3, "ThrowFoley"), (0.3, "UnderhandThrowEvent")]),
    "PawnCatch": clip(0.45, False, {
        J_ARM_L: rot((0, -7, 0, 0), (0.12, -4, 0, 80), (0.3, -4, 0, 70), (0.45, -7, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.12, 4, 0, 80), (0.3, 4, 0, 70), (0.45, 7, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (0.15, 0, 0, 8), (0.45, 0, 0, 0)),
        J_ROOT: pos((0, 0, 0, 0), (0.15, 0, -0.04, 0), (0.45, 0, 0, 0)),
    }),
    "PawnPickUp": clip(0.6, False, {
        J_ROOT: pos((0, 0, 0, 0), (0.25, 0, -0.08, 0), (0.6, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (0.25, 0, 0, -38), (0.6, 0, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.25, 5, 0, 55), (0.45, 10, 0, 60), (0.6, 12, 0, 62)),
        J_LEG_L: rot((0, 0, 0, 0), (0.25, 0, 0, 22), (0.6, 0, 0, 0)),
        J_LEG_R: rot((0, 0, 0, 0), (0.25, 0, 0, -8), (0.6, 0, 0, 0)),
    }, [(0.3, "PickUpEvent")]),
    "PawnHit": clip(0.45, False, {
        J_ROOT: pos((0, 0, 0, 0), (0.08, -0.07, 0.03, 0), (0.45, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (0.08, 8, 0, 22), (0.45, 0, 0, 0)),
        J_HEAD: rot((0, 0, 0, 0), (0.08, 0, 0, 18), (0.45, 0, 0, 0)),
        J_ARM_L: rot((0, -7, 0, 0), (0.1, -35, 0, -30), (0.45, -7, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.1, 35, 0, -30), (0.45, 7, 0, 0)),
    }, [(0.02, "HurtVO")]),
    "PawnKnockedOut": clip(1.0, False, {
        J_ROOT: merge(rot((0, 0, 0, 0), (0.15, 0, 0, 12), (0.6, 0, 0, 84), (1.0, 0, 0, 82)),
                      pos((0, 0, 0, 0), (0.15, 0, 0.1, 0), (0.6, 0, 0.1, 0), (1.0, 0, 0.1, 0))),
        J_HEAD: rot((0, 0, 0, 0), (0.6, 0, 25, 10)),
        J_ARM_L: rot((0, -7, 0, 0), (0.6, -40, 0, -150)),
        J_ARM_R: rot((0, 7, 0, 0), (0.6, 40, 0, -150)),
        J_LEG_L: rot((0, 0, 0, 0), (0.6, -12, 0, 15)),
        J_LEG_R: rot((0, 0, 0, 0), (0.6, 12, 0, 5)),
    }, [(0.05, "KnockoutVO")]),
    "PawnMelee": clip(0.7, False, {
        J_ROOT: pos((0, 0, 0, 0), (0.15, -0.04, 0, 0), (0.3, 0.14, 0, 0), (0.7, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (0.15, 0, 20, 10), (0.3, 0, -25, -20), (0.7, 0, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.15, 20, 0, -100), (0.3, 10, 0, 90), (0.5, 10, 0, 70), (0.7, 7, 0, 0)),
        J_ARM_L: rot((0, -7, 0, 0), (0.3, -20, 0, -35), (0.7, -7, 0, 0)),
        J_LEG_L: rot((0, 0, 0, 0), (0.3, 0, 0, 30), (0.7, 0, 0, 0)),
        J_LEG_R: rot((0, 0, 0, 0), (0.3, 0, 0, -25), (0.7, 0, 0, 0)),
    }, [(0.15, "AbilityFoley2"), (0.3, "MeleeHitEvent"), (0.6, "MeleeCompleteEvent")]),
    "PawnSteal": clip(0.7, False, {
        J_ROOT: pos((0, 0, 0, 0), (0.3, 0.18, -0.04, 0), (0.6, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (0.3, 0, 0, -28), (0.6, 0, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.3, 2, 0, 95), (0.5, 10, 0, 40), (0.7, 12, 0, 62)),
        J_LEG_L: rot((0, 0, 0, 0), (0.3, 0, 0, 30), (0.6, 0, 0, 0)),
        J_LEG_R: rot((0, 0, 0, 0), (0.3, 0, 0, -28), (0.6, 0, 0, 0)),
    }, [(0.25, "AbilityFoley3"), (0.3, "StealEvent"), (0.6, "StealCompleteEvent")]),
    "PawnPlantSeed": clip(1.0, False, {
        J_ROOT: pos((0, 0, 0, 0), (0.3, 0, -0.13, 0), (0.8, 0, -0.13, 0), (1.0, 0, 0, 0)),
        J_TORSO: rot((0, 0, 0, 0), (0.3, 0, 0, -24), (0.8, 0, 0, -20), (1.0, 0, 0, 0)),
        J_LEG_L: rot((0, 0, 0, 0), (0.3, 0, 0, 75), (0.8, 0, 0, 75), (1.0, 0, 0, 0)),
        J_LEG_R: rot((0, 0, 0, 0), (0.3, 0, 0, -20), (0.8, 0, 0, -20), (1.0, 0, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.3, 5, 0, 50), (0.7, 5, 0, 35), (1.0, 7, 0, 0)),
    }, [(0.3, "SeedOutEvent"), (0.7, "AbilityFoley"), (0.7, "PlantSeedEvent")]),
    "PawnCast": clip(0.6, False, {
        J_ROOT: pos((0, 0, 0, 0), (0.2, 0, 0.1, 0), (0.35, 0, 0, 0)),
        J_ARM_L: rot((0, -7, 0, 0), (0.2, -25, 0, 165), (0.45, -25, 0, 160), (0.6, -7, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.2, 25, 0, 165), (0.45, 25, 0, 160), (0.6, 7, 0, 0)),
        J_HEAD: rot((0, 0, 0, 0), (0.2, 0, 0, 15), (0.6, 0, 0, 0)),
    }, [(0.15, "AbilityFoley")]),
    "PawnReady": clip(1.0, True, {
        J_ROOT: pos((0, 0, -0.04, 0), (0.5, 0, -0.055, 0), (1.0, 0, -0.04, 0)),
        J_TORSO: rot((0, 0, 0, -10)),
        J_ARM_L: rot((0, -15, 0, 70), (0.5, -15, 0, 64), (1.0, -15, 0, 70)),
        J_ARM_R: rot((0, 15, 0, 70), (0.5, 15, 0, 64), (1.0, 15, 0, 70)),
        J_LEG_L: rot((0, -6, 0, 16)),
        J_LEG_R: rot((0, 6, 0, -12)),
    }),
    "PawnDashReady": clip(0.8, True, {
        J_ROOT: pos((0, 0, -0.05, 0), (0.4, 0, -0.07, 0), (0.8, 0, -0.05, 0)),
        J_TORSO: rot((0, 0, 0, -28)),
        J_LEG_L: rot((0, 0, 0, 32)),
        J_LEG_R: rot((0, 0, 0, -22)),
        J_ARM_L: rot((0, -10, 0, -35)),
        J_ARM_R: rot((0, 10, 0, 35)),
    }),
    "PawnDash": clip(0.3, True, {
        J_ROOT: pos((0, 0, 0.02, 0), (0.15, 0, 0.06, 0), (0.3, 0, 0.02, 0)),
        J_TORSO: rot((0, 0, 0, -32)),
        J_LEG_L: rot((0, 0, 0, 45), (0.15, 0, 0, -35), (0.3, 0, 0, 45)),
        J_LEG_R: rot((0, 0, 0, -35), (0.15, 0, 0, 45), (0.3, 0, 0, -35)),
        J_ARM_L: rot((0, -12, 0, -60)),
        J_ARM_R: rot((0, 12, 0, -60)),
    }),
    "PawnDashEnd": clip(0.35, False, {
        J_TORSO: rot((0, 0, 0, -30), (0.12, 0, 0, 10), (0.35, 0, 0, 0)),
        J_ROOT: pos((0, 0, 0.02, 0), (0.12, 0, -0.06, 0), (0.35, 0, 0, 0)),
    }, [(0.25, "DashCompleteEvent")]),
    "PawnAimRope": clip(0.8, True, {
        J_ARM_R: rot((0, 25, 0, 165), (0.2, 5, 0, 175), (0.4, -15, 0, 165), (0.6, 5, 0, 155), (0.8, 25, 0, 165)),
        J_TORSO: rot((0, 0, -10, 6)),
        J_ARM_L: rot((0, -10, 0, 45)),
    }),
    "PawnThrowRope": clip(0.5, False, {
        J_ARM_R: rot((0, 20, 0, 165), (0.15, 5, 0, 80), (0.4, 5, 0, 85), (0.5, 7, 0, 60)),
        J_TORSO: rot((0, 0, -10, 6), (0.15, 0, 12, -16), (0.5, 0, 0, -6)),
    }),
    "PawnBeam": clip(0.6, True, {
        J_ARM_L: rot((0, -6, 0, 88), (0.3, -3, 0, 92), (0.6, -6, 0, 88)),
        J_ARM_R: rot((0, 6, 0, 88), (0.3, 3, 0, 92), (0.6, 6, 0, 88)),
        J_TORSO: rot((0, 0, 0, 8)),
        J_LEG_L: rot((0, 0, 0, 18)),
        J_LEG_R: rot((0, 0, 0, -14)),
    }),
    "PawnVanish": clip(0.4, False, {
        J_ROOT: merge(rot((0, 0, 0, 0), (0.2, 0, 180, 0), (0.4, 0, 359, 0)), pos((0, 0, 0, 0), (0.4, 0, 0.18, 0))),
        J_ARM_L: rot((0, -7, 0, 0), (0.2, -30, 0, 160)),
        J_ARM_R: rot((0, 7, 0, 0), (0.2, 30, 0, 160)),
    }),
    "PawnAppear": clip(0.4, False, {
        J_ROOT: merge(rot((0, 0, 359, 0), (0.2, 0, 180, 0), (0.4, 0, 0, 0)), pos((0, 0, 0.18, 0), (0.3, 0, -0.03, 0), (0.4, 0, 0, 0))),
        J_ARM_L: rot((0, -30, 0, 160), (0.4, -7, 0, 0)),
        J_ARM_R: rot((0, 30, 0, 160), (0.4, 7, 0, 0)),
    }),
    "PawnDeflect": clip(0.4, False, {
        J_TORSO: rot((0, 0, 0, 0), (0.1, 0, 25, 0), (0.4, 0, 0, 0)),
        J_ARM_L: rot((0, -7, 0, 0), (0.1, -40, 0, 110), (0.25, -20, 0, 60), (0.4, -7, 0, 0)),
    }),
    "PawnCounter": clip(0.6, False, {
        J_ROOT: rot((0, 0, 0, 0), (0.45, 0, -359, 0), (0.6, 0, -359, 0)),
        J_ARM_L: rot((0, -7, 0, 0), (0.1, -80, 0, 10), (0.45, -80, 0, 10), (0.6, -7, 0, 0)),
        J_ARM_R: rot((0, 7, 0, 0), (0.1, 80, 0, 10), (0.45, 80, 0, 10), (0.6, 7, 0, 0)),
    }),
}


def controller():
    bools = ["hasBall", "isMoving", "isAiming", "isAiTurn", "ReadyToDeflect", "isAimingRope", "readyToDash",
             "isDashing", "readyToCounter", "isAimingSwitcharoo", "abilityStateActive"]
    # damageTaken before died: a fatal hit plays the flinch for one frame, then the fall.
    action_triggers = [
        ("throwBall", "Throw"), ("underhandThrow", "Underhand"), ("catchBallTrigger", "Catch"),
        ("pickUpBallTrigger", "PickUp"), ("damageTaken", "Hit"), ("died", "KnockedOut"), ("MeleeAttack", "Melee"),
        ("ballStolen", "Steal"), ("plantSeed", "PlantSeed"), ("summon", "Cast"), ("SummonShield", "Cast"),
        ("activateAbility", "Cast"), ("switcharooTrigger", "Cast"), ("throwRope", "ThrowRope"),
        ("TractorBeamStart", "Beam"), ("PreTeleport", "Vanish"), ("Teleported", "Appear"),
        ("DeflectedBall", "Deflect"), ("counterTrigger", "Counter")]
    triggers = sorted({t for t, _ in action_triggers} | {"TractorBeamEnd", "Talking"})
    idle_tag = [{"type": "NotifyPawnAnimatorOnStateEnter", "fields": {"_stateType": 2}},
                {"type": "RandomizeTimeOnStateEnter"}]
    states = [
        {"name": "Idle", "clip": "PawnIdle", "behaviours": idle_tag},
        {"name": "IdleBall", "clip": "PawnIdleBall", "behaviours": idle_tag},
        {"name": "Walk", "clip": "PawnWalk"},
        {"name": "Aim", "clip": "PawnAim"},
        {"name": "Throw", "clip": "PawnThrow"},
        {"name": "Underhand", "clip": "PawnUnderhand"},
        {"name": "Catch", "clip": "PawnCatch"},
        {"name": "PickUp", "clip": "PawnPickUp"},
        {"name": "Hit", "clip": "PawnHit"},
        {"name": "KnockedOut", "clip": "PawnKnockedOut"},
        {"name": "Melee", "clip": "PawnMelee", "behaviours": [{"type": "NotifyPawnAnimatorOnStateExit", "fields": {"_stateType": 0}}]},
        {"name": "Steal", "clip": "PawnSteal"},
        {"name": "PlantSeed", "clip": "PawnPlantSeed"},
        {"name": "Cast", "clip": "PawnCast"},
        {"name": "Ready", "clip": "PawnReady"},
        {"name": "DashReady", "clip": "PawnDashReady"},
        {"name": "Dash", "clip": "PawnDash", "behaviours": [{"type": "NotifyPawnAnimatorOnStateExit", "fields": {"_stateType": 1}}]},
        {"name": "DashEnd", "clip": "PawnDashEnd", "behaviours": [{"type": "NotifyPawnAnimatorOnStateExit", "fields": {"_stateType": 1}}]},
        {"name": "AimRope", "clip": "PawnAimRope"},
        {"name": "ThrowRope", "clip": "PawnThrowRope"},
        {"name": "Beam", "clip": "PawnBeam"},
        {"name": "Vanish", "clip": "PawnVanish"},
        {"name": "Appear", "clip": "PawnAppear"},
        {"name": "Deflect", "clip": "PawnDeflect"},
        {"name": "Counter", "clip": "PawnCounter"},
    ]
    # The board waits on the blocking states, and damage must show at once: those start from any state.
    # The other reactions start only from the free-standing states, so they never cut a blocking clip short;
    # one that comes during such a clip plays after it.
    blocking = {"throwBall", "underhandThrow", "pickUpBallTrigger", "damageTaken", "died", "MeleeAttack",
                "ballStolen", "plantSeed"}
    t = []
    for trigger, state in action_triggers:
        if trigger in blocking:
            t.append({"from": "Any", "to": state, "conditions": [{"parameter": trigger}]})
    for free in ("Idle", "IdleBall", "Walk", "Aim", "AimRope", "Ready", "DashReady", "Beam"):
        for trigger, state in action_triggers:
            if trigger not in blocking and state != free:
                t.append({"from": free, "to": state, "conditions": [{"parameter": trigger}]})
    for idle in ("Idle", "IdleBall"):
        t += [
            {"from": idle, "to": "Walk", "conditions": [{"parameter": "isMoving", "value": True}]},
            {"from": idle, "to": "Aim", "conditions": [{"parameter": "isAiming", "value": True}]},
            {"from": idle, "to": "AimRope", "conditions": [{"parameter": "isAimingRope", "value": True}]},
            {"from": idle, "to": "Dash", "conditions": [{"parameter": "isDashing", "value": True}]},
            {"from": idle, "to": "DashReady", "conditions": [{"parameter": "readyToDash", "value": True}]},
        ]
        for b in ("ReadyToDeflect", "readyToCounter", "abilityStateActive", "isAimingSwitcharoo"):
            t.append({"from": idle, "to": "Ready", "conditions": [{"parameter": b, "value": True}]})
    t += [
        {"from": "Idle", "to": "IdleBall", "conditions": [{"parameter": "hasBall", "value": True}]},
        {"from": "IdleBall", "to": "Idle", "conditions": [{"parameter": "hasBall", "value": False}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "isMoving", "value": False}]},
        {"from": "Aim", "to": "Idle", "conditions": [{"parameter": "isAiming", "value": False}]},
        {"from": "AimRope", "to": "Idle", "conditions": [{"parameter": "isAimingRope", "value": False}]},
        {"from": "DashReady", "to": "Dash", "conditions": [{"parameter": "isDashing", "value": True}]},
        {"from": "DashReady", "to": "Idle", "conditions": [{"parameter": "readyToDash", "value": False}]},
        {"from": "Dash", "to": "DashEnd", "conditions": [{"parameter": "isDashing", "value": False}]},
        {"from": "Ready", "to": "Idle", "conditions": [{"parameter": b, "value": False} for b in
                                                       ("ReadyToDeflect", "readyToCounter", "abilityStateActive", "isAimingSwitcharoo")]},
        {"from": "Beam", "to": "Idle", "conditions": [{"parameter": "TractorBeamEnd"}]},
    ]
    for state in ("Throw", "Underhand", "Catch", "PickUp", "Hit", "Melee", "Steal", "PlantSeed", "Cast", "DashEnd",
                  "ThrowRope", "Vanish", "Appear", "Deflect", "Counter"):
        t.append({"from": state, "to": "Idle", "exitTime": 1.0})
    return {"defaultState": "Idle",
            "parameters": [{"name": b, "type": "bool"} for b in bools] + [{"name": n, "type": "trigger"} for n in triggers],
            "states": states, "transitions": t}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    with open(os.path.join(ROOT, "tools/figures/figures.json")) as f:
        source = json.load(f)
    for spec in source["figures"]:
        write("data/templates/skins/%s.json" % spec["skin"], Figure(spec, source["palette"]).build())
    for name, data in CLIPS.items():
        write("data/clips/%s.json" % name, data)
    write("data/animators/Pawn.json", controller())


if __name__ == "__main__":
    main()
