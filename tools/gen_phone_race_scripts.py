#!/usr/bin/env python3
"""Writes the phone-control race scripts of the end-to-end tests
(tests/e2e/data/touch_only_race.json and tilt_only_race.json): the time trial
of match 1:4 (seed 5) driven round its lap with the touch set's steering
buttons alone, or with tilt alone, and never through the game's blocked-car
recovery.

A script is open-loop, so it is grown closed-loop against the game itself.
The autoplay driver's run gives the racing line. Then, a short step at a time,
the game replays the script so far (headless runs are fixed-frame, so each
replay is the same race up to where it stops), the telemetry's last rows say
where the car is and where it heads, and the next step's touches (or tilt)
steer it towards a point ahead on the line (pure pursuit). A touch button's
input ramps, so a step holds it for a share of the step that grows with the
turn needed; tilt is proportional.

Run from the repository root after a build (both scripts grow side by side
in about nine minutes):
  python3 tools/gen_phone_race_scripts.py [path/to/streetline]
"""
import csv
import json
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DATA = os.path.join(ROOT, "tests", "e2e", "data")
MATCH, SEED = "1:4", "5"
FPS = 60  # headless frames per second
STEP = 0.2  # s between steering decisions
LOOK_AHEAD = (7.0, 0.55, 28.0)  # m: least, seconds of travel, most
FULL_TURN = math.radians(14)  # heading error that takes a full press or a full tilt
MAX_RACE = 180  # s: a script still unfinished by then has failed

# The touch set's steering buttons (fractions of a 1280 x 720 screen, y down).
BTN_L, BTN_R = (0.081, 0.856), (0.2125, 0.856)
# Before the race: taps through the loading screen's "tap to start".
PREAMBLE = [ev for t in range(11) for ev in (
    {"t": 0.5 + 0.5 * t, "touch": 0, "x": 0.5, "y": 0.5, "phase": "down"},
    {"t": 0.6 + 0.5 * t, "touch": 0, "x": 0.5, "y": 0.5, "phase": "up"})]
# The tilt race first picks the tilt controls with the HUD's control button.
TILT_PICK = [{"t": 11.0, "touch": 0, "x": 0.825, "y": 0.0806, "phase": "down"},
             {"t": 11.1, "touch": 0, "x": 0.825, "y": 0.0806, "phase": "up"}]


def run(game, workdir, tag, script, frames, autoplay=False):
    """Plays the race for `frames` frames; the telemetry rows and the report."""
    profile, telemetry, report = (os.path.join(workdir, tag + ext) for ext in (".db", ".csv", ".jsonl"))
    for f in (profile, report):
        if os.path.exists(f):
            os.remove(f)
    cmd = [game, "--headless", "--match", MATCH, "--seed", SEED, "--frames", str(frames), "--profile", profile,
           "--telemetry", telemetry, "--report", report]
    if autoplay:
        cmd.append("--autoplay")
    else:
        path = os.path.join(workdir, tag + ".json")
        with open(path, "w") as f:
            json.dump({"events": script}, f)
        cmd += ["--input-script", path]
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(telemetry) as f:
        rows = [(float(r["t"]), float(r["x"]), float(r["z"]), float(r["speed_kph"])) for r in csv.DictReader(f)]
    line = None
    if os.path.exists(report):
        with open(report) as f:
            text = f.readline()
            line = json.loads(text) if text else None
    return rows, line


def teleports(rows):
    """Times the car jumped (a recovery reset puts it back on the road)."""
    return [b[0] for a, b in zip(rows, rows[1:]) if math.hypot(b[1] - a[1], b[2] - a[2]) > 4]


class Line:
    """The racing line: the autoplay run's path, with the distance along it."""

    def __init__(self, rows):
        self.pts = []
        for _, x, z, _ in rows:
            if not self.pts or math.hypot(x - self.pts[-1][0], z - self.pts[-1][1]) > 0.5:
                self.pts.append((x, z))
        self.s = [0.0]
        for a, b in zip(self.pts, self.pts[1:]):
            self.s.append(self.s[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
        self.last = 0

    def nearest(self, x, z):
        # Only forward of the last match, so a bend that passes near an earlier
        # part of the lap never pulls the car back.
        lo, hi = max(0, self.last - 5), min(len(self.pts), self.last + 120)
        best = min(range(lo, hi), key=lambda i: (self.pts[i][0] - x) ** 2 + (self.pts[i][1] - z) ** 2)
        self.last = best
        return best

    def ahead(self, i, dist):
        target = self.s[i] + dist
        while i + 1 < len(self.pts) and self.s[i] < target:
            i += 1
        return self.pts[i]


def heading_error(rows, line):
    """Signed angle (radians, + to the right) from the car's heading to its aim point."""
    _, x, z, kph = rows[-1]
    _, px, pz, _ = rows[-4]
    hx, hz = x - px, z - pz
    if math.hypot(hx, hz) < 1e-3:
        return 0.0
    i = line.nearest(x, z)
    ax, az = line.ahead(i, min(LOOK_AHEAD[2], max(LOOK_AHEAD[0], kph / 3.6 * LOOK_AHEAD[1])))
    dx, dz = ax - x, az - z
    # The world is y-up with +x to the right of +z.
    return math.atan2(hz * dx - hx * dz, hx * dx + hz * dz)


def touch_events(t, turn, held):
    """The step's touches: the button of the turn's side, held for a share of
    the step; `held` is the button still down from the step before."""
    out = []
    want = None if abs(turn) < 0.12 else (BTN_R if turn > 0 else BTN_L)
    share = min(1.0, abs(turn))
    if held and held != want:
        out.append(dict(t=round(t, 3), touch=1, x=held[0], y=held[1], phase="up"))
        held = None
    if want:
        if held != want:
            out.append(dict(t=round(t, 3), touch=1, x=want[0], y=want[1], phase="down"))
        held = want
        if share < 1:
            out.append(dict(t=round(t + STEP * share, 3), touch=1, x=want[0], y=want[1], phase="up"))
            held = None
    return out, held


def grow(game, workdir, mode, line):
    script = list(PREAMBLE) + (TILT_PICK if mode == "tilt" else [])
    t = 11.2 if mode == "tilt" else 9.0  # GO is at about 8.8 s
    held = None
    while t < MAX_RACE:
        rows, report = run(game, workdir, mode, script, int(t * FPS) + 2)
        if report:
            break
        jumps = teleports(rows)
        if jumps:
            sys.exit("%s: the car was reset at %.2f s; tune STEP, LOOK_AHEAD or FULL_TURN" % (mode, jumps[0]))
        turn = max(-1.0, min(1.0, heading_error(rows, line) / FULL_TURN))
        if mode == "tilt":
            script.append({"t": round(t, 3), "tilt": round(turn * 0.5, 3)})  # the tilt set's gain is 2 per g
        else:
            events, held = touch_events(t, turn, held)
            script += events
        t += STEP
    rows, report = run(game, workdir, mode, script, int(MAX_RACE * FPS) + 600)
    if not report or report["cars"][0]["time"] is None:
        sys.exit("%s: the race did not finish" % mode)
    if teleports(rows):
        sys.exit("%s: the finished race had a reset" % mode)
    return script, report


def write(path, script):
    with open(path, "w") as f:
        f.write('{"events": [\n')
        f.write(",\n".join("  " + json.dumps(e) for e in script))
        f.write("\n]}\n")


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "streetline")
    with tempfile.TemporaryDirectory() as workdir:
        rows, report = run(game, workdir, "autoplay", None, MAX_RACE * FPS, autoplay=True)
        if not report:
            sys.exit("the autoplay run did not finish")

        def one(mode):
            script, result = grow(game, workdir, mode, Line(rows))
            write(os.path.join(DATA, mode + "_only_race.json"), script)
            car = result["cars"][0]
            return "%s: finished in %.1f s, longest still %.2f s, %d events" % (
                mode, car["time"], result["stuck"], len(script))

        with ThreadPoolExecutor(2) as pool:
            for line in pool.map(one, ("touch", "tilt")):
                print(line)
        print("autoplay line: %.1f s" % report["cars"][0]["time"])


if __name__ == "__main__":
    main()
