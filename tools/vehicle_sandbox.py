#!/usr/bin/env python3
"""Writes the "Sandbox" scene (assets/scenes/Sandbox.json): a lit ground on the
"Road" layer with an oval road loop, two ramps, a banked turn and barriers
tagged "RoadSide", where the current car drives under the keyboard.
Run from the repository root: python3 tools/vehicle_sandbox.py
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "scenes", "Sandbox.json")
ASPHALT, LINE, GRASS, BARRIER, RAMP = "#3b3e44", "#e8e4d8", "#6a9a4f", "#d8d8d8", "#b9784a"


def box(name, pos, size, color, rot=(0, 0, 0), layer=None, tag=None, collider=True, shadow=False):
    o = {"name": name, "position": list(pos), "rotation": list(rot),
         "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": list(size), "color": color},
                         "castShadow": shadow}]}
    if collider:
        o["components"].append({"type": "BoxCollider", "size": list(size), "friction": 0.3})
    if layer:
        o["layer"] = layer
    if tag:
        o["tag"] = tag
    return o


def oval(r=60.0, straight=200.0, width=14.0, segs=24):
    """Road strips (drawn only: the ground under them is road already) and the
    outer barriers of the loop; the north turn is banked."""
    road, barriers, bank = [], [], []
    for side in (-1, 1):
        x = side * r
        road.append(box("Straight%+d" % side, (x, 0.015, 0), (width, 0.03, straight), ASPHALT, collider=False))
        road.append(box("Line%+d" % side, (x, 0.035, 0), (0.25, 0.01, straight), LINE, collider=False))
        barriers.append(box("Barrier%+d" % side, (x + side * (width / 2 + 1.2), 0.6, 0), (0.6, 1.2, straight),
                            BARRIER, tag="RoadSide"))
    for end in (-1, 1):  # south (-1) and north (+1) turns
        cz = end * straight / 2
        for i in range(segs):
            a = math.pi * (i + 0.5) / segs  # 0..pi from +x round to -x
            x, z = r * math.cos(a), cz + end * r * math.sin(a)
            heading = math.degrees(math.atan2(-math.sin(a) * end, math.cos(a) * end))
            length = 2 * math.pi * r / (2 * segs) + 0.6
            if end > 0:
                # Banked: outer edge up by `lift`, inner edge on the ground.
                # Eased in and out over the first and last segments.
                bank_deg, thick = bank_angle(i, segs), 0.6
                lift = width / 2 * math.sin(math.radians(bank_deg))
                # Roll toward the centre of the turn.
                bank.append(box("Bank%02d" % i, (x, lift - thick / 2 + 0.05, z), (width, thick, length), ASPHALT,
                                rot=(0, heading, bank_deg), layer="Road"))
            else:
                road.append(box("Turn%02d" % i, (x, 0.015, z), (width, 0.03, length), ASPHALT,
                                rot=(0, heading, 0), collider=False))
            ox, oz = (r + width / 2 + 1.2) * math.cos(a), cz + end * (r + width / 2 + 1.2) * math.sin(a)
            rise = 2 * width / 2 * math.sin(math.radians(10.0 * min(1.0, (i + 0.5) / 6, (segs - i - 0.5) / 6)))
            barriers.append(box("TurnBarrier%+d_%02d" % (end, i), (ox, 0.6 + (rise if end > 0 else 0), oz),
                                (0.6, 1.2, length * 1.08), BARRIER, rot=(0, heading, 0), tag="RoadSide"))
    return road, barriers, bank


def bank_angle(i, segs=24):
    return 10.0 * min(1.0, (i + 0.5) / 6, (segs - i - 0.5) / 6)


def road_network(r=60.0, straight=200.0, width=14.0, segs=24, spacing=20.0):
    """The oval's centre line as a spline and path nodes in driving order (up the
    +x straight, round the banked north turn, down the -x straight, round the
    south turn), so a stuck or fallen car is put back on the road."""
    pts = []
    n = int(straight // spacing)
    for k in range(n):
        pts.append([r, 0.05, -straight / 2 + k * spacing])
    for i in range(segs):  # north, banked: the centre sits half the outer lift up
        a = math.pi * (i + 0.5) / segs
        lift = width / 2 * math.sin(math.radians(bank_angle(i, segs)))
        pts.append([round(r * math.cos(a), 3), round(0.05 + lift / 2, 3), round(straight / 2 + r * math.sin(a), 3)])
    for k in range(n):
        pts.append([-r, 0.05, straight / 2 - k * spacing])
    for i in range(segs):  # south, from -x back round to +x
        a = math.pi - math.pi * (i + 0.5) / segs
        pts.append([round(r * math.cos(a), 3), 0.05, round(-straight / 2 - r * math.sin(a), 3)])
    nodes = [{"name": "Node%03d" % k, "position": p} for k, p in enumerate(pts)]
    refs = ["RoadNetwork/Path/Node%03d" % k for k in range(len(pts))]
    return {"name": "RoadNetwork",
            "components": [{"type": "SplinePath", "points": pts, "closed": True},
                           {"type": "XRoadSystem", "pathNodes": refs, "pathRoot": "RoadNetwork/Path"}],
            "children": [{"name": "Path", "children": nodes}]}


def main():
    road, barriers, bank = oval()
    # Both ramps rise toward -z: the way the loop runs down the -x straight.
    ramps = [
        box("RampUp", (-60, 0.55, -30), (10, 0.6, 12), RAMP, rot=(10, 0, 0), layer="Road", shadow=True),
        box("RampSmall", (-60, 0.35, 40), (10, 0.4, 8), RAMP, rot=(8, 0, 0), layer="Road", shadow=True),
    ]
    objects = [
        # The configuration and the car effects' templates, as the garage has them.
        {"name": "Config", "components": [{"type": "XGameConfigs"},
                                          {"type": "XGamePrefabs", "projector": "Projector",
                                           "fxImpact": "FxImpact", "fxDriftSmoke": "FxDriftSmoke"}]},
        {"name": "Environment", "components": [{"type": "SceneEnvironment", "skyTop": "#2f6fd6",
                                                "skyHorizon": "#c4dcef", "skyGround": "#6f7a73",
                                                "sunColor": "#fff1d0", "fog": True, "fogColor": "#c4dcef",
                                                "fogStart": 120, "fogEnd": 520}]},
        {"name": "Sun", "rotation": [40, 30, 0], "components": [{"type": "Light", "color": "#fff4e0",
                                                                 "intensity": 0.9}]},
        # The chase camera (assets/templates/CarCamera.json), waiting behind the spawn.
        {"name": "CarCamera", "template": "CarCamera", "position": [60, 3, -110],
         "components": [{"type": "XOverviewCamera"}]},
        # A triangle-mesh ground: ray casts stay exact over its whole size.
        {"name": "Ground", "layer": "Road",
         "components": [{"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [700, 0, 700], "color": GRASS}},
                        {"type": "MeshCollider", "vertices": [[-350, 0, -350], [-350, 0, 350], [350, 0, 350],
                                                              [350, 0, -350]],
                         "indices": [0, 1, 2, 0, 2, 3], "friction": 0.5}]},
        {"name": "Road", "children": road},
        {"name": "Barriers", "children": barriers},
        {"name": "BankedTurn", "children": bank},
        {"name": "Ramps", "children": ramps},
        road_network(),
        {"name": "Spawn", "position": [60, 0.05, -90], "rotation": [0, 0, 0]},
        {"name": "Sandbox", "components": [{"type": "XSandboxDriver", "spawn": "Spawn"}]},
        # Every wheel's tyre marks, in world space; the painted road lies 3 cm
        # above the ground the wheels touch.
        {"name": "Skidmarks", "components": [{"type": "XSkidmarks", "groundOffset": 0.05}]},
    ]
    with open(OUT, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
