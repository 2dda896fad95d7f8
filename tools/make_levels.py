#!/usr/bin/env python3
"""Builds the chase content from the table below: the ten level templates (content/prefabs/LevelN.json),
the chase assets (content/assets/chase/*.json and the sprite images) and the game scene
(content/scenes/Game.json).

    python3 tools/make_levels.py            # writes into ./content
    python3 tools/make_levels.py --out DIR  # writes into DIR (same layout)

Everything that sits along the road is placed by road length in world units. The road curve is the
engine's centripetal Catmull-Rom through the control points; this script evaluates the same curve so that
track objects stand on the road and face along it.
"""
import argparse
import json
import math
import os
import struct
import zlib

# ---------------------------------------------------------------------------------------------------------
# The levels. Lengths and positions are road lengths in world units; `turns` shapes the road (heading
# change in degrees per leg, each leg `leg` units long).
#
# gates: (at, kind, [(ahead, side, reach, degreesPerSecond)]) -- obstacles stand `ahead` units past the
#        gate, their pivot `side` units off the centre line; the arm is sized so that, swinging round, it
#        reaches `reach` units into the police vehicle's lane (negative: it always stays clear of it),
#        measured against the curve itself so that bends do not bring the road closer than planned.
# boosters: (at, factor, duration); areas: (at, length, factor); money: positions.
# bounty: what catching the thief pays into the "Money" wallet (a player who wins every level can buy the
#         first paid car after level 3 and the dearest after level 10).
LEVELS = [
    dict(name="SLICK RICK", bounty=10, amount="12.500$", stars=1, health=2, speed=5.7, boost=6, sky="ChaseSkyDay",
         road="#3A3F47", line="#F2F2F2", cut=True, leg=30, turns=[0, 10, 15, -10, -15, 0],
         gates=[(60, "OnEnter", [(18, 5.0, -0.6, 90)]), (110, "OnExit", [(16, -5.0, -0.6, 120)])],
         boosters=[(35, 1.3, 1.5)], areas=[(75, 14, 0.7), (130, 12, 1.3)], money=[25, 50, 90, 120]),
    dict(name="MAD MAGDA", bounty=15, amount="48.000$", stars=1, health=2, speed=5.9, boost=6, sky="ChaseSkyDay",
         road="#3A3F47", line="#F2D16B", cut=False, leg=30, turns=[0, 20, 20, -10, -25, -10, 15],
         gates=[(55, "OnEnter", [(18, 5.0, -0.6, 100)]), (120, "OnExit", [(16, -5.0, -0.6, 120)])],
         boosters=[(40, 1.3, 1.5), (150, 1.3, 1.5)], areas=[(80, 14, 0.7), (165, 14, 1.3)],
         money=[30, 70, 100, 140, 180]),
    dict(name="THE TWINS", bounty=20, amount="150.000$", stars=2, health=3, speed=5.3, boost=7, sky="ChaseSkyDusk",
         road="#33363D", line="#FFFFFF", cut=False, leg=30, turns=[0, 25, 25, -15, -30, -20, 10, 25],
         gates=[(60, "OnEnter", [(18, 5.0, -0.5, 100)]), (130, "OnExit", [(16, -5.0, -0.5, 120)]),
                (190, "OnEnter", [(18, 5.0, -0.5, 140), (24, -5.0, -0.5, 140)])],
         boosters=[(45, 1.3, 1.5), (160, 1.4, 1.5)], areas=[(90, 16, 0.7), (205, 16, 1.3)],
         money=[30, 75, 110, 150, 200, 225]),
    dict(name="BARON VOSS", bounty=40, amount="420.000$", stars=2, health=3, speed=5.7, boost=8, sky="ChaseSkyDusk",
         road="#2E3138", line="#F2D16B", cut=False, leg=32, turns=[0, 30, 30, -20, -40, -20, 20, 35, 10],
         gates=[(60, "OnExit", [(18, 5.0, 0.0, 110)]), (140, "OnEnter", [(16, -5.0, 0.0, 130)]),
                (215, "OnExit", [(18, 5.0, 0.0, 150), (24, -5.0, 0.0, 150)])],
         boosters=[(40, 1.4, 1.5), (180, 1.4, 1.5)], areas=[(95, 16, 0.7), (240, 16, 1.4)],
         money=[30, 70, 120, 170, 230, 260]),
    dict(name="LADY NIGHTSHADE", bounty=50, amount="1.200.000$", stars=3, health=4, speed=5.4, boost=8,
         sky="ChaseSkyNight", road="#2A2D33", line="#7FD1FF", cut=False, leg=32,
         turns=[0, 35, 35, -30, -45, -10, 30, 40, 0, -30],
         gates=[(60, "OnEnter", [(18, 5.0, 0.1, 110)]), (140, "OnExit", [(16, -5.0, 0.1, 140)]),
                (225, "OnEnter", [(18, 5.0, 0.1, 150), (24, -5.0, 0.1, 150)])],
         boosters=[(45, 1.4, 1.8), (190, 1.4, 1.8)], areas=[(100, 18, 0.65), (260, 18, 1.4)],
         money=[30, 80, 120, 170, 210, 250, 280]),
    dict(name="KING KOBRA", bounty=60, amount="3.300.000$", stars=3, health=4, speed=5.8, boost=9, sky="ChaseSkyNight",
         road="#2A2D33", line="#FFFFFF", cut=True, leg=34, turns=[0, 30, 40, -20, -50, -30, 20, 45, 20, -20, -35],
         gates=[(60, "OnExit", [(18, 5.0, 0.15, 120)]), (150, "OnEnter", [(16, -5.0, 0.15, 140)]),
                (240, "OnExit", [(18, 5.0, 0.15, 160), (24, -5.0, 0.15, 160)])],
         boosters=[(45, 1.4, 2.0), (200, 1.5, 1.8)], areas=[(105, 18, 0.65), (280, 18, 1.4)],
         money=[30, 80, 130, 180, 230, 270, 310]),
    dict(name="DOC FANG", bounty=70, amount="8.000.000$", stars=4, health=5, speed=5.5, boost=8, sky="ChaseSkyDay",
         road="#30343B", line="#F2D16B", cut=False, leg=34, turns=[0, 40, 40, -30, -50, -20, 30, 50, 10, -40, -20],
         gates=[(60, "OnEnter", [(18, 5.0, 0.15, 120)]), (150, "OnExit", [(16, -5.0, 0.15, 150)]),
                (245, "OnEnter", [(18, 5.0, 0.15, 160), (24, -5.0, 0.15, 160)]),
                (300, "OnExit", [(18, -5.0, 0.15, 180)])],
         boosters=[(45, 1.5, 2.0), (210, 1.5, 2.0)], areas=[(110, 18, 0.6), (275, 18, 1.45)],
         money=[30, 90, 130, 180, 230, 280, 330]),
    dict(name="MISS VENOM", bounty=80, amount="22.000.000$", stars=4, health=5, speed=5.8, boost=8,
         sky="ChaseSkyDusk", road="#2C2F35", line="#FF8FA3", cut=False, leg=35,
         turns=[0, 45, 40, -35, -55, -20, 35, 55, 15, -45, -30, 20],
         gates=[(60, "OnExit", [(18, 5.0, 0.2, 130)]), (155, "OnEnter", [(16, -5.0, 0.2, 150)]),
                (250, "OnExit", [(18, 5.0, 0.2, 170), (24, -5.0, 0.2, 170)]),
                (320, "OnEnter", [(18, -5.0, 0.2, 190)])],
         boosters=[(45, 1.5, 2.0), (215, 1.5, 2.0), (300, 1.5, 1.5)], areas=[(110, 18, 0.6), (285, 20, 1.5)],
         money=[30, 90, 140, 190, 240, 290, 340, 370]),
    dict(name="GENERAL GRIM", bounty=90, amount="75.000.000$", stars=5, health=6, speed=5.6, boost=9,
         sky="ChaseSkyNight", road="#26292E", line="#7FD1FF", cut=False, leg=36,
         turns=[0, 45, 45, -40, -60, -25, 40, 60, 20, -50, -35, 25, 30, -25, -20],
         gates=[(60, "OnEnter", [(18, 5.0, 0.2, 130)]), (160, "OnExit", [(16, -5.0, 0.2, 160)]),
                (255, "OnEnter", [(18, 5.0, 0.2, 170), (24, -5.0, 0.2, 170)]),
                (335, "OnExit", [(18, -5.0, 0.2, 190), (24, 5.0, 0.2, 190)])],
         boosters=[(45, 1.5, 2.0), (220, 1.6, 2.0), (310, 1.5, 1.5)], areas=[(115, 20, 0.6), (290, 20, 1.5)],
         money=[30, 90, 140, 200, 250, 300, 350, 400]),
    dict(name="DON KARLONE", bounty=110, amount="222.000.000$", stars=5, health=7, speed=5.4, boost=9,
         sky="ChaseSkyNight", road="#222428", line="#FFD700", cut=False, leg=36,
         turns=[0, 50, 45, -45, -60, -30, 45, 60, 25, -55, -40, 30, 40, -20, -30, 20, 35, 0],
         gates=[(60, "OnExit", [(18, 5.0, 0.25, 140)]), (160, "OnEnter", [(16, -5.0, 0.25, 160)]),
                (260, "OnExit", [(18, 5.0, 0.25, 180), (24, -5.0, 0.25, 180)]),
                (345, "OnEnter", [(18, -5.0, 0.25, 200), (24, 5.0, 0.25, 200)])],
         boosters=[(45, 1.5, 2.0), (225, 1.6, 2.0), (320, 1.6, 1.5)], areas=[(115, 20, 0.55), (295, 22, 1.5)],
         money=[30, 90, 150, 200, 260, 310, 360, 410, 440]),
]

# Test-only templates for the end-to-end suites (tests/data/e2e/prefabs): one with an obstacle standing on
# the centre line behind a gate, so that driving on means crashing into it while it spins; one with a long
# booster early on and the thief far ahead, so nothing cuts the booster short.
E2E_LEVELS = {
    "E2eCrash": dict(name="TEST CRASH", amount="1$", stars=1, health=3, speed=6.0, boost=6, sky="ChaseSkyDay",
                     road="#3A3F47", line="#F2F2F2", cut=False, leg=40, turns=[0, 0, 5, -5], head=30,
                     gates=[(40, "OnEnter", [(25, 0.0, 5.0, 200)])], boosters=[], areas=[], money=[]),
    "E2eBooster": dict(name="TEST BOOST", amount="1$", stars=1, health=3, speed=6.0, boost=6, sky="ChaseSkyDay",
                       road="#3A3F47", line="#F2F2F2", cut=False, leg=50, turns=[0, 0, 5, -5, 0, 0], head=90,
                       gates=[], boosters=[(15, 1.5, 4.0)], areas=[], money=[]),
}

POLICE_SPEED = 8.0    # top speed of the police vehicle (path units per second)
THIEF_HEAD_START = 14.0  # road length between the vehicles at the start
GOAL_BEFORE_END = 6.0    # the goal's volume stands this far before the road's last point
ROAD_WIDTH = 8.0
LANE_HALF_WIDTH = 0.95  # half the police vehicle's width plus half an obstacle arm's

MATERIALS = {
    "ChaseRoad": "#3A3F47", "ChaseRoadLine": "#F2F2F2", "ChaseGround": "#5E8C4A",
    "ChaseModel": "#FFFFFF", "ChasePolice": "#1E4DD8", "ChasePoliceTop": "#F4F4F4", "ChaseSiren": "#E53935",
    "ChaseThief": "#C62828", "ChaseThiefTop": "#1B1B1B", "ChaseWheel": "#202020",
    "ChaseCrew": "#FFB74D", "ChaseObstacle": "#FF6F00", "ChaseObstaclePost": "#424242",
    "ChaseGateOn": "#43A047", "ChaseGateOff": "#E53935", "ChaseGateFrame": "#9E9E9E",
    "ChaseShield": "#FFFFFF", "ChaseBooster": "#00E5FF", "ChaseSlowArea": "#7E57C2",
    "ChaseFastArea": "#FFEB3B", "ChaseMoney": "#FFD54F", "ChaseGoal": "#FAFAFA", "ChaseBeam": "#00E676",
    "ChaseSparks": "#FFAB00",
    "ChaseTreeTrunk": "#7A5230", "ChaseLeaves": "#6DAA45", "ChaseLeavesDark": "#3F7F4A",
    "ChaseHouseWall": "#F3E3C3", "ChaseHouseRoof": "#C0504D", "ChaseLampPost": "#5A5F66",
    "ChaseLampLight": "#FFE8A3", "ChaseFence": "#F2F2F2", "ChaseHill": "#6E9A58",
    # Body colours of the garage's cars, for the police vehicle's body when one is selected.
    "ChaseCarPatrol": "#1E4DD8", "ChaseCarCruiser": "#263238", "ChaseCarInterceptor": "#C62828",
    "ChaseCarHighway": "#F9A825", "ChaseCarUndercover": "#424242", "ChaseCarArmored": "#556B2F",
    "ChaseCarGolden": "#D4AF37",
}
SKIES = {"ChaseSkyDay": ("#87CEEB", "#E0F4FF"), "ChaseSkyDusk": ("#FF8A65", "#4A3B6B"),
         "ChaseSkyNight": ("#0D1B2A", "#1B263B")}


# --------------------------------------------------------------------------------------------- road curve
def v_add(a, b): return [a[i] + b[i] for i in range(3)]
def v_sub(a, b): return [a[i] - b[i] for i in range(3)]
def v_mul(a, s): return [a[i] * s for i in range(3)]
def v_len(a): return math.sqrt(sum(x * x for x in a))


class Curve:
    """Centripetal Catmull-Rom through the points, with mirrored phantom ends (as the engine builds it)."""

    def __init__(self, points, samples_per_segment=64):
        self.points = points
        n = len(points)
        self.segments = []
        for i in range(n - 1):
            p1, p2 = points[i], points[i + 1]
            p0 = points[i - 1] if i > 0 else v_sub(v_mul(p1, 2), p2)
            p3 = points[i + 2] if i + 2 < n else v_sub(v_mul(p2, 2), p1)
            t01 = math.sqrt(v_len(v_sub(p1, p0)))
            t12 = math.sqrt(v_len(v_sub(p2, p1)))
            t23 = math.sqrt(v_len(v_sub(p3, p2)))
            d21 = v_sub(p2, p1)
            m1 = v_add(d21, v_mul(v_sub(v_mul(v_sub(p1, p0), 1 / t01), v_mul(v_sub(p2, p0), 1 / (t01 + t12))), t12))
            m2 = v_add(d21, v_mul(v_sub(v_mul(v_sub(p3, p2), 1 / t23), v_mul(v_sub(p3, p1), 1 / (t12 + t23))), t12))
            a = p1
            b = m1
            c = v_add(v_add(v_mul(p1, -3), v_mul(p2, 3)), v_add(v_mul(m1, -2), v_mul(m2, -1)))
            d = v_add(v_add(v_mul(p1, 2), v_mul(p2, -2)), v_add(m1, m2))
            self.segments.append((a, b, c, d))
        self.table = []  # (arc length, position)
        s = 0.0
        prev = None
        for seg in self.segments:
            for k in range(samples_per_segment + 1):
                if prev is not None and k == 0:
                    continue
                u = k / samples_per_segment
                p = self.eval_seg(seg, u)
                if prev is not None:
                    s += v_len(v_sub(p, prev))
                self.table.append((s, p))
                prev = p
        self.length = s

    @staticmethod
    def eval_seg(seg, u):
        a, b, c, d = seg
        return [a[i] + b[i] * u + c[i] * u * u + d[i] * u * u * u for i in range(3)]

    def at(self, dist):
        dist = max(0.0, min(self.length, dist))
        lo, hi = 0, len(self.table) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.table[mid][0] < dist:
                lo = mid
            else:
                hi = mid
        s0, p0 = self.table[lo]
        s1, p1 = self.table[hi]
        t = 0 if s1 == s0 else (dist - s0) / (s1 - s0)
        return [p0[i] + (p1[i] - p0[i]) * t for i in range(3)]

    def heading(self, dist):
        a = self.at(max(0.0, dist - 0.5))
        b = self.at(min(self.length, dist + 0.5))
        d = v_sub(b, a)
        return math.degrees(math.atan2(d[0], d[2]))  # yaw about +Y, 0 = +Z


def road_points(level):
    pts = [[0.0, 0.0, 0.0]]
    heading = 0.0
    for turn in level["turns"]:
        heading += turn
        last = pts[-1]
        r = math.radians(heading)
        pts.append([round(last[0] + math.sin(r) * level["leg"], 2), 0.0, round(last[2] + math.cos(r) * level["leg"], 2)])
    return pts


def placed(curve, dist, side=0.0, up=0.0):
    """Position `side` units to the right of the road at road length `dist`, and the road's yaw there."""
    yaw = curve.heading(dist)
    p = curve.at(dist)
    r = math.radians(yaw)
    right = [math.cos(r), 0.0, -math.sin(r)]
    pos = [p[0] + right[0] * side, p[1] + up, p[2] + right[2] * side]
    return [round(x, 3) for x in pos], [0, round(yaw, 2), 0]


# ----------------------------------------------------------------------------------------------- builders
def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    for k in ("tag", "active", "position", "rotation", "scale", "rect"):
        if k in kw:
            o[k] = kw[k]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def box_mesh(name, size, material, position=None, rotation=None):
    kw = {}
    if position is not None:
        kw["position"] = position
    if rotation is not None:
        kw["rotation"] = rotation
    return obj(name, [comp("MeshFilter", kind="Box", size=size), comp("MeshRenderer", sharedMaterial=material)], **kw)


def cylinder_mesh(name, radius, height, material, position=None, rotation=None):
    kw = {}
    if position is not None:
        kw["position"] = position
    if rotation is not None:
        kw["rotation"] = rotation
    return obj(name, [comp("MeshFilter", kind="Cylinder", radius=radius, height=height, segments=16),
                      comp("MeshRenderer", sharedMaterial=material)], **kw)


# ------------------------------------------------------------------------------------------------ models
# The shaped models tools/art/make_models.py writes into content/models. A part's object stands at the
# part's origin in the file (read back from it, so the two cannot drift apart); if the file cannot be used,
# the part draws its fallback primitive in its fallback colour.
MODELS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models")
THIEF_MODELS = [("ThiefVan", "#E53935"), ("ThiefPickup", "#FDD835"), ("ThiefCoupe", "#8E24AA"),
                ("ThiefMuscle", "#FB8C00")]
# Where the crew stand in each thief model: (floor height, shift along the car). Inside the closed cars
# (hidden under the roof until they jump), on the pickup's open bed.
CREW_PLACES = {"ThiefVan": (0.62, 0.0), "ThiefPickup": (0.86, -0.75), "ThiefCoupe": (0.4, -0.1),
               "ThiefMuscle": (0.6, -0.1)}
_model_nodes = {}


def thief_model(level):
    """The thief's vehicle of a level (model and body colour): the four take turns through the levels."""
    names = [lv["name"] for lv in LEVELS]
    return THIEF_MODELS[names.index(level["name"]) % len(THIEF_MODELS) if level["name"] in names else 0]


def model_origin(model, node):
    """Where `node` sits in the model file (its translation), from the GLB's JSON chunk."""
    if model not in _model_nodes:
        with open(os.path.join(MODELS_DIR, model + ".glb"), "rb") as f:
            data = f.read()
        length, kind = struct.unpack_from("<II", data, 12)
        if data[:4] != b"glTF" or kind != 0x4E4F534A:
            raise SystemExit(f"{model}.glb is not a binary glTF: run tools/art/make_models.py")
        doc = json.loads(data[20:20 + length])
        _model_nodes[model] = {n.get("name"): n.get("translation", [0.0, 0.0, 0.0]) for n in doc["nodes"]}
    nodes = _model_nodes[model]
    if node not in nodes:
        raise SystemExit(f"{model}.glb has no node {node}: run tools/art/make_models.py")
    return [round(v, 3) for v in nodes[node]]


def model_filter(model, node, fallback, colour, **sizes):
    return comp("MeshFilter", kind="Model", model=f"models/{model}.glb", node=node, fallback=fallback,
                fallbackColor=colour, **sizes)


def model_mesh(name, model, node, fallback, colour, material="ChaseModel", position=None, fade=None, **kw):
    """An object drawing one part of a model, at the part's origin unless `position` is given; `fade` is
    the renderer's camera fade (hidden within, shown beyond), if it has one."""
    sizes = {k: kw.pop(k) for k in ("size", "radius", "height") if k in kw}
    renderer = comp("MeshRenderer", sharedMaterial=material, **({"cameraFade": fade} if fade else {}))
    return obj(name, [model_filter(model, node, fallback, colour, **sizes), renderer],
               position=model_origin(model, node) if position is None else position, **kw)


def wheel_look(model, node):
    """A wheel's model part (with a box in its place if the model is missing) that turns as it rolls."""
    return [model_filter(model, node, "Box", "#202020", size=[0.26, 0.7, 0.7]),
            comp("MeshRenderer", sharedMaterial="ChaseModel"), comp("WheelSpin", radius=0.35)]


def kinematic():
    return comp("Rigidbody", isKinematic=True, useGravity=False)


def falls_when_thrown():
    # Kinematic while it rides on the vehicle; once a hit throws it off it falls onto the ground.
    return comp("Rigidbody", isKinematic=True, useGravity=True)


def rect(anchor, pos, size, pivot=None):
    r = {"anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}
    if pivot:
        r["pivot"] = pivot
    return r


def stretch():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(value, size, color="#FFFFFF", align="MiddleCenter"):
    return comp("Text", text=value, fontSize=size, alignment=align, color=color, raycastTarget=False)


def image(color, **extra):
    return comp("Image", color=color, raycastTarget=False, **extra)


# The interface art (content/assets/ui): rounded, sliced panels tinted dark; titles and numbers in the
# display font with a soft shadow.
DISPLAY_FONT = "fonts/Lato-Black.ttf"
TEXT_SHADOW = {"shadowColor": "#00000099", "shadowOffset": [2, -3]}


def panel(color="#0D1B2AD9"):
    return image(color, sprite="UiPanel", type="Sliced")


def title(value, size, color="#FFFFFF", align="MiddleCenter"):
    c = text(value, size, color, align)
    c["fields"].update(font=DISPLAY_FONT, **TEXT_SHADOW)
    return c


# ------------------------------------------------------------------------------------------------- feel
# The police vehicle's feedback sets (field of PlayerController -> child of Police/Feedbacks).
FEEDBACK_SETS = {"ramFeedbacks": "Ram", "hackDoneFeedbacks": "HackDone", "onBoostFeedbacks": "Boost",
                 "dieFeedbacks": "Crash", "catchThiefFeedbacks": "Catch"}


def sound_item(name, delay=0.0):
    return {"label": name, "kind": "Sound", "sound": name, "delay": delay}


def shake(amplitude, duration=0.2, frequency=28):
    return {"label": "Shake", "kind": "CameraShake", "amplitude": [amplitude, amplitude, amplitude * 0.5],
            "frequency": frequency, "duration": duration}


def particles(target):
    return {"label": "Particles", "kind": "Particles", "target": target}


def punch(target, amount, duration=0.25):
    return {"label": "Punch", "kind": "ScalePunch", "target": target, "amplitude": [amount, amount, amount],
            "vibrato": 8, "duration": duration}


def feedbacks(name, items):
    return obj(name, [comp("FeedbackPlayer", items=items)])


def police_feel(p, root):
    """Sparks at the bumper, speed lines, the engine loop and the feedback sets (no meshes)."""
    return [
        obj("RamSparks", [comp("ParticleEffect", burstCount=36, lifetime=0.45, speed=7, size=0.14, color="#FFC400",
                               gravity=12, spreadAngle=70, playOnEnable=False, material="ChaseSparks")],
            position=[0, 0.7, 1.3]),
        # Thrown back past the camera from ahead of the vehicle: the cone's axis points backwards.
        obj("SpeedLines", [comp("ParticleEffect", burstCount=60, lifetime=0.45, speed=30, size=0.07, color="#E0F7FF",
                                gravity=0, spreadAngle=12, playOnEnable=False, material="ChaseShield")],
            position=[0, 1.6, 9], rotation=[-90, 0, 0]),
        obj("EngineSound", [comp("AudioSource", clip="EngineClip", volume=0, pitch=0.8, loop=True, playOnAwake=True),
                            comp("PoliceEngineSound", source=f"{p}/EngineSound", playerController=p,
                                 restPitch=0.8, topPitch=1.8, idleVolume=0.08, throttleVolume=0.18)]),
        obj("Feedbacks", children=[
            feedbacks("Ram", [shake(0.35), particles(f"{p}/RamSparks"), punch(f"{root}/Thief", 0.18),
                              sound_item("Ram")]),
            feedbacks("HackDone", [sound_item("HackDone"), punch(f"{root}/Thief", 0.12), shake(0.12, 0.15)]),
            feedbacks("Boost", [sound_item("Boost"), particles(f"{p}/SpeedLines"), shake(0.08, 0.3, 18)]),
            feedbacks("Crash", [sound_item("Crash"), shake(0.6, 0.45, 22)]),
            feedbacks("Catch", [sound_item("Catch"), sound_item("Explosion", 0.05), shake(0.4, 0.35)]),
        ]),
    ]


# ---------------------------------------------------------------------------------------------- vehicles
def police(root, speed):
    p = f"{root}/Police"
    wheels = []
    for i, (x, z) in enumerate([(-0.65, 0.75), (0.65, 0.75), (-0.65, -0.75), (0.65, -0.75)]):
        wheels.append(obj(f"Wheel{i}", [kinematic(), comp("SphereCollider", radius=0.35)]
                          + wheel_look("Police", f"Wheel{i}"), position=model_origin("Police", f"Wheel{i}")))
    return obj("Police", [
        comp("PlayerController", moveSpeed=speed, moveUpSmooth=1.2, resetSmooth=0.8, mainFOV=60, fullSpeedFOV=75,
             pathFollower=f"{p}", virtualCamera=f"{p}/Cameras/FollowCam", col=f"{p}", camerasParent=f"{p}/Cameras",
             car=f"{p}", speedText=f"{root}/HUD/Speed/Value", thiefDetector=f"{p}",
             playerWorldCanvas=f"{p}/WorldCanvas", speedContainer=f"{root}/HUD/Speed",
             boostContainer=f"{root}/HUD/Boost", boostFillImage=f"{root}/HUD/Boost/Fill",
             boostFovKick=15, boostKickDuration=0.5, catchTimeScale=0.3, catchSlowMotion=0.8,
             hackFlash=f"{root}/HUD/Flash:Image", **{k: f"{p}/Feedbacks/{v}" for k, v in FEEDBACK_SETS.items()}),
        comp("PlayerThiefDetector", detectRadius=5, detectDuration=2, jaugePointerStartRot=270, jaugePointerEndRot=360,
             minDistance=20, hackLine=f"{p}/Beam", hackLinePoint=f"{p}/Beam", dstToThiefText=f"{root}/HUD/Gauge/Far/Distance",
             detectPanel=f"{root}/HUD/Gauge/Near", unDetectPanel=f"{root}/HUD/Gauge/Far",
             hackLineMaterial="ChaseBeam", hackFillImage=f"{root}/HUD/Gauge/Near/Fill",
             hackUIPoint=f"{root}/HUD/HackMarker", jaugePointer=f"{root}/HUD/Gauge/Far/Needle"),
        comp("PlayerInteraction"),
        comp("PathFollower", spline=f"{root}/Road", followSpeed=0, startPercent=0),
        kinematic(),
        comp("BoxCollider", isTrigger=True, size=[1.3, 1.2, 2.4], center=[0, 0.6, 0]),
        comp("Car", wheelsRb=[f"{p}/Wheel{i}" for i in range(4)]),
        comp("BlobShadow", size=[1.9, 3.0]),
    ], [
        # The painted panels and the white shell take their materials' colours (the garage's looks swap them).
        model_mesh("Body", "Police", "Body", "Box", "#FFFFFF", "ChasePolice", size=[1.3, 0.6, 2.4]),
        model_mesh("Cabin", "Police", "Cabin", "Box", "#FFFFFF", "ChasePoliceTop", size=[1.1, 0.45, 1.2]),
        model_mesh("Trim", "Police", "Trim", "None", "#202020"),
        model_mesh("Siren", "Police", "Siren", "Box", "#E53935", size=[0.7, 0.15, 0.25]),
        *wheels,
        obj("Beam", [comp("LineRenderer", width=0.12, material="ChaseBeam", color="#00E676", useWorldSpace=True)]),
        *police_feel(p, root),
        # Named over the car at the start; it fades as the thief comes close, so it never sits on the thief.
        obj("WorldCanvas", [comp("PlayerWorldCanvas", label=f"{p}/WorldCanvas/Label:WorldText", thief=f"{root}/Thief",
                                        fadeStartDistance=12, hiddenDistance=8.5)], [
            obj("Label", [comp("WorldText", text="POLICE", fontSize=0.4, color="#FFFFFF", font=DISPLAY_FONT)])],
            position=[0, 2.2, 0]),
        obj("Cameras", children=[
            obj("FollowCam", [comp("VirtualCamera", priority=10, follow=f"{p}", lookAt=f"{p}",
                                   followOffset=[0, 7, -11], followSpace="Target", lookAtOffset=[0, 0, 6],
                                   lens={"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 600})])]),
    ], tag="Player")


def thief(root, level):
    t = f"{root}/Thief"
    health = level["health"]
    crew = max(1, health - 1)
    wheel_places = [(-0.65, 0.8), (0.65, 0.8), (-0.65, -0.8), (0.65, -0.8)]
    # Hack targets: the wheels first, then parts of the body, one per health point.
    model, colour = thief_model(level)
    extra_parts = [(n, model_origin(model, n), size) for n, size in (
        ("Spoiler", [1.2, 0.12, 0.3]), ("Antenna", [0.08, 0.7, 0.08]), ("Exhaust", [0.25, 0.25, 0.3]),
        ("Roofbox", [0.8, 0.2, 0.8]))]
    # Body, cabin and wheels are separate parts, so that the catch can break the vehicle apart.
    children = [
        model_mesh("Body", model, "Body", "Box", colour, size=[1.3, 0.6, 2.6]),
        obj("Body2", children=[model_mesh("Cabin", model, "Cabin", "Box", "#1B1B1B", position=[0, 0, 0],
                                          size=[1.1, 0.45, 1.3])], position=model_origin(model, "Cabin")),
    ]
    targets = []
    for i, (x, z) in enumerate(wheel_places):
        name = f"Wheel{i}"
        is_target = i < health
        comps = [falls_when_thrown(), comp("SphereCollider", radius=0.35), *wheel_look(model, name),
                 comp("ThiefCarWheel", rb=f"{t}/{name}", dieParticle=f"{t}/{name}/Sparks")]
        if is_target:
            comps.append(comp("ThiefHackTarget", hackPoint=f"{t}/{name}"))
            targets.append(f"{t}/{name}")
        children.append(obj(name, comps, [
            obj("Sparks", [comp("ParticleEffect", burstCount=24, lifetime=0.6, speed=4, size=0.15, color="#FFAB00",
                                gravity=-6, spreadAngle=60, playOnEnable=False, material="ChaseSparks")])],
            position=model_origin(model, name)))
    for k in range(max(0, health - 4)):
        name, pos, size = extra_parts[k]
        children.append(obj(name, [falls_when_thrown(), comp("BoxCollider", size=size),
                                   model_filter(model, name, "Box", "#1B1B1B", size=size),
                                   comp("MeshRenderer", sharedMaterial="ChaseModel"),
                                   comp("ThiefCarWheel", rb=f"{t}/{name}", dieParticle=f"{t}/{name}/Sparks"),
                                   comp("ThiefHackTarget", hackPoint=f"{t}/{name}")], [
            obj("Sparks", [comp("ParticleEffect", burstCount=16, lifetime=0.5, speed=3, size=0.12, color="#FFAB00",
                                playOnEnable=False, material="ChaseSparks")])], position=pos))
        targets.append(f"{t}/{name}")
    men = []
    for i in range(crew):
        x = -0.35 if i % 2 == 0 else 0.35
        floor, shift = CREW_PLACES[model]
        z = 0.35 - 0.45 * (i // 2) + shift
        name = f"Man{i}"
        children.append(obj(name, [comp("ThiefMan", explodeAfter=2),
                                   falls_when_thrown(),
                                   comp("BoxCollider", size=[0.3, 0.5, 0.3], center=[0, 0.25, 0])], [
            model_mesh("Shape", "Crew", "Crew", "Box", "#FFB74D", size=[0.3, 0.5, 0.3])], position=[x, floor, z]))
        men.append(f"{t}/{name}")
    # Thrown out with the parts when the vehicle breaks apart at the catch.
    children.append(obj("WreckBurst", [comp("ParticleEffect", burstCount=70, lifetime=0.9, speed=9, size=0.22,
                                            color="#FF7043", gravity=8, spreadAngle=180, playOnEnable=False,
                                            material="ChaseSparks")], position=[0, 0.9, 0]))
    children.append(obj("UI", children=[
        obj("Health", [comp("WorldText", text=str(health), fontSize=0.6, color="#FFFFFF")], position=[0, 0, 0])],
        position=[0, 2.4, 0]))
    return obj("Thief", [
        comp("Thief", health=health, moveSpeed=level["speed"], boostSpeed=level["boost"], boostDuration=1.0,
             body2Rotation=[-5, 0, -5], rb=t, body2=f"{t}/Body2", hackPoint=f"{t}/Body2", pathFollower=t, col=t,
             car=t, thiefMen=men, hackTargets=targets, healthContainer=f"{t}/UI/Health",
             healthText=f"{t}/UI/Health", ui=f"{t}/UI"),
        comp("PathFollower", spline=f"{root}/Road", followSpeed=0, startPercent=0),  # set from the road's length
        kinematic(),
        comp("BoxCollider", isTrigger=True, size=[1.3, 1.2, 2.6], center=[0, 0.6, 0]),
        comp("Car", wheelsRb=[f"{t}/Wheel{i}" for i in range(4)]),
        comp("ThiefWreck", launchSpeed=5, liftSpeed=6, spinSpeed=360, gravity=16, bounce=0.35, groundFriction=4,
             restHeight=0.3, burst=f"{t}/WreckBurst"),
        comp("TargetIndicator", color="#E53935", edgeMargin=40),
        comp("BlobShadow", size=[1.9, 3.2]),
    ], children, tag="Thief", active=False)


# ------------------------------------------------------------------------------------------- track pieces
# The gate's beam, sign board and texts fade out as the camera comes up to them (depths in front of the
# camera: hidden within the first, shown beyond the second). From behind the police vehicle they would
# otherwise hide the thief ahead, and then the police vehicle, for as long as the gate takes to pass
# overhead. The thief switching the gate on happens farther ahead, in full view.
GATE_SIGN_FADE = [11, 17]


def gate_group(root, index, curve, at, kind, obstacles):
    g = f"{root}/Track/Gates{index}"
    pos, rot = placed(curve, at)
    gate_path = f"{g}/Gate"
    children = [obj("Gate", [
        comp("BoxCollider", isTrigger=True, size=[ROAD_WIDTH, 4, 1.0], center=[0, 1.5, 0]),
        comp("ObstacleGate", activeType=kind, buttonsClickY=0.1, buttonMainY=0.25, onColor="#00FF00",
             offColor="#FF0000", button=f"{gate_path}/Button", buttonRenderer=f"{gate_path}/Button",
             shield=f"{gate_path}/Shield", text=f"{gate_path}/Label", materialOn="ChaseGateOn",
             materialOff="ChaseGateOff"),
    ], [
        model_mesh("PostLeft", "Gate", "PostLeft", "Box", "#9E9E9E", size=[0.3, 3.5, 0.3]),
        model_mesh("PostRight", "Gate", "PostRight", "Box", "#9E9E9E", size=[0.3, 3.5, 0.3]),
        # The beam and the button are white in the model: the gate tints them on and off.
        model_mesh("Shield", "Gate", "Shield", "Box", "#FFFFFF", "ChaseShield", size=[ROAD_WIDTH, 0.4, 0.2],
                   fade=GATE_SIGN_FADE),
        model_mesh("Button", "Gate", "Button", "Box", "#FFFFFF", "ChaseGateOff", size=[0.8, 0.25, 0.8]),
        model_mesh("Board", "Gate", "Board", "Box", "#1D2A44", size=[3.2, 1.3, 0.1], fade=GATE_SIGN_FADE),
        # Both texts sit on the sign board's face, towards the oncoming vehicles.
        obj("Label", [comp("WorldText", text="OFF", fontSize=0.8, color="#FFFFFF", cameraFade=GATE_SIGN_FADE)],
            position=[0, 4.6, -0.15]),
        obj("Kind", [comp("WorldText", text="ENTER" if kind == "OnEnter" else "EXIT", fontSize=0.45,
                          color="#DDDDDD", cameraFade=GATE_SIGN_FADE)], position=[0, 4.0, -0.15]),
    ], tag="ObstacleGate", position=pos, rotation=rot)]
    for k, (ahead, side, reach, dps) in enumerate(obstacles):
        opos, orot = placed(curve, at + ahead, side=side)
        nearest = min(math.hypot(p[0] - opos[0], p[2] - opos[2]) for _, p in curve.table)
        arm = round(max(0.5, nearest - LANE_HALF_WIDTH + reach), 2)
        # The arm lies along the road while still; spinning, it sweeps towards the centre line.
        children.append(obj(f"Obstacle{k}", [
            comp("AutoRotate", degreesPerSecond=dps, axis=[0, 1, 0], worldSpace=False),
            comp("Obstacle"),
            comp("BoxCollider", isTrigger=True, size=[0.6, 1.2, arm], center=[0, 0.8, arm / 2]),
            comp("BlobShadow", size=[1.2, 1.2], opacity=0.4),
        ], [
            model_mesh("Post", "Barrier", "Post", "Cylinder", "#424242", radius=0.35, height=1.8),
            # The boom is one unit long in the model, stretched to the arm's length.
            model_mesh("Arm", "Barrier", "Arm", "Box", "#FF6F00", position=[0, 0.8, arm / 2], size=[0.6, 0.5, 1.0],
                       scale=[1, 1, arm]),
        ], position=opos, rotation=orot))
    return obj(f"Gates{index}", children=children)


def booster(root, index, curve, at, factor, duration):
    pos, rot = placed(curve, at, up=0.02)
    return obj(f"Booster{index}", [
        comp("SpeedBooster", speedFactor=factor, boostDuration=duration),
        comp("BoxCollider", isTrigger=True, size=[ROAD_WIDTH - 1, 2.0, 1.5], center=[0, 0.8, 0]),
    ], [model_mesh("Pad", "Booster", "Pad", "Box", "#00E5FF", size=[ROAD_WIDTH - 2, 0.05, 2.0])],
        position=pos, rotation=rot)


def area(root, index, curve, at, length, factor):
    # The visual is a strip laid along the road curve itself, a little narrower than the road, so the area
    # bends with the road and never spills onto the grass.
    material = "ChaseSlowArea" if factor < 1 else "ChaseFastArea"
    pos, rot = placed(curve, at + length / 2, up=0.01)
    pieces = [obj("Surface", [comp("PathStrip", spline=f"{root}/Road", clipFrom=round(at / curve.length, 5),
                                   clipTo=round((at + length) / curve.length, 5), width=ROAD_WIDTH - 0.5,
                                   sampleSpacing=1.0, heightOffset=0.03),
                              comp("MeshFilter", kind="Generated"), comp("MeshRenderer", sharedMaterial=material)])]
    label = "SLOW" if factor < 1 else "FAST"
    pieces.append(obj("Label", [comp("WorldText", text=label, fontSize=1.0, color="#FFFFFF")], position=[0, 2.5, 0]))
    # One volume: its length covers the curve's chord; the road bends little over an area.
    chord = v_len(v_sub(curve.at(at + length), curve.at(at)))
    return obj(f"{'Slow' if factor < 1 else 'Fast'}Area{index}", [
        comp("AdjustSpeedArea", modifySpeed=factor),
        comp("BoxCollider", isTrigger=True, size=[ROAD_WIDTH, 3.0, round(chord, 2)], center=[0, 1.0, 0]),
    ], pieces, position=pos, rotation=rot)


def money(index, curve, at):
    pos, rot = placed(curve, at, up=0.9)
    return obj(f"Money{index}", [comp("Money")], [
        obj("Coin", [comp("SphereCollider", isTrigger=True, radius=0.7),
                     model_filter("Coin", "Coin", "Cylinder", "#FFD54F", radius=0.5, height=0.12),
                     comp("MeshRenderer", sharedMaterial="ChaseModel"),
                     comp("AutoRotate", degreesPerSecond=180, axis=[0, 1, 0], worldSpace=True)],
            tag="Money", rotation=[90, 0, 0])], position=pos, rotation=rot)


def goal(curve):
    at = curve.length - GOAL_BEFORE_END
    pos, rot = placed(curve, at)
    return obj("Goal", [comp("Goal"), comp("BoxCollider", isTrigger=True, size=[ROAD_WIDTH, 5, 1.5], center=[0, 1.5, 0])], [
        model_mesh("Arch", "Goal", "Arch", "Box", "#FAFAFA", size=[ROAD_WIDTH + 1.5, 0.5, 0.5]),
        model_mesh("Banner", "Goal", "Banner", "Box", "#C62828", size=[ROAD_WIDTH + 1.5, 1.0, 0.3]),
        obj("Label", [comp("WorldText", text="HIDEOUT", fontSize=0.9, color="#FFFFFF")], position=[0, 4.85, -0.3]),
    ], position=pos, rotation=rot)


def cut_scene(root, curve, use, thief_look=THIEF_MODELS[0]):
    c = f"{root}/CutScene"
    if not use:
        return obj("CutScene", [comp("StartLevelCutScene", useCutScene=False)])
    thief_pos, thief_rot = placed(curve, THIEF_HEAD_START)
    cam_pos, cam_rot = placed(curve, THIEF_HEAD_START + 9, side=4, up=3)
    return obj("CutScene", [
        comp("StartLevelCutScene", useCutScene=True, cutSceneDirector=f"{c}/Director",
             currentThief=f"{c}/CutThief", thiefMan=f"{c}/CutMan"),
    ], [
        obj("Director", [
            comp("TimelinePlayer", timeline="ChaseOpening", playOnAwake=True, wrapMode="None", clock="GameTime",
                 bindings=[{"track": "Done", "target": c}, {"track": "Thief", "target": f"{c}/CutThief"},
                           {"track": "Man", "target": f"{c}/CutMan"},
                           {"track": "Wide", "target": f"{c}/WideCam"},
                           {"track": "Close", "target": f"{c}/CloseCam"}]),
            comp("CutScene", director=f"{c}/Director"),
        ]),
        # The thief's car rolls up and its driver jumps in; the real thief takes over at the end.
        obj("CutThief", [], [
            model_mesh("Body", thief_look[0], "Body", "Box", thief_look[1], size=[1.3, 0.6, 2.6]),
            model_mesh("Cabin", thief_look[0], "Cabin", "Box", "#1B1B1B", size=[1.1, 0.45, 1.3]),
            *[model_mesh(f"Wheel{i}", thief_look[0], f"Wheel{i}", "Box", "#202020", size=[0.26, 0.7, 0.7])
              for i in range(4)],
        ], position=v_add(thief_pos, [0, 0, 0]), rotation=thief_rot),
        # The driver runs to the car: the crew figure, scaled up to a grown-up's height.
        obj("CutMan", [], [model_mesh("Shape", "Crew", "Crew", "Box", "#FFB74D", size=[0.3, 0.5, 0.3],
                                      position=[0, 0.45, 0], scale=[1.8, 1.8, 1.8])],
            position=placed(curve, THIEF_HEAD_START, side=2.0)[0], rotation=thief_rot),
        obj("WideCam", [comp("VirtualCamera", priority=0, lookAt=f"{c}/CutThief",
                             lens={"fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 600})],
            position=cam_pos, rotation=cam_rot),
        obj("CloseCam", [comp("VirtualCamera", priority=0, follow=f"{c}/CutMan", lookAt=f"{c}/CutMan",
                              followOffset=[2, 1.5, 3], lens={"fieldOfView": 40, "nearClipPlane": 0.3,
                                                             "farClipPlane": 600})]),
    ])


def hud(root):
    h = f"{root}/HUD"
    group = comp("CanvasGroup", alpha=0, interactable=False, blocksRaycasts=False)
    return obj("HUD", [
        comp("Canvas", renderMode="ScreenSpaceOverlay", sortOrder=5),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[720, 1280], matchWidthOrHeight=0.5),
        # The readouts are the chase's own: hidden on the start and result screens.
        comp("ChaseReadouts", groups=[f"{h}/{n}:CanvasGroup" for n in ("Speed", "Boost", "Gauge", "HackMarker")]),
    ], [
        # Speed readout, bottom right.
        obj("Speed", [panel(), group], [
            obj("Value", [title("0", 56)], rect=rect([0.5, 0.5], [0, 12], [200, 70])),
            obj("Unit", [text("km/h", 22, "#B0BEC5")], rect=rect([0.5, 0.5], [0, -38], [200, 30])),
        ], rect=rect([1, 0], [-130, 120], [220, 130])),
        # Booster bar above the readout, shown while a booster runs.
        obj("Boost", [panel(), group], [
            obj("Fill", [image("#00E5FF", type="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=1)],
                rect=rect([0.5, 0.5], [0, -2], [190, 14])),
            obj("Label", [title("BOOST", 20, "#00E5FF")], rect=rect([0.5, 0.5], [0, 26], [200, 26])),
        ], rect=rect([1, 0], [-130, 215], [220, 40]), active=False),
        # Detector gauge, bottom left: the distance with its needle while far, the hack bar while near.
        obj("Gauge", [group], [
            obj("Far", [panel()], [
                obj("Distance", [title("0m", 44)], rect=rect([0.5, 0.5], [0, -22], [200, 50])),
                obj("Needle", [image("#FF5252")], rect=rect([0.5, 0.5], [0, 28], [8, 60], pivot=[0.5, 0])),
            ], rect=rect([0.5, 0.5], [0, 0], [220, 140])),
            obj("Near", [panel()], [
                obj("Chip", [image("#FFFFFF", sprite="UiChip", preserveAspect=True)], rect=rect([0.5, 0.5], [-70, 26], [44, 44])),
                obj("Label", [title("HACKING", 24, "#00E676", "MiddleLeft")], rect=rect([0.5, 0.5], [30, 26], [140, 30])),
                obj("Fill", [image("#00E676", type="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=0)],
                    rect=rect([0.5, 0.5], [0, -22], [180, 20])),
            ], rect=rect([0.5, 0.5], [0, 0], [220, 140]), active=False),
        ], rect=rect([0, 0], [140, 120], [220, 140])),
        # Over the part being hacked: the chip icon, not a bare square.
        obj("HackMarker", [image("#FFFFFF", sprite="UiChip", preserveAspect=True), group], rect=rect([0, 0], [0, 0], [56, 56])),
        # Flashed over the whole screen when a hack completes; clear otherwise.
        obj("Flash", [image("#E8FFF4")], rect=stretch(), active=False),
    ], rect={})


def ground(points):
    xs = [p[0] for p in points]
    zs = [p[2] for p in points]
    margin = 150
    size = [round(max(xs) - min(xs) + 2 * margin), 0.1, round(max(zs) - min(zs) + 2 * margin)]
    centre = [round((max(xs) + min(xs)) / 2, 2), -0.1, round((max(zs) + min(zs)) / 2, 2)]
    ground = box_mesh("Ground", size, "ChaseGround", position=centre)
    # A solid slab whose top is the road's height: what is thrown off the vehicles lands instead of falling away.
    ground["components"].append(comp("BoxCollider", size=[size[0], 2.0, size[2]], center=[0, round(-centre[1] - 1.0, 3), 0]))
    return ground


def scenery(root, n):
    # Laid out by the engine along the road from the seed, so every level has its own countryside.
    return obj("Scenery", [comp("Scenery", road=f"{root}/Road", seed=7919 * n + 17, clearance=ROAD_WIDTH / 2 + 2.0,
                                reach=90, spacing=9, trunk="ChaseTreeTrunk", leaves="ChaseLeaves",
                                darkLeaves="ChaseLeavesDark", wall="ChaseHouseWall", roof="ChaseHouseRoof",
                                post="ChaseLampPost", light="ChaseLampLight", fence="ChaseFence", hill="ChaseHill")])


def build_level(n, level, root=None):
    root = root or f"Level{n}"
    points = road_points(level)
    curve = Curve(points)
    track = []
    for i, (at, kind, obs) in enumerate(level["gates"]):
        track.append(gate_group(root, i, curve, at, kind, obs))
    for i, (at, factor, duration) in enumerate(level["boosters"]):
        track.append(booster(root, i, curve, at, factor, duration))
    for i, (at, length, factor) in enumerate(level["areas"]):
        track.append(area(root, i, curve, at, length, factor))
    for i, at in enumerate(level["money"]):
        track.append(money(i, curve, at))
    track.append(goal(curve))

    th = thief(root, level)
    for c in th["components"]:
        if c["type"] == "PathFollower":
            c["fields"]["startPercent"] = round(level.get("head", THIEF_HEAD_START) / curve.length, 5)

    level_obj = obj(root, [
        comp("Level", thiefHealth=level["health"], thiefSpeed=level["speed"], skyboxMaterial=level["sky"],
             roadColor=level["road"], roadLineColor=level["line"], startLevelCutScene=f"{root}/CutScene",
             thiefSpawnPoint=f"{root}/ThiefSpawn", thiefAvatar=f"ChaseThief{n}", thiefStars=level["stars"],
             thiefName=level["name"], stoleAmount=level["amount"], bounty=level.get("bounty", 0), road=f"{root}/Road", thief=f"{root}/Thief",
             playerController=f"{root}/Police"),
        comp("ObstaclesManager"),
    ], [
        obj("Road", [comp("PathSpline", points=points),
                     comp("Road", roadCurve=f"{root}/Road", playerPath=f"{root}/Road/PlayerPath")], [
            obj("Surface", [comp("PathStrip", spline=f"{root}/Road", clipFrom=0, clipTo=1, width=ROAD_WIDTH,
                                 sampleSpacing=1.0, heightOffset=0),
                            comp("MeshFilter", kind="Generated"), comp("MeshRenderer", sharedMaterial="ChaseRoad")]),
            obj("CentreLine", [comp("PathStrip", spline=f"{root}/Road", clipFrom=0, clipTo=1, width=0.25,
                                    sampleSpacing=1.0, heightOffset=0.02),
                               comp("MeshFilter", kind="Generated"), comp("MeshRenderer", sharedMaterial="ChaseRoadLine")]),
            obj("PlayerPath", [comp("PathStrip", spline=f"{root}/Road", clipFrom=0, clipTo=0, width=1.6,
                                    sampleSpacing=1.0, heightOffset=0.04),
                               comp("MeshFilter", kind="Generated"), comp("MeshRenderer", sharedMaterial="ChaseRoadLine")]),
        ]),
        obj("ThiefSpawn", position=placed(curve, THIEF_HEAD_START)[0]),
        ground(points),
        scenery(root, n),
        cut_scene(root, curve, level["cut"], thief_model(level)),
        police(root, POLICE_SPEED),
        th,
        obj("Track", children=track),
        hud(root),
    ])
    return {"objects": [level_obj]}, curve


# ------------------------------------------------------------------------------------------------ assets
def hex_rgba(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)] + [int(h[6:8], 16) if len(h) == 8 else 255]


def write_png(path, w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def portrait(seed):
    """A simple masked face on a coloured disc; each thief gets its own colours."""
    palette = ["#C62828", "#6A1B9A", "#283593", "#00695C", "#EF6C00", "#4E342E", "#AD1457", "#37474F",
               "#1B5E20", "#B8860B"]
    bg = hex_rgba(palette[seed % len(palette)])
    skin = hex_rgba(["#F1C27D", "#E0AC69", "#C68642", "#8D5524"][seed % 4])
    mask = hex_rgba("#111111")

    def px(x, y):
        cx, cy = x - 31.5, y - 31.5
        if cx * cx + cy * cy > 31 * 31:
            return [0, 0, 0, 0]
        fx, fy = cx / 15.0, (cy + 2) / 19.0
        if fx * fx + fy * fy <= 1:
            if -8 <= cy <= -1:
                if (abs(cx + 6) < 3 or abs(cx - 6) < 3) and -6 <= cy <= -3:
                    return [255, 255, 255, 255]
                return mask
            return skin
        return bg
    return px


def build_assets(out):
    chase = os.path.join(out, "assets", "chase")
    os.makedirs(os.path.join(chase, "sprites"), exist_ok=True)
    mats = [{"type": "Material", "name": n, "fields": {"colors": {"_BaseColor": c, "_Color": c}}}
            for n, c in MATERIALS.items()]
    for n, (top, horizon) in SKIES.items():
        mats.append({"type": "Material", "name": n, "fields": {"colors": {"_SkyTint": top, "_GroundColor": horizon,
                                                                          "_BaseColor": top}}})
    dump(os.path.join(chase, "Materials.json"), {"assets": mats},
         "// Shared materials of the chase: road and markings (recoloured per level), vehicles, track pieces, skies.")
    # The opening: the thief's driver runs to the car, then the car rolls up to its start, then the signal.
    # Kept shorter than the detector's detectDuration: while the thief waits inactive its follower reads the
    # road's start, where the police vehicle stands, so a longer opening would hack a target before the chase.
    timeline = {"type": "TimelineAsset", "name": "ChaseOpening", "fields": {
        "duration": 1.8,
        "tracks": [
            {"name": "Cameras", "kind": "CameraRig", "shots": [{"start": 0, "end": 1.0, "camera": "Wide"},
                                                               {"start": 1.0, "end": 1.8, "camera": "Close"}]},
            {"name": "Man", "kind": "Transform", "keys": [
                {"time": 0, "position": [0, 0, 0]}, {"time": 0.9, "position": [-2, 0, 0]}]},
            {"name": "Thief", "kind": "Transform", "keys": [
                {"time": 0, "position": [0, 0, -4]}, {"time": 0.9, "position": [0, 0, -4]},
                {"time": 1.8, "position": [0, 0, 0]}]},
            {"name": "Done", "kind": "Signal", "signals": [{"time": 1.8, "operation": "OnSceneCutDone"}]},
        ]}}
    dump(os.path.join(chase, "Timelines.json"), {"assets": [timeline]},
         "// The opening cut scene of the levels that use one; it ends with the OnSceneCutDone signal.")
    sprites = []
    for n in range(1, len(LEVELS) + 1):
        write_png(os.path.join(chase, "sprites", f"thief{n}.png"), 64, 64, portrait(n - 1))
        sprites.append({"type": "Sprite", "name": f"ChaseThief{n}",
                        "fields": {"texture": f"assets/chase/sprites/thief{n}.png", "size": [64, 64]}})
    star = hex_rgba("#FFD54F")

    def star_px(x, y):
        cx, cy = x - 15.5, y - 15.5
        a = math.atan2(cy, cx)
        r = math.hypot(cx, cy)
        lim = 15 * (0.55 + 0.45 * abs(math.cos(2.5 * a)))
        return star if r <= lim else [0, 0, 0, 0]
    write_png(os.path.join(chase, "sprites", "star.png"), 32, 32, star_px)
    sprites.append({"type": "Sprite", "name": "ChaseStar", "fields": {"texture": "assets/chase/sprites/star.png",
                                                                      "size": [32, 32]}})
    dump(os.path.join(chase, "Sprites.json"), {"assets": sprites}, "// Thief portraits and the card's star.")


def dump(path, data, header=None):
    with open(path, "w") as f:
        if header:
            f.write(header + "\n")
        f.write(compact(data) + "\n")


def compact(value, indent=0, width=110):
    """JSON with anything that fits in `width` columns on one line, the rest opened up two spaces a level."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {compact(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + compact(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


# -------------------------------------------------------------------------------------------- game scene
def build_game_scene(out):
    slot = "Canvas/ChaseUI/Health/Slot"
    card = "Canvas/PolicePanel/Card"
    stars = [obj(f"Star{i}", [image("#FFFFFF", sprite="UiStarFilled")], rect=rect([0, 0.5], [16 + 38 * i, 0], [32, 32]))
             for i in range(5)]
    scene = {"objects": [
        obj("GameManager", [comp("GameManager", autoPauseOnLoseFocus=True, generateRandomColorPalette=True)]),
        obj("LevelManager", [comp("LevelManager", skyboxMaterial="ChaseSkyDay", roadMaterial="ChaseRoad",
                                  roadLineMaterial="ChaseRoadLine", jail="Jail",
                                  level=[f"prefab:Level{n}" for n in range(1, len(LEVELS) + 1)],
                                  playerCarShopID="Cars", bountyWalletID="Money")]),
        obj("ObstaclesManager", [comp("ObstaclesManager")]),
        obj("Jail", position=[0, 0, -20]),
        # Framed for 720 x 1280; on other screens the 3D view scales like the interface (same reference and
        # match), so the cards and the prompt placed around the vehicles stay clear of them.
        obj("Main Camera", [comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=600,
                                 backgroundColor="#87CEEB", referenceAspect=0.5625, matchWidthOrHeight=0.5),
                                 comp("CameraBrain")],
            tag="MainCamera", position=[0, 8, -12], rotation=[25, 0, 0]),
        # Shown until the level's own rig takes over (it has the higher priority).
        obj("MenuCamera", [comp("VirtualCamera", priority=1, lens={"fieldOfView": 60, "nearClipPlane": 0.3,
                                                                   "farClipPlane": 600})],
            position=[0, 8, -12], rotation=[25, 0, 0]),
        obj("Environment", [comp("SceneRenderSettings", skybox="ChaseSkyDay", ambientColor="#B0B8C8")]),
        obj("Canvas", [
            comp("Canvas", renderMode="ScreenSpaceOverlay", sortOrder=10),
            comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[720, 1280],
                 matchWidthOrHeight=0.5),
        ], [
            obj("ChaseUI", [comp("GameUI", slotTemplate=f"{slot}:ThiefUISlot"),
                            comp("ThiefGameUI", startGameText="Canvas/ChaseUI/StartPrompt"),
                            comp("ChaseReadouts", groups=["Canvas/ChaseUI/Health:CanvasGroup"])], [
                # The thief's health as hearts, top left; the slot is the template the row is copied from.
                obj("Health", [comp("HorizontalLayoutGroup", spacing=8, childAlignment="MiddleLeft"),
                               comp("CanvasGroup", alpha=0, interactable=False, blocksRaycasts=False)], [
                    obj("Slot", [comp("ThiefUISlot", killObject=f"{slot}/Killed", normalObject=f"{slot}/Normal")], [
                        obj("Killed", [image("#FFFFFF", sprite="UiHeartEmpty", preserveAspect=True)], rect=stretch(),
                            active=False),
                        obj("Normal", [image("#FFFFFF", sprite="UiHeart", preserveAspect=True)], rect=stretch()),
                    ], rect=rect([0, 0.5], [0, 0], [52, 52])),
                ], rect=rect([0, 1], [30, -52], [420, 56], pivot=[0, 1])),
                # The one start prompt, above the garage and levels buttons of the start screen.
                # Placed from the centre, as the vehicles are: just below the police vehicle on every screen.
                obj("StartPrompt", [title("Hold to chase the thief", 40)],
                    rect=rect([0.5, 0.5], [0, -294], [620, 60]), active=False),
            ], rect=stretch()),
            # Presented between the title and the thief's vehicle, so it covers neither vehicle.
            obj("PolicePanel", [comp("PolicePanel", cardPoint="Canvas/PolicePanel/CardPoint", card=f"{card}:ThiefCard",
                                     presentedFromTop=330, presentedScale=1.0, clearBelowTop=220,
                                     clearAboveCentre=225)], [
                obj("CardPoint", rect=rect([0, 0.5], [360, -226], [10, 10])),
                # Tucked away top right during the chase; presented large and centred before and after it.
                obj("Card", [
                    comp("CanvasGroup", alpha=1, interactable=False, blocksRaycasts=False),
                    # A backdrop with the portrait, text and stars on it.
                    comp("LayeredOverlay", overTheRest=False, partsOverlap=True),
                    comp("ThiefCard", fadeGroup=f"{card}:CanvasGroup", winObject=f"{card}/Win",
                         loseObject=f"{card}/Lose", avatarImage=f"{card}/Avatar:Image",
                         stars=[f"{card}/Stars/Star{i}:Image" for i in range(5)], nameText=f"{card}/Name:Text",
                         amountText=f"{card}/Amount:Text"),
                ], [
                    obj("Background", [panel("#1A237EF0")], rect=stretch()),
                    obj("Avatar", [image("#FFFFFF")], rect=rect([0, 0.5], [60, 0], [96, 96])),
                    obj("Wanted", [title("WANTED", 18, "#FF8A80", "MiddleLeft")], rect=rect([0, 1], [230, -22], [240, 24])),
                    obj("Name", [title("DON KARLONE", 26, "#FFFFFF", "MiddleLeft")], rect=rect([0, 1], [230, -52], [240, 32])),
                    obj("Amount", [title("222.000.000$", 22, "#FFD54F", "MiddleLeft")], rect=rect([0, 1], [230, -84], [240, 28])),
                    obj("Stars", children=stars, rect=rect([0, 0], [120, 24], [200, 36])),
                    # The result stamped across the card, readable above the result screen's panel.
                    obj("Win", [panel("#2E7D32F0")], [obj("Label", [title("CAUGHT!", 40)], rect=stretch())],
                        rect=rect([0.5, 0], [0, 45], [300, 60]), active=False),
                    obj("Lose", [panel("#B71C1CF0")], [obj("Label", [title("ESCAPED", 40)], rect=stretch())],
                        rect=rect([0.5, 0], [0, 45], [300, 60]), active=False),
                ], rect=rect([0, 0.5], [560, 540], [340, 150])),
            ], rect=stretch()),
        ], rect={}),
    ]}
    dump(os.path.join(out, "scenes", "Game.json"), scene,
         "// The game scene, generated by tools/make_levels.py: game manager, level manager with the ten level\n"
         "// templates, camera, sky and the chase interface on \"Canvas\" (720 x 1280 portrait). The menus join it\n"
         "// as snippets (tools/merge_snippet.py).")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    ap.add_argument("--e2e", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "e2e"),
                    help="where the test-only templates go")
    ap.add_argument("--no-scene", action="store_true", help="leave scenes/Game.json alone")
    args = ap.parse_args()
    os.makedirs(os.path.join(args.out, "prefabs"), exist_ok=True)
    os.makedirs(os.path.join(args.out, "scenes"), exist_ok=True)
    build_assets(args.out)
    for n, level in enumerate(LEVELS, start=1):
        data, curve = build_level(n, level)
        dump(os.path.join(args.out, "prefabs", f"Level{n}.json"), data,
             f"// Level {n}, generated by tools/make_levels.py (edit the table there). Road {curve.length:.0f} units, "
             f"thief health {level['health']}, speed {level['speed']}.")
        print(f"Level{n}: road {curve.length:.1f}, health {level['health']}, speed {level['speed']}")
    if not args.no_scene:
        build_game_scene(args.out)
    if args.e2e:
        os.makedirs(os.path.join(args.e2e, "prefabs"), exist_ok=True)
        for name, level in E2E_LEVELS.items():
            data, curve = build_level(1, level, root=name)
            dump(os.path.join(args.e2e, "prefabs", f"{name}.json"), data,
                 f"// A test-only level template, generated by tools/make_levels.py. Road {curve.length:.0f} units.")


if __name__ == "__main__":
    main()
