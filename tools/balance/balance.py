#!/usr/bin/python3
"""Plays --autoplay careers over several seeds in parallel and writes the balance report.

    tools/balance/balance.py                       # 8 careers, up to 400 races each -> docs/balance/
    tools/balance/balance.py --seeds 4 --races 60 --out /tmp/bal
    tools/balance/balance.py --from /tmp/bal/runs  # report again from kept reports, no racing

Each career plays on its own fresh profile file. A career stops as soon as every
match has three stars (that is what "finished" means here), or after --races.
Then probes (tools/balance/probe.py) race single matches with a chosen car, for
the goals the careers cannot show: a first-level match the careers only won
after buying the next car is raced in the starting car, and each later level's
open matches in the best car of the class below it, fully upgraded.
"""

import argparse
import concurrent.futures
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import career_report as cr  # noqa: E402
import probe  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def full_stars(game):
    return 3 * len(game.matches())


def last_total_stars(report):
    """The profile's star total in the report's last complete line, or 0."""
    try:
        with open(report, "rb") as f:
            f.seek(0, os.SEEK_END)
            size = f.tell()
            f.seek(max(0, size - 65536))
            tail = f.read().decode("utf-8", "replace")
    except OSError:
        return 0
    lines = tail.split("\n")[:-1]
    for text in reversed(lines):
        try:
            return int(cr.json.loads(text)["profile"]["stars"])
        except (ValueError, KeyError, TypeError):
            continue
    return 0


def run_career(binary, seed, races, runs_dir, stars_to_finish, timeout):
    """Plays one career; returns (report path, wall seconds, how it ended)."""
    report = os.path.join(runs_dir, f"career_{seed}.jsonl")
    if os.path.exists(report):
        os.remove(report)
    with tempfile.TemporaryDirectory(prefix="streetline_balance_") as tmp:
        cmd = [binary, "--headless", "--profile", os.path.join(tmp, "profile.db"), "--autoplay",
               "--races", str(races), "--report", report, "--seed", str(seed)]
        start = time.monotonic()
        with open(os.path.join(runs_dir, f"career_{seed}.log"), "w") as log:
            proc = subprocess.Popen(cmd, cwd=ROOT, stdout=log, stderr=subprocess.STDOUT)
            ended = "races"
            while proc.poll() is None:
                time.sleep(1.0)
                if last_total_stars(report) >= stars_to_finish:
                    ended = "finished"
                    proc.terminate()
                    proc.wait()
                    break
                if time.monotonic() - start > timeout:
                    ended = "timeout"
                    proc.terminate()
                    proc.wait()
                    break
            if ended == "races" and proc.returncode != 0:
                ended = f"exit {proc.returncode}"
        return report, time.monotonic() - start, ended


# ---- the probes ---------------------------------------------------------------------------------

PROBE_SEEDS = 16


def starter_wins(careers, game):
    """(level, match) of the first level -> upgrade step sums of the careers' wins in the starting car."""
    wins = {m.key: [] for m in game.levels[0]}
    for c in careers:
        for r in c.races:
            if (r.level, r.match) in wins and r.car == 0 and r.stars >= 3:
                wins[(r.level, r.match)].append(sum(r.levels))
    return wins


def run_probes(binary, careers, game, jobs):
    """{"starter": (levels, {key: results}), "weaker": {level index: (car, levels, {key: results})}}."""
    out = {"starter": None, "weaker": {}}
    missing = [m for m, v in starter_wins(careers, game).items() if not v]
    if missing:
        levels = cr.starter_levels(careers)
        out["starter"] = (levels, {key: probe.probe(binary, f"{key[0]}:{key[1]}", 0, levels, PROBE_SEEDS, jobs)
                                   for key in missing})
    for li in range(1, len(game.levels)):
        car = cr.weaker_car(game, cr.class_floor(li))
        if car is None:
            continue
        levels = [game.cars[car].gold_steps] * 4
        results = {m.key: probe.probe(binary, f"{m.level}:{m.match}", car, levels, PROBE_SEEDS, jobs)
                   for m in cr.open_class_matches(game.levels[li])}
        out["weaker"][li] = (car, levels, results)
    return out


# ---- the report ---------------------------------------------------------------------------------

def fmt(v, spec=".1f", none="–"):
    return none if v is None else format(v, spec)


def median_or_none(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else None


def plots(careers, game, stats, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    made = []

    # Races to finish each level, one dot per career.
    fig, ax = plt.subplots(figsize=(7, 3.6))
    for li, name in enumerate(game.level_names):
        ends = [cr.level_finish(c, game)[li] for c in careers]
        done = [e for e in ends if e is not None]
        ax.scatter([li + 1] * len(done), done, alpha=0.7, color="tab:blue")
        if done:
            ax.hlines(statistics.median(done), li + 0.75, li + 1.25, color="tab:red")
    ax.set_xticks(range(1, len(game.level_names) + 1), [f"{i + 1} {n}" for i, n in enumerate(game.level_names)])
    ax.axhspan(150, 300, color="tab:green", alpha=0.1, label="goal for the whole career")
    ax.set_ylabel("race number when all three-starred")
    ax.set_title("Races needed to finish each level (red: median)")
    ax.legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "levels.png"), dpi=90)
    plt.close(fig)
    made.append(("levels.png", "Races needed to finish each level"))

    # Per match: win rate and mean position.
    labels = [s.info.label for s in stats]
    x = range(len(stats))
    fig, ax = plt.subplots(figsize=(11, 3.8))
    ax.bar(x, [s.win_rate * 100 for s in stats], color="tab:green", alpha=0.6, label="win rate %")
    ax.set_ylabel("win rate (%)")
    ax.set_ylim(0, 105)
    ax2 = ax.twinx()
    ax2.plot(x, [s.mean_position if s.mean_position is not None else float("nan") for s in stats],
             "o-", color="tab:purple", label="mean position")
    ax2.set_ylabel("mean position")
    ax2.invert_yaxis()
    ax.set_xticks(list(x), labels, rotation=90)
    ax.set_title("Win rate and mean position per match (level-match)")
    fig.legend(loc="upper right")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "matches.png"), dpi=90)
    plt.close(fig)
    made.append(("matches.png", "Win rate and mean position per match"))

    # Per match: the gap to the winner.
    fig, ax = plt.subplots(figsize=(11, 3.8))
    data = [s.gaps if s.gaps else [float("nan")] for s in stats]
    ax.boxplot(data, labels=labels, showfliers=False)
    ax.axhline(0, color="grey", lw=0.8)
    ax.set_ylabel("seconds behind")
    ax.set_title("Gap to the winner in lost races per match (time trials: to the 1st-place time)")
    ax.tick_params(axis="x", rotation=90)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "gaps.png"), dpi=90)
    plt.close(fig)
    made.append(("gaps.png", "Gap to the winner per match"))

    # Gold and diamonds over the career.
    fig, (ag, ad) = plt.subplots(1, 2, figsize=(11, 3.6))
    for c in careers:
        xs = [r.index for r in c.races]
        ag.plot(xs, [r.gold for r in c.races], lw=0.9, alpha=0.8)
        ad.plot(xs, [r.diamonds for r in c.races], lw=0.9, alpha=0.8)
    ag.set_title("Gold after each race")
    ad.set_title("Diamonds after each race")
    for a in (ag, ad):
        a.set_xlabel("race")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "money.png"), dpi=90)
    plt.close(fig)
    made.append(("money.png", "Gold and diamonds over the career, one line per career"))

    # Cars: which car each career drove, race by race.
    fig, ax = plt.subplots(figsize=(11, 3.8))
    for c in careers:
        ax.step([r.index for r in c.races], [r.car for r in c.races], where="post", lw=1, alpha=0.8)
        got = cr.acquisitions(c)
        ax.scatter([g[0] for g in got], [g[1] for g in got], marker="v", s=18, color="black")
    ax.set_yticks(range(len(game.cars)), [game.car_label(i) for i in range(len(game.cars))], fontsize=7)
    ax.set_xlabel("race")
    ax.set_title("The car driven (lines) and when each car was bought or given (triangles)")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "cars.png"), dpi=90)
    plt.close(fig)
    made.append(("cars.png", "Cars driven and acquired"))
    return made


def goals(careers, game, stats, probes):
    """[(goal, met, figures)] for the tuning goals."""
    out = []
    # Level 1 with the starting car and a few upgrades: every match of it won in that car, in a
    # career or, where the careers had bought the next car first, in a probe.
    first = game.levels[0]
    wins = starter_wins(careers, game)
    steps = [min(v) for v in wins.values() if v]
    missing = [m for m in first if not wins[m.key]]
    fig = (f"{len(first) - len(missing)}/{len(first)} {game.level_names[0]} matches won in "
           f"{game.car_label(0)} in the careers; its upgrade steps (of 40) at the first such win: median "
           f"{fmt(median_or_none(steps), '.0f')}, most {fmt(max(steps) if steps else None, 'd')}")
    met = not missing
    if missing:
        starter = probes.get("starter") if probes else None
        if starter is None:
            fig += "; won only in later cars, not probed: " + ", ".join(f"{m.label} {m.name}" for m in missing)
            met = False
        else:
            levels, results = starter
            parts = []
            for m in missing:
                w, n, mean = probe.summary(results[m.key])
                parts.append(f"{m.label} {m.name} {w}/{n} (mean position {mean:.1f})")
            met = all(probe.summary(results[m.key])[0] > 0 for m in missing)
            fig += (f"; the careers bought the next car first for {len(missing)}, raced by probe in "
                    f"{game.car_label(0)} at levels {levels} (its levels on its last career race): won "
                    + ", ".join(parts))
    out.append(("The first level is won with the starting car and a few upgrades", met, fig))
    # Later levels need the better classes: the best car of the class below a level's, with every
    # gold step, cannot finish it, not even leaving its class cup aside: some open match it never
    # wins. Not that it wins little: a fully upgraded car is meant to race like a new one about a
    # class and a half up (docs/economy.md), so it takes a share of the level's early matches.
    need, later_ok = [], True
    for li in range(1, len(game.levels)):
        floor = cr.class_floor(li)
        won, raced = {}, {}
        for c in careers:
            for r in c.races:
                # A test drive has no rivals: its win says nothing about the car.
                if r.level == li + 1 and r.type != "TestDrive" and 0 <= r.car < len(game.cars):
                    cls = game.cars[r.car].cls
                    raced[cls] = raced.get(cls, 0) + 1
                    won[cls] = won.get(cls, 0) + (r.stars >= 3)
        career_fig = ", ".join(f"{k} {won[k]}/{raced[k]}" for k in sorted(raced, key=cr.CLASS_ORDER.index))
        weaker = probes["weaker"].get(li) if probes else None
        if weaker is None:
            later_ok = False
            need.append(f"{game.level_names[li]} (for {floor}): not probed; careers won {career_fig or '–'}")
            continue
        car, levels, results = weaker
        w = sum(probe.summary(v)[0] for v in results.values())
        n = sum(probe.summary(v)[1] for v in results.values())
        beaten = [game.match(*k).label for k, v in results.items() if probe.summary(v)[0] > 0]
        unbeaten = [game.match(*k).label for k, v in results.items() if probe.summary(v)[0] == 0]
        later_ok = later_ok and bool(unbeaten)
        need.append(f"{game.level_names[li]} (for {floor} or better): {game.car_label(car)} at {levels} won "
                    f"{w}/{n} probe races of its {len(results)} open matches"
                    + f" (never won: {', '.join(unbeaten) or 'none'})"
                    + f"; careers' wins/races by class: {career_fig or '–'}")
    out.append(("Each later level needs the better classes (the class below, with every gold upgrade, "
                "cannot win all its open matches)", later_ok, "; ".join(need)))
    unwon = cr.unwon_matches(stats)
    out.append(("No match is unwinnable", not unwon,
                "every match won by some career" if not unwon else
                "never won: " + ", ".join(f"{s.info.label} {s.info.name}" for s in unwon)))
    fin = [cr.career_finish(c, game) for c in careers]
    done = [f for f in fin if f is not None]
    out.append(("A career finishes in 150 to 300 races",
                len(done) == len(careers) and all(150 <= f <= 300 for f in done),
                f"{len(done)}/{len(careers)} finished; races: {', '.join(str(f) for f in sorted(done)) or '–'}"))
    return out


def markdown(careers, game, stats, made, meta):
    L = []
    L.append("# Balance report")
    L.append("")
    L.append("Made by `tools/balance/balance.py` from simulated `--autoplay` careers: "
             f"{len(careers)} careers (seeds {', '.join(c.seed for c in careers)}), each on a fresh profile, "
             f"at most {meta['races']} races after the tutorial. {meta['timing']}")
    L.append("")
    L.append("A career *finishes* when every match of every map level has three stars "
             f"({full_stars(game)} stars); a level is finished when all its matches have. "
             "Race numbers count the races after the tutorial. A *win* is a race booked with three stars "
             "(first place; in a time trial, the 1st-place time). The *gap* is, in a lost race, the player's "
             "finishing time less the winner's; in a time trial the player's time less the 1st-place time "
             "(negative: under it). Won races have no gap: the race ends when the player finishes; nor has "
             "an elimination the player was knocked out of, nor a test drive.")
    L.append("")
    L.append("The careers play by the game's `--autoplay` policy (`src/career/autoplay_career.h`): they race "
             "the highest open level first and come back for the matches still short of three stars, drive "
             "their best car, buy the next class as soon as they can pay it and upgrade with the rest; while "
             "they save up for a car a class cup asks for, they race the match that has paid them best lately. "
             "So a level's later matches are often won in a car bought for the next level; the goals below read "
             "the wins car by car.")
    L.append("")
    L.append("Where the careers cannot show a goal, *probes* do (`tools/balance/probe.py`): single races of one "
             "match, on fresh profiles that own a chosen car at chosen upgrade levels, over "
             f"{PROBE_SEEDS} seeds. A first-level match the careers only won after buying the next car is raced "
             "in the starting car at the levels it had on its last career race; each later level's open "
             "matches (no class cup, no test drive) in the strongest car of the class below the level's, "
             "with every gold upgrade step bought.")
    L.append("")
    L.append("## Tuning goals")
    L.append("")
    L.append("| Goal | Met | Figures |")
    L.append("|---|---|---|")
    for g, ok, fig in goals(careers, game, stats, meta.get("probes")):
        L.append(f"| {g} | {'yes' if ok else '**no**'} | {fig} |")
    L.append("")
    L.append("## Careers")
    L.append("")
    head = "| Seed | Races | Ended | " + " | ".join(f"{n} opened / finished" for n in game.level_names) + \
        " | Career finished | Final car | Wall time |"
    L.append(head)
    L.append("|" + "---|" * (head.count("|") - 1))
    for c in careers:
        starts, ends = cr.level_start(c, game), cr.level_finish(c, game)
        last = c.races[-1] if c.races else None
        fin = cr.career_finish(c, game)
        L.append(f"| {c.seed} | {len(c.races)} | {meta['ended'].get(c.seed, '')} | " +
                 " | ".join(f"{fmt(s, 'd')} / {fmt(e, 'd')}" for s, e in zip(starts, ends)) +
                 f" | {fmt(fin, 'd', 'no')} | "
                 f"{game.car_label(last.car) + ' ' + str(last.levels) if last else '–'} | "
                 f"{c.wall_seconds / 60:.1f} min |")
    L.append("")
    for name, caption in made:
        if name == "levels.png":
            L.append(f"![{caption}]({name})")
            L.append("")
    L.append("## Matches")
    L.append("")
    L.append("Per match over all careers: the races run, the careers that won it, win rate, mean position, "
             "median gap to the winner, and the car it was raced with (the most used, with its mean upgrade "
             "steps summed over the four stats).")
    L.append("")
    L.append("| Match | Name | Type | Class | Races | Careers won | Win rate | Mean pos. | Median gap s | Car raced |")
    L.append("|---|---|---|---|---|---|---|---|---|---|")
    for s in stats:
        car = max(s.cars.items(), key=lambda kv: kv[1])[0] if s.cars else None
        L.append(f"| {s.info.label} | {s.info.name} | {s.info.type} | {s.info.need_class or 'any'} | {s.races} | "
                 f"{s.careers_won}/{len(careers)} | {s.win_rate * 100:.0f} % | {fmt(s.mean_position, '.2f')} | "
                 f"{fmt(s.median_gap, '+.1f')} | "
                 f"{game.car_label(car) if car is not None else '–'}"
                 f"{' +' + format(statistics.fmean(s.upgrade_sums), '.1f') if s.upgrade_sums else ''} |")
    L.append("")
    for name, caption in made:
        if name in ("matches.png", "gaps.png"):
            L.append(f"![{caption}]({name})")
            L.append("")
    unwon = cr.unwon_matches(stats)
    L.append("### Matches no career won")
    L.append("")
    if unwon:
        for s in unwon:
            L.append(f"- {s.info.label} {s.info.name} ({s.info.type}): raced {s.races} times by "
                     f"{s.careers_raced} careers, best mean position {fmt(s.mean_position, '.2f')}")
    else:
        L.append("None: every match was won by at least one career.")
    L.append("")
    L.append("## Gold and diamonds")
    L.append("")
    L.append("![Gold and diamonds](money.png)")
    L.append("")
    L.append("## Cars bought")
    L.append("")
    L.append("When each car came into the careers: the race number (median, first–last) "
             "and how (bought in the garage, or given by a login reward).")
    L.append("")
    L.append("| Car | Careers | Race (median) | Earliest–latest | How |")
    L.append("|---|---|---|---|---|")
    got = {}
    for c in careers:
        for idx, car, how in cr.acquisitions(c):
            got.setdefault(car, []).append((idx, how))
    for car in sorted(got):
        races = [g[0] for g in got[car]]
        hows = sorted({g[1] for g in got[car]})
        L.append(f"| {game.car_label(car)} | {len(got[car])}/{len(careers)} | {statistics.median(races):.0f} | "
                 f"{min(races)}–{max(races)} | {', '.join(hows)} |")
    L.append("")
    L.append("![Cars](cars.png)")
    L.append("")
    L.append("Made again with `tools/balance/balance.py` (see its `--help`).")
    L.append("")
    return "\n".join(L)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "streetline"))
    ap.add_argument("--config", default=os.path.join(ROOT, "assets", "config", "game.json"))
    ap.add_argument("--seeds", type=int, default=8, help="careers to play (seeds 1..N)")
    ap.add_argument("--races", type=int, default=400, help="most races per career")
    ap.add_argument("--jobs", type=int, default=8, help="careers played at once")
    ap.add_argument("--timeout", type=float, default=1560, help="seconds a career may take (26 min)")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "balance"))
    ap.add_argument("--runs", help="where the careers' reports go (default OUT/../balance_runs in /tmp)")
    ap.add_argument("--from", dest="from_dir", help="report from the career_*.jsonl in this folder, no careers")
    ap.add_argument("--no-probes", action="store_true", help="race no probes (their goals show as not probed)")
    args = ap.parse_args(argv)

    try:
        game = cr.load_game_info(args.config)
    except cr.ReportError as e:
        print(e, file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    ended, walls = {}, {}
    start = time.monotonic()
    if args.from_dir:
        runs = args.from_dir
        seeds = sorted(f[len("career_"):-len(".jsonl")] for f in os.listdir(runs)
                       if f.startswith("career_") and f.endswith(".jsonl"))
        seeds.sort(key=lambda s: (len(s), s))
        timing = "Reported from kept careers."
        try:  # the figures of the run that played them
            with open(os.path.join(runs, "timing.json"), encoding="utf-8") as f:
                kept = cr.json.load(f)
            timing, walls, ended, args.races = kept["timing"], kept["walls"], kept["ended"], kept["races"]
        except (OSError, ValueError, KeyError):
            pass
    else:
        if not os.access(args.binary, os.X_OK):
            print(f"{args.binary}: no game binary (build first)", file=sys.stderr)
            return 1
        runs = args.runs or os.path.join(tempfile.gettempdir(), "streetline_balance_runs")
        os.makedirs(runs, exist_ok=True)
        seeds = [str(s) for s in range(1, args.seeds + 1)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futs = {pool.submit(run_career, args.binary, s, args.races, runs, full_stars(game), args.timeout): s
                    for s in seeds}
            for f in concurrent.futures.as_completed(futs):
                s = futs[f]
                _, walls[s], ended[s] = f.result()
                print(f"career {s}: {ended[s]} after {walls[s] / 60:.1f} min", flush=True)
        total = time.monotonic() - start
        timing = (f"Played {len(seeds)} careers, {args.jobs} at a time, in {total / 60:.1f} min of wall time "
                  f"on a {os.cpu_count()}-core machine.")
        with open(os.path.join(runs, "timing.json"), "w", encoding="utf-8") as f:
            cr.json.dump({"timing": timing, "walls": walls, "ended": ended, "races": args.races}, f)
    careers = []
    try:
        for s in seeds:
            c = cr.read_career(os.path.join(runs, f"career_{s}.jsonl"), s, game)
            c.wall_seconds = walls.get(s, 0.0)
            careers.append(c)
    except cr.ReportError as e:
        print(e, file=sys.stderr)
        return 1
    stats = cr.match_stats(careers, game)
    probes = None
    if not args.no_probes:
        if not os.access(args.binary, os.X_OK):
            print(f"{args.binary}: no game binary for the probes (build first, or --no-probes)", file=sys.stderr)
            return 1
        began = time.monotonic()
        try:
            probes = run_probes(args.binary, careers, game, args.jobs)
        except (probe.ProbeError, subprocess.TimeoutExpired) as e:
            print(e, file=sys.stderr)
            return 1
        races = sum(len(v) for v in (probes["starter"] or ([], {}))[1].values()) + \
            sum(len(v) for _, _, res in probes["weaker"].values() for v in res.values())
        timing += f" The probes raced {races} single matches in {(time.monotonic() - began) / 60:.1f} min."
    made = plots(careers, game, stats, args.out)
    meta = {"races": args.races, "timing": timing, "ended": ended, "probes": probes}
    with open(os.path.join(args.out, "README.md"), "w", encoding="utf-8") as f:
        f.write(markdown(careers, game, stats, made, meta))
    print(f"wrote {os.path.join(args.out, 'README.md')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
