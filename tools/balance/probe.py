#!/usr/bin/python3
"""Races one match headless with a chosen car at chosen upgrade levels, over several seeds.

    tools/balance/probe.py 1:10 --car 0 --levels 4,4,4,4 --seeds 8
    tools/balance/probe.py 2:6 --car 2 --levels 10,10,10,10 --config /tmp/tuned.json

The careers answer "what does a player meet"; a probe answers "could this car
win that match": each race runs on a fresh profile that owns the car (and the
starter) at the given levels and drives it, with --match and --autoplay. With
--config the game reads that configuration in place of assets/config/game.json
(through an assets folder of links), so a tuning can be tried before it is
written back.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The profile file's marks and keys (src/platform/prefs/pref_backend.cpp, src/profile/local_db.h).
PROFILE_APP_ID = 0x534C5046
PROFILE_SCHEMA = 1
LEVEL_KEYS = ("TopSpdLv", "AccLv", "NosSpdLv", "HandleLv")


class ProbeError(Exception):
    """A probe that could not race as asked; the text says why."""


def write_profile(path, car, levels):
    """A fresh profile owning `car` at `levels` (and the starter), the tutorial done."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    try:
        db.execute(f"PRAGMA application_id = {PROFILE_APP_ID}")
        db.execute(f"PRAGMA user_version = {PROFILE_SCHEMA}")
        db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
        rows = [("CarUnlk0", 0, 1), (f"CarUnlk{car}", 0, 1), ("CurCar", 0, car), ("ForceGd", 0, 0), ("VerCode", 0, 1)]
        rows += [(f"{key}{car}", 0, int(lv)) for key, lv in zip(LEVEL_KEYS, levels)]
        db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", rows)
        db.commit()
    finally:
        db.close()


def assets_with_config(config, where):
    """An assets folder in `where` that links every asset but reads `config` as its game.json."""
    src = os.path.join(ROOT, "assets")
    for name in os.listdir(src):
        if name != "config":
            os.symlink(os.path.join(src, name), os.path.join(where, name))
    os.mkdir(os.path.join(where, "config"))
    for name in os.listdir(os.path.join(src, "config")):
        if name != "game.json":
            os.symlink(os.path.join(src, "config", name), os.path.join(where, "config", name))
    shutil.copyfile(config, os.path.join(where, "config", "game.json"))
    return where


def race(binary, match, car, levels, seed, assets=None):
    """One race: {"seed", "position", "stars", "time"}; ProbeError when the game did not race that car."""
    with tempfile.TemporaryDirectory(prefix="streetline_probe_") as tmp:
        profile, report = os.path.join(tmp, "profile.db"), os.path.join(tmp, "race.jsonl")
        write_profile(profile, car, levels)
        env = dict(os.environ)
        if assets:
            env["STREETLINE_ASSETS"] = assets
        cmd = [binary, "--headless", "--profile", profile, "--match", match, "--autoplay",
               "--report", report, "--seed", str(seed)]
        proc = subprocess.run(cmd, cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, timeout=900)
        try:
            with open(report, encoding="utf-8") as f:
                line = json.loads(f.read().split("\n")[0])
        except (OSError, ValueError) as e:
            raise ProbeError(f"{match} seed {seed}: no race report (exit {proc.returncode}): "
                             f"{proc.stdout.strip()[-300:]}") from e
    got_car, got_levels = line["career"]["car"], line["career"]["levels"]
    if got_car != car or list(got_levels) != list(levels):
        raise ProbeError(f"{match} seed {seed}: raced car {got_car} at {got_levels}, not car {car} at "
                         f"{list(levels)} (the profile was not read as written)")
    player = next(c for c in line["cars"] if c.get("player"))
    return {"seed": seed, "position": line["booked"]["position"], "stars": line["booked"]["stars"],
            "time": player.get("time")}


def probe(binary, match, car, levels, seeds, jobs=8, config=None):
    """The races of `match` over seeds 1..`seeds`, `jobs` at a time."""
    with tempfile.TemporaryDirectory(prefix="streetline_probe_assets_") as tmp:
        assets = assets_with_config(config, tmp) if config else None
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            return list(pool.map(lambda s: race(binary, match, car, levels, s, assets), range(1, seeds + 1)))


def summary(results):
    """(wins, races, mean position)."""
    wins = sum(1 for r in results if r["stars"] >= 3)
    return wins, len(results), sum(r["position"] for r in results) / len(results) if results else None


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("match", help="level:match, both from 1")
    ap.add_argument("--car", type=int, default=0)
    ap.add_argument("--levels", default="0,0,0,0", help="top speed, acceleration, nitro and handling levels")
    ap.add_argument("--seeds", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--config", help="a game.json to race with in place of the shipped one")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "streetline"))
    args = ap.parse_args(argv)
    levels = [int(v) for v in args.levels.split(",")]
    if len(levels) != 4:
        print("--levels: four numbers", file=sys.stderr)
        return 1
    try:
        results = probe(args.binary, args.match, args.car, levels, args.seeds, args.jobs, args.config)
    except (ProbeError, subprocess.TimeoutExpired) as e:
        print(e, file=sys.stderr)
        return 1
    for r in results:
        print(f"seed {r['seed']}: position {r['position']}, {r['stars']} stars, time {r['time']}")
    wins, n, mean = summary(results)
    print(f"{args.match} car {args.car} {levels}: won {wins}/{n}, mean position {mean:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
