#!/usr/bin/env python3
"""Writes assets/tracks/*.json: the centre lines of the game's tracks drawn with
a turtle (straights and arcs) or a closed curve, plus their grid, items,
traffic, regions, fly-bys, environment and scenery. It checks each loop's length (1.5-3.5 km),
its tightest bend and that no two stretches of road overlap (except where one
passes over the other), then rounds the points to 10 cm.

    python3 tools/gen_tracks/gen_tracks.py        # writes every track
"""
import json
import math
import os
import sys

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "tracks")
SPACING = 15.0  # metres between centre-line points written to the file


class Turtle:
    """Walks straights and arcs from the origin heading +z; right turns positive."""

    def __init__(self):
        self.x, self.z, self.h = 0.0, 0.0, 0.0
        self.pts = [(0.0, 0.0)]
        self.straights = []  # (index of first point, direction) for closing
        self.marks = []  # metres from point 0 where each straight and arc starts
        self.run = 0.0

    def straight(self, length, step=2.0):
        n = max(1, int(round(length / step)))
        d = (math.sin(self.h), math.cos(self.h))
        self.straights.append((len(self.pts), d, length))
        self.marks.append(self.run)
        self.run += length
        for _ in range(n):
            self.x += d[0] * length / n
            self.z += d[1] * length / n
            self.pts.append((self.x, self.z))
        return self

    def arc(self, degrees, radius, step=2.0):
        total = math.radians(degrees)
        n = max(2, int(abs(total) * radius / step))
        self.marks.append(self.run)
        self.run += abs(total) * radius
        for _ in range(n):
            self.h += total / n
            d = (math.sin(self.h), math.cos(self.h))
            self.x += d[0] * abs(total) * radius / n
            self.z += d[1] * abs(total) * radius / n
            self.pts.append((self.x, self.z))
        return self


def close_turtle(build, a, b, marks=None):
    """Re-runs `build(extra)` with straights a and b lengthened so the loop closes;
    `marks`, when given, receives the closed turtle's segment starts as lap fractions."""
    t = build({})
    gx, gz = -t.x, -t.z
    da, db = t.straights[a][1], t.straights[b][1]
    det = da[0] * db[1] - da[1] * db[0]
    ka = (gx * db[1] - gz * db[0]) / det
    kb = (da[0] * gz - da[1] * gx) / det
    print(f"  closing: straights {a}, {b} change by {ka:.0f} m, {kb:.0f} m")
    t = build({a: ka, b: kb})
    if math.hypot(t.x, t.z) > 0.5:
        sys.exit("loop does not close")
    if marks is not None:
        marks.extend(m / t.run for m in t.marks)
    return t.pts[:-1]


def resample(pts, heights, spacing):
    """Points every `spacing` metres along a closed polyline, with heights h(s, L)."""
    seg = []
    total = 0.0
    n = len(pts)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        l = math.hypot(b[0] - a[0], b[1] - a[1])
        seg.append((a, b, total, l))
        total += l
    count = int(round(total / spacing))
    out = []
    j = 0
    for k in range(count):
        s = total * k / count
        while seg[j][2] + seg[j][3] < s:
            j += 1
        a, b, s0, l = seg[j]
        t = (s - s0) / l if l > 0 else 0
        out.append([a[0] + (b[0] - a[0]) * t, heights(s, total), a[1] + (b[1] - a[1]) * t])
    return out, total


def bend_radius(pts, i):
    n = len(pts)
    a, b, c = pts[(i - 2) % n], pts[i % n], pts[(i + 2) % n]
    ab, bc, ca = math.dist(a, b), math.dist(b, c), math.dist(c, a)
    area = abs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2])) / 2
    return ab * bc * ca / (4 * area) if area > 1e-6 else 1e9


def check(name, pts, width, edge):
    n = len(pts)
    length = sum(math.dist(pts[i], pts[(i + 1) % n]) for i in range(n))
    # Tightest bend from three consecutive points (circumradius).
    rmin = 1e9
    for i in range(n):
        a, b, c = pts[i - 1], pts[i], pts[(i + 1) % n]
        ab, bc, ca = math.dist(a, b), math.dist(b, c), math.dist(c, a)
        area = abs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2])) / 2
        if area > 1e-6:
            rmin = min(rmin, ab * bc * ca / (4 * area))
    # Stretches far apart along the loop must keep clear unless stacked.
    clear = width + 2 * edge + 4
    for i in range(n):
        for j in range(i + 1, n):
            along = min(j - i, n - (j - i)) * SPACING
            if along < 3 * clear:
                continue
            dx, dz = pts[i][0] - pts[j][0], pts[i][2] - pts[j][2]
            if math.hypot(dx, dz) < clear and abs(pts[i][1] - pts[j][1]) < 7:
                sys.exit(f"{name}: road overlaps itself near {pts[i]} and {pts[j]}")
    print(f"{name}: {length:.0f} m, {n} points, tightest bend r = {rmin:.0f} m, "
          f"heights {min(p[1] for p in pts):.0f}..{max(p[1] for p in pts):.0f} m")
    if not 1500 <= length <= 3500:
        sys.exit(f"{name}: a lap must be 1.5 to 3.5 km")


def cams():
    return [
        {"points": [[70, -26, 15], [38, -14, 7], [10, -9, 3.5]], "lookAt": 2},
        {"points": [[-4, 15, 2.5], [-20, 13, 2.2], [-40, 11, 2.8]], "lookAt": 2},
        {"points": [[-75, 5, 9], [-55, 1, 5], [-36, 0, 3.2]], "lookAt": 2},
    ]


# ---- track items ----------------------------------------------------------------
# Every lap gets nitro canisters on the centre line (the line every racer takes)
# and yellow ones out by the kerb behind a cluster of breakable obstacles (the
# riskier line: smash through or swerve), plus loose obstacle clusters on
# alternating sides that a player can aim at or leave. Nothing goes near the
# grid, a kicker or a traffic car's spawn point.
OBSTACLE_CLUSTERS = {
    # kind: (along, lateral) offsets in metres from the cluster's anchor
    "cone": [(0, 0), (4, 0.8), (8, 1.6), (12, 2.4)],
    "crate": [(0, 0), (0, 1.1), (1.2, 0.55)],
    "bin": [(0, 0), (0, 0.9)],
    "barrel": [(0, 0), (0.8, 0.7), (1.6, 0)],
    "fruitStand": [(0, 0)],
}
KIND_HALF_WIDTH = {"cone": 0.3, "crate": 0.6, "bin": 0.4, "barrel": 0.35, "fruitStand": 1.0}


def make_items(desc, length, seed, keep=()):
    import random
    rng = random.Random(seed)
    width = desc["road"]["width"]
    grid = desc["grid"]["at"]
    busy = [(grid, 0.05)] + [(j["at"], 0.03) for j in desc.get("jumps", [])] + \
           [(t["at"], 0.02) for t in desc.get("traffic", [])]

    def clear(at):
        return all(min(abs(at - a), 1 - abs(at - a)) > r for a, r in busy)

    def frac(at):
        return round(at % 1.0, 4)

    items = list(keep)
    # Centre-line canisters, five a lap, nudged off anything busy.
    for k in range(5):
        at = (grid + 0.1 + k * 0.19) % 1.0
        while not clear(at):
            at = (at + 0.01) % 1.0
        items.append({"type": "NitroBlue", "at": frac(at), "lateral": 0})
        busy.append((at, 0.015))
    kinds = list(OBSTACLE_CLUSTERS)
    rng.shuffle(kinds)
    # Seven obstacle clusters, every kind at least once; two guard a yellow canister.
    for k in range(7):
        kind = kinds[k % len(kinds)]
        at = (grid + 0.06 + k * 0.13 + rng.uniform(-0.02, 0.02)) % 1.0
        while not clear(at):
            at = (at + 0.01) % 1.0
        side = 1 if k % 2 == 0 else -1
        edge = width / 2 - 1.0 - KIND_HALF_WIDTH[kind]
        spread = max(dx for _, dx in OBSTACLE_CLUSTERS[kind])
        for along, lat in OBSTACLE_CLUSTERS[kind]:
            items.append({"type": "Obstacle", "kind": kind, "at": frac(at + along / length),
                          "lateral": round(side * (edge - lat), 2)})
        if k in (1, 4):
            items.append({"type": "NitroYellow", "at": frac(at + (spread + 14) / length),
                          "lateral": round(side * (width / 2 - 1.8), 2)})
        busy.append((at, 0.02))
    return items


def write(name, desc):
    path = os.path.join(OUT, name + ".json")
    if isinstance(desc.get("items"), dict):
        pts = desc["centerLine"]
        length = sum(math.dist(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts)))
        desc["items"] = make_items(desc, length, **desc["items"])
    with open(path, "w") as f:
        f.write("{\n")
        keys = list(desc.keys())
        for k, key in enumerate(keys):
            comma = "," if k + 1 < len(keys) else ""
            if key == "centerLine":
                f.write('  "centerLine": [\n')
                rows = [json.dumps([round(v, 1) for v in p]) for p in desc[key]]
                for i in range(0, len(rows), 6):
                    end = "," if i + 6 < len(rows) else ""
                    f.write("    " + ", ".join(rows[i:i + 6]) + end + "\n")
                f.write("  ]" + comma + "\n")
            else:
                f.write(f'  "{key}": {json.dumps(desc[key])}{comma}\n')
        f.write("}\n")


def tutorial():
    def build(extra):
        t = Turtle()
        t.straight(420 + extra.get(0, 0)).arc(90, 65).straight(150 + extra.get(1, 0)).arc(90, 65)
        t.straight(420).arc(90, 65).straight(150).arc(90, 65)
        return t
    pts, total = resample(close_turtle(build, 0, 1), lambda s, L: 0.0, SPACING)
    check("LV1_01_City_Help", pts, 18, 5.2)
    write("LV1_01_City_Help", {
        "scene": "LV1_01_City_Help",
        "direction": "clockwise",
        "road": {"width": 18, "kerbWidth": 1.2, "shoulderWidth": 4, "lanes": 4, "nodeSpacing": 20},
        "centerLine": pts,
        "grid": {"at": 0.04, "slots": 6},
        "items": [{"type": "NitroBlue", "at": 0.14, "lateral": -3}, {"type": "NitroBlue", "at": 0.14, "lateral": 3},
                  {"type": "NitroYellow", "at": 0.62, "lateral": 0},
                  {"type": "Obstacle", "kind": "cone", "at": 0.33, "lateral": -6.5},
                  {"type": "Obstacle", "kind": "cone", "at": 0.334, "lateral": -5.8},
                  {"type": "Obstacle", "kind": "cone", "at": 0.338, "lateral": -5.1},
                  {"type": "Obstacle", "kind": "crate", "at": 0.7, "lateral": 6.4},
                  {"type": "Obstacle", "kind": "crate", "at": 0.7, "lateral": 5.3}],
        "traffic": [{"at": 0.5, "lateral": 4.5}, {"at": 0.8, "lateral": -4.5}],
        "brakeRegions": [{"at": 0.245, "length": 30, "maxSpeedKPH": 120}],
        # The lessons in race order: steer, brake towards the end of the long
        # straight, drift into the first bend, the nitro once the drift and the
        # pick-ups have filled the tank, the perfect nitro while it burns, the end.
        "guides": [{"type": "Direction", "at": 0.09}, {"type": "Brake", "at": 0.235},
                   {"type": "Drift", "at": 0.278}, {"type": "Nitro1", "at": 0.36},
                   {"type": "Nitro2", "at": 0.385}, {"type": "GuideEnd", "at": 0.5}],
        "startCameras": cams(),
        "environment": {"time": "day"},
        "scenery": {"ground": "grass", "shoulder": "concrete", "buildings": 60, "buildingHeight": [10, 34],
                    "trees": 260, "rocks": 0, "signs": 4, "lampSpacing": 50, "seed": 11,
                    "crowd": 140, "grandstands": 2, "billboards": 6, "bridges": [{"at": 0.62}],
                    "brands": ["VIREO", "SPARK COLA", "TURBOMART", "HALO TYRES"],
                    "palette": ["#e8dcc8", "#c9d3de", "#e3b9a0", "#b8c7b0", "#d9d4c9"]},
    })


def city():
    # A figure of eight whose second crossing runs over a bridge.
    def heights(s, L):
        return 5.0 + 5.0 * math.cos(2 * math.pi * s / L)
    pts = []
    n = 2000
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 430 * math.sin(t) + 35 * math.sin(3 * t)
        z = 230 * math.sin(2 * t)
        pts.append((x, z))
    pts, total = resample(pts, heights, SPACING)
    check("LV1_City", pts, 14, 5.2)
    write("LV1_City", {
        "scene": "LV1_City",
        "direction": "clockwise",
        "road": {"width": 14, "kerbWidth": 1.2, "shoulderWidth": 4, "lanes": 3, "nodeSpacing": 20},
        "centerLine": pts,
        "grid": {"at": 0.97, "slots": 6},
        "items": {"seed": 2},
        "traffic": [{"at": 0.2, "lateral": 3.5}, {"at": 0.45, "lateral": -3.5, "clockwise": False},
                    {"at": 0.7, "lateral": 3.5}, {"at": 0.88, "lateral": 3.5}],
        "brakeRegions": [{"at": 0.12, "length": 30, "maxSpeedKPH": 110}, {"at": 0.62, "length": 30, "maxSpeedKPH": 110}],
        "startCameras": cams(),
        "environment": {"time": "dusk"},
        "scenery": {"ground": "concrete", "shoulder": "concrete", "buildings": 220, "buildingHeight": [16, 70],
                    "trees": 80, "signs": 6, "lampSpacing": 40, "seed": 23, "treeKind": "broadleaf",
                    "crowd": 150, "grandstands": 2, "billboards": 8, "bridges": [{"at": 0.4}],
                    "brands": ["METROLINE", "SPARK COLA", "ORBIT FM", "HALO TYRES", "BRIO"],
                    "palette": ["#d8c8b8", "#b0b8c8", "#c89880", "#9aa8a0", "#e0d0c0", "#8890a0"]},
    })


def coast():
    def heights(s, L):
        u = 2 * math.pi * s / L
        return 14 + 9 * math.sin(u + 0.6) + 4 * math.sin(3 * u)
    pts = []
    n = 2000
    for i in range(n):
        t = 2 * math.pi * i / n
        r = 390 * (1 + 0.3 * math.sin(2 * t) + 0.14 * math.cos(3 * t + 0.5) + 0.05 * math.sin(5 * t))
        pts.append((r * math.sin(t), r * math.cos(t)))
    pts, total = resample(pts, heights, SPACING)
    check("LV2_Coast", pts, 14, 5.2)
    write("LV2_Coast", {
        "scene": "LV2_Coast",
        "direction": "clockwise",
        "road": {"width": 14, "kerbWidth": 1.0, "shoulderWidth": 4, "lanes": 2, "nodeSpacing": 20},
        "centerLine": pts,
        "jumps": [{"at": 0.2, "ramp": 26, "height": 2.2, "drop": 7},
                  {"at": 0.47, "ramp": 30, "height": 2.6, "drop": 8},
                  {"at": 0.83, "ramp": 24, "height": 2.0, "drop": 6}],
        "grid": {"at": 0.03, "slots": 6},
        "items": {"seed": 3},
        "traffic": [{"at": 0.3, "lateral": 3.5}, {"at": 0.6, "lateral": 3.5}, {"at": 0.9, "lateral": -3.5, "clockwise": False}],
        "brakeRegions": [],
        "startCameras": cams(),
        "environment": {"time": "day", "fogStart": 120, "fogEnd": 900},
        "scenery": {"ground": "grass", "shoulder": "sand", "water": True, "waterLevel": -2, "trees": 420,
                    "rocks": 160, "signs": 8, "seed": 37, "treeKind": "palm", "crowd": 120, "grandstands": 2,
                    "billboards": 6, "brands": ["SUNWAVE", "COCO BAY", "SURF 99", "AQUA FIZZ"]},
    })


def canyon():
    # Three hairpins in a row, switching back down the valley side, and a long
    # run back along the bottom.
    def build(extra):
        t = Turtle()
        t.straight(40).arc(90, 70).straight(300 + extra.get(1, 0))
        t.arc(180, 30).straight(300).arc(-180, 30).straight(300).arc(180, 32)
        t.straight(310).arc(90, 60).straight(14 + extra.get(5, 0))
        return t
    # Headings: 90 + 180 - 180 + 180 + 90 = 360.
    def heights(s, L):
        u = 2 * math.pi * s / L
        return 10 + 8 * math.sin(u - 0.8) + 3 * math.sin(2 * u)
    pts, total = resample(close_turtle(build, 1, 5), heights, SPACING)
    check("LV3_Canyon", pts, 13, 4.2)
    write("LV3_Canyon", {
        "scene": "LV3_Canyon",
        "direction": "clockwise",
        "road": {"width": 13, "kerbWidth": 1.2, "shoulderWidth": 3, "lanes": 2, "nodeSpacing": 18},
        "centerLine": pts,
        "grid": {"at": 0.14, "slots": 6},
        "items": {"seed": 4},
        "traffic": [{"at": 0.25, "lateral": 3}, {"at": 0.6, "lateral": 3}],
        "brakeRegions": [{"at": 0.2, "length": 30, "maxSpeedKPH": 90}, {"at": 0.38, "length": 30, "maxSpeedKPH": 90},
                         {"at": 0.52, "length": 30, "maxSpeedKPH": 90}],
        "startCameras": cams(),
        "environment": {"time": "night"},
        "scenery": {"ground": "rock", "shoulder": "sand", "cliffs": True, "rocks": 260, "trees": 60, "signs": 10,
                    "lampSpacing": 45, "seed": 53, "treeKind": "cactus", "crowd": 90,
                    "billboards": 4, "brands": ["DUSTRUN", "MESA GAS", "RATTLER"]},
    })


def harbour():
    # A container port at sunset: a long quay straight with the cranes between
    # the road and the sea, a chicane round the warehouses, and a sweep back.
    marks = []
    def build(extra):
        t = Turtle()
        t.straight(450 + extra.get(0, 0)).arc(90, 55).straight(220).arc(90, 45)
        t.straight(160).arc(-90, 35).straight(100).arc(90, 35).straight(160).arc(90, 55)
        t.straight(120 + extra.get(5, 0)).arc(90, 50)
        return t
    # Headings: 90 + 90 - 90 + 90 + 90 + 90 = 360.
    def heights(s, L):
        return 0.5 + 0.6 * math.sin(2 * math.pi * s / L)
    pts, total = resample(close_turtle(build, 0, 5, marks), heights, SPACING)
    check("LV1_Harbour", pts, 14, 5.0)
    print("  segment starts:", " ".join(f"{m:.3f}" for m in marks))
    write("LV1_Harbour", {
        "scene": "LV1_Harbour",
        "direction": "clockwise",
        "road": {"width": 14, "kerbWidth": 1.0, "shoulderWidth": 4, "lanes": 3, "nodeSpacing": 20},
        "centerLine": pts,
        "grid": {"at": 0.05, "slots": 6},
        "items": {"seed": 5},
        "traffic": [{"at": 0.25, "lateral": 3.5}, {"at": 0.5, "lateral": -3.5, "clockwise": False},
                    {"at": 0.78, "lateral": 3.5}],
        "brakeRegions": [{"at": round(marks[5] - 0.015, 3), "length": 30, "maxSpeedKPH": 95},
                         {"at": round(marks[7] - 0.015, 3), "length": 30, "maxSpeedKPH": 95}],
        "startCameras": cams(),
        "environment": {"time": "dusk", "skyTop": "#34356f", "skyHorizon": "#ff8a4c", "skyGround": "#3a2a30",
                        "fogColor": "#d98a62", "sunColor": "#ffae62", "sunDirection": [-0.85, 0.1, 0.5],
                        "sunIntensity": 1.0, "ambientSky": "#9a80a0", "fogStart": 80, "fogEnd": 800},
        "scenery": {"ground": "concrete", "shoulder": "concrete", "water": True, "waterLevel": -2, "waterGloss": 0,
                    "buildings": 70, "buildingHeight": [9, 16], "cranes": 8, "containers": 48, "trees": 10,
                    "signs": 4, "lampSpacing": 48, "seed": 71, "crowd": 90, "grandstands": 1, "billboards": 5,
                    "bridges": [{"at": 0.55}], "brands": ["PORTA", "BLUEFIN", "KRANEX", "SALT AND CO"],
                    "palette": ["#7d8a96", "#a65a3c", "#d8cfb8", "#5f7f8f", "#b8a27a", "#8c8c84"]},
    })


def mountain_pass():
    # An alpine pass in daylight: a climb through two rock tunnels, a tight
    # hairpin, and a run under a dam's wall, with pines and granite all round.
    marks = []
    def build(extra):
        t = Turtle()
        t.straight(320 + extra.get(0, 0)).arc(100, 80).straight(140).arc(-50, 70).straight(180)
        t.arc(130, 38).straight(260 + extra.get(3, 0)).arc(-40, 90).arc(120, 60).straight(120 + extra.get(4, 0))
        t.arc(100, 70)
        return t
    # Headings: 100 - 50 + 130 - 40 + 120 + 100 = 360.
    def heights(s, L):
        u = 2 * math.pi * s / L
        return 34 + 20 * math.sin(u - 0.9) + 5 * math.sin(3 * u)
    pts, total = resample(close_turtle(build, 3, 4, marks), heights, SPACING)
    check("LV2_Pass", pts, 12, 4.2)
    print("  segment starts:", " ".join(f"{m:.3f}" for m in marks))
    write("LV2_Pass", {
        "scene": "LV2_Pass",
        "direction": "clockwise",
        "road": {"width": 12, "kerbWidth": 1.0, "shoulderWidth": 3, "lanes": 2, "nodeSpacing": 18},
        "centerLine": pts,
        "grid": {"at": round(marks[9] + 0.026, 3), "slots": 6},
        "items": {"seed": 6},
        "traffic": [{"at": 0.22, "lateral": 3}, {"at": 0.55, "lateral": -3, "clockwise": False},
                    {"at": 0.8, "lateral": 3}],
        "brakeRegions": [{"at": round(marks[5] - 0.015, 3), "length": 30, "maxSpeedKPH": 85},
                         {"at": round(marks[8] - 0.015, 3), "length": 30, "maxSpeedKPH": 100}],
        "startCameras": cams(),
        "environment": {"time": "day", "skyTop": "#2463c4", "skyHorizon": "#d6e6f4", "fogColor": "#c8dcee",
                        "sunDirection": [0.3, 0.75, -0.5], "fogStart": 140, "fogEnd": 1100},
        "scenery": {"ground": "granite", "shoulder": "grass", "cliffs": True, "trees": 420, "rocks": 220,
                    "signs": 10, "seed": 83, "treeKind": "pine", "crowd": 80, "billboards": 3,
                    "brands": ["ALPENA", "GRANIT", "EDELWEISS"],
                    "tunnels": [{"at": round(marks[2] + 0.01, 3), "length": 120},
                                {"at": round(marks[9] + 0.05, 3), "length": 140}],
                    "dams": [{"at": round((marks[6] + marks[7]) / 2, 3), "side": -1, "distance": 45,
                              "length": 190, "height": 46}]},
    })


def neon():
    # Downtown at night in the rain: right-angle corners between towers, neon
    # brand boards on every block, a wet road mirroring the sky.
    marks = []
    def build(extra):
        t = Turtle()
        t.straight(400 + extra.get(0, 0)).arc(90, 32).straight(170 + extra.get(1, 0)).arc(90, 30).straight(110)
        t.arc(-90, 34).straight(150).arc(90, 32).straight(300).arc(90, 32).straight(180).arc(-90, 34)
        t.straight(100).arc(90, 30).straight(120).arc(90, 32)
        return t
    # Headings: 90 + 90 - 90 + 90 + 90 - 90 + 90 + 90 = 360.
    def heights(s, L):
        return 1.0 + 1.2 * math.sin(4 * math.pi * s / L)
    pts, total = resample(close_turtle(build, 0, 1, marks), heights, SPACING)
    check("LV3_Neon", pts, 14, 4.2)
    print("  segment starts:", " ".join(f"{m:.3f}" for m in marks))
    corners = [marks[i] for i in (1, 3, 5, 7, 9, 11, 13, 15)]
    write("LV3_Neon", {
        "scene": "LV3_Neon",
        "direction": "clockwise",
        "road": {"width": 14, "kerbWidth": 0.8, "shoulderWidth": 3, "lanes": 3, "nodeSpacing": 16},
        "centerLine": pts,
        "grid": {"at": 0.05, "slots": 6},
        "items": {"seed": 7},
        "traffic": [{"at": 0.2, "lateral": 3.5}, {"at": 0.4, "lateral": -3.5, "clockwise": False},
                    {"at": 0.65, "lateral": 3.5}, {"at": 0.85, "lateral": -3.5, "clockwise": False}],
        "brakeRegions": [{"at": round(c - 0.012, 3), "length": 28, "maxSpeedKPH": 80} for c in corners],
        "startCameras": cams(),
        "environment": {"time": "night", "skyTop": "#07030f", "skyHorizon": "#3a1850", "skyGround": "#0c0812",
                        "fogColor": "#241238", "ambientSky": "#5a4a8a", "ambientGround": "#24182e",
                        "fogStart": 30, "fogEnd": 340, "wetness": 0.9, "rain": 0.8},
        "scenery": {"ground": "concrete", "shoulder": "concrete", "buildings": 280, "buildingHeight": [28, 110],
                    "neonSigns": 120, "brands": ["VOLTA", "KIRO", "NOVA CUP", "ZENKO", "PIXELBAR", "LUMA 24"],
                    "trees": 0, "signs": 6, "lampSpacing": 34, "seed": 97, "crowd": 120, "grandstands": 2,
                    "bridges": [{"at": 0.2}, {"at": 0.65}],
                    "palette": ["#3a4660", "#4a3f5c", "#2f4a52", "#5a5560", "#384050", "#4c4a44"]},
    })


if __name__ == "__main__":
    tutorial()
    city()
    coast()
    canyon()
    harbour()
    mountain_pass()
    neon()
