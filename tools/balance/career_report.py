"""Reads the race reports of --autoplay careers and works out the balance figures.

Pure data: no plotting and no processes here, so the figures can be checked on
a small fixture without running the game or having matplotlib.
"""

import json
import re
import statistics
from dataclasses import dataclass, field

BUY_RE = re.compile(r"^buy car (\d+) (.+) for (\d+) (Gold|Diamond)$")
UPGRADE_RE = re.compile(r"^upgrade car (\d+) ")


class ReportError(Exception):
    """A report line or config field the tool cannot use; the text names the file and line."""


@dataclass
class MatchInfo:
    level: int  # 1-based map level
    match: int  # 1-based match in the level
    name: str
    type: str
    need_class: str  # "" when any car may race it
    time_star: list  # the 3rd, 2nd and 1st place times of a time trial, else []

    @property
    def key(self):
        return (self.level, self.match)

    @property
    def label(self):
        return f"{self.level}-{self.match}"


@dataclass
class CarInfo:
    name: str
    cls: str
    base: float = 0.0  # topSpeed + acc + nosSpeed + handle, the game's performance sum
    gold_steps: int = 0  # upgrade steps bought with gold, per stat


@dataclass
class GameInfo:
    levels: list  # per level: its name and a list of MatchInfo
    level_names: list
    cars: list  # CarInfo by catalogue index

    def matches(self):
        return [m for lv in self.levels for m in lv]

    def match(self, level, match):
        if 1 <= level <= len(self.levels) and 1 <= match <= len(self.levels[level - 1]):
            return self.levels[level - 1][match - 1]
        return None

    def car_label(self, idx):
        if 0 <= idx < len(self.cars):
            return f"{self.cars[idx].name} ({self.cars[idx].cls})"
        return f"car {idx}"


def load_game_info(path):
    """The matches and cars of the game's configuration (assets/config/game.json)."""
    try:
        with open(path, encoding="utf-8") as f:
            cfg = json.load(f)
    except (OSError, json.JSONDecodeError) as e:
        raise ReportError(f"{path}: cannot read the configuration: {e}") from e
    levels, names = [], []
    for li, lv in enumerate(cfg.get("matchLevels", [])):
        names.append(str(lv.get("name", f"Level {li + 1}")))
        ms = []
        for mi, m in enumerate(lv.get("matches", [])):
            ms.append(MatchInfo(li + 1, mi + 1, str(m.get("showSceneName", "")), str(m.get("type", "")),
                                str(m.get("needCarRange", "")), list(m.get("timeStar", []))))
        levels.append(ms)
    cars = []
    for c in cfg.get("cars", []):
        base = sum(float(c.get(k, 0)) for k in ("topSpeed", "acc", "nosSpeed", "handle"))
        steps = 0
        for step in c.get("upgradePrices", []):
            if step.get("priceType") != "Gold":
                break
            steps += 1
        cars.append(CarInfo(str(c.get("name", "")), str(c.get("carRangeId", "")), base, steps))
    if not levels or not cars:
        raise ReportError(f"{path}: matchLevels or cars: none found")
    return GameInfo(levels, names, cars)


@dataclass
class Race:
    """One report line, reduced to what the balance figures need."""
    index: int  # the career's race number, 1 for its first race after the tutorial
    level: int
    match: int
    type: str
    position: int  # the player's finishing position, from 1
    stars: int
    player_time: object  # seconds, or None when the player did not finish
    gap: object  # seconds to the winner (negative: the margin of a win), or None
    car: int
    levels: list  # the car's four upgrade levels
    gold: int
    diamonds: int
    owned: list
    purchases: list


@dataclass
class Career:
    seed: str
    races: list = field(default_factory=list)
    tutorial: object = None  # the tutorial race, kept apart from the count
    wall_seconds: float = 0.0


def _num(v, what, where):
    if isinstance(v, bool) or not isinstance(v, (int, float)) or v != v or v in (float("inf"), float("-inf")):
        raise ReportError(f"{where}: {what}: not a finite number")
    return v


def _gap(line, player, info):
    """Seconds the player finished behind the winner: in a lost race the player's time less the
    winner's; in a time trial less the 1st-place time (negative: under it). None for a won race
    (the race ends at the player's finish, so the rivals have no time) and an unfinished one."""
    t = player.get("time")
    if t is None:
        return None
    if info is not None and info.type == "TimeTrail" and info.time_star:
        return t - info.time_star[-1]
    rivals = [c.get("time") for c in line.get("cars", []) if not c.get("player") and c.get("time") is not None]
    if not rivals or player.get("position") == 1:
        return None
    return t - min(rivals)


def parse_line(text, where, index, game):
    try:
        line = json.loads(text)
    except json.JSONDecodeError as e:
        raise ReportError(f"{where}: not JSON: {e.msg}") from e
    try:
        m, booked, career, prof = line["match"], line["booked"], line["career"], line["profile"]
        player = next((c for c in line["cars"] if c.get("player")), None)
        if player is None:
            raise ReportError(f"{where}: cars: no player car")
        level, match = int(_num(m["level"], "match.level", where)), int(_num(m["match"], "match.match", where))
        info = game.match(level, match) if game else None
        return Race(
            index=index, level=level, match=match, type=str(m.get("type", "")),
            position=int(_num(booked["position"], "booked.position", where)),
            stars=int(_num(booked["stars"], "booked.stars", where)),
            player_time=player.get("time"), gap=_gap(line, player, info),
            car=int(_num(career["car"], "career.car", where)),
            levels=[int(_num(v, "career.levels", where)) for v in career.get("levels", [])],
            gold=int(_num(prof["gold"], "profile.gold", where)),
            diamonds=int(_num(prof["diamonds"], "profile.diamonds", where)),
            owned=[int(_num(v, "profile.cars", where)) for v in prof.get("cars", [])],
            purchases=[str(p) for p in career.get("purchases", [])])
    except (KeyError, TypeError, ValueError) as e:
        raise ReportError(f"{where}: missing or bad field {e}") from e


def read_career(path, seed, game):
    """A career from its report file; a line cut short by a stopped game (the last) is dropped."""
    c = Career(str(seed))
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise ReportError(f"{path}: cannot read: {e}") from e
    complete = lines[:-1]  # the text after the last newline is empty or a line cut short
    n = 0
    for i, text in enumerate(complete):
        if not text.strip():
            continue
        where = f"{path}:{i + 1}"
        level = json.loads(text).get("match", {}).get("level") if text.lstrip().startswith("{") else None
        if level == 0:
            c.tutorial = parse_line(text, where, 0, game)
            continue
        n += 1
        c.races.append(parse_line(text, where, n, game))
    return c


# ---- figures -------------------------------------------------------------------------------------

def best_stars(career, upto=None):
    """(level, match) -> the best stars booked, over the races up to race number `upto`."""
    best = {}
    for r in career.races:
        if upto is not None and r.index > upto:
            break
        best[(r.level, r.match)] = max(best.get((r.level, r.match), 0), r.stars)
    return best


def level_finish(career, game):
    """Per level: the race number after which every match of it had three stars, or None."""
    out = [None] * len(game.levels)
    best = {}
    for r in career.races:
        best[(r.level, r.match)] = max(best.get((r.level, r.match), 0), r.stars)
        for li, lv in enumerate(game.levels):
            if out[li] is None and all(best.get(m.key, 0) >= 3 for m in lv):
                out[li] = r.index
    return out


def level_start(career, game):
    """Per level: the number of the career's first race in it, or None."""
    out = [None] * len(game.levels)
    for r in career.races:
        if 1 <= r.level <= len(out) and out[r.level - 1] is None:
            out[r.level - 1] = r.index
    return out


def career_finish(career, game):
    """The race number after which every match of the game had three stars, or None."""
    ends = level_finish(career, game)
    return max(ends) if ends and all(e is not None for e in ends) else None


def car_at(career, race_index):
    """(car, upgrade levels) the career drove in race `race_index`."""
    for r in career.races:
        if r.index == race_index:
            return r.car, r.levels
    return None, []


def acquisitions(career):
    """[(race number, car, how)] in order: "bought" for a purchase, "gift" for a car that just appeared."""
    out, owned = [], None
    if career.tutorial is not None:
        owned = set(career.tutorial.owned)
    for r in career.races:
        bought = set()
        for p in r.purchases:
            mm = BUY_RE.match(p)
            if mm:
                bought.add(int(mm.group(1)))
                out.append((r.index, int(mm.group(1)), "bought"))
        now = set(r.owned)
        if owned is not None:
            for idx in sorted(now - owned - bought):
                out.append((r.index, idx, "gift"))
        owned = now
    return out


def upgrade_count(career, upto=None):
    return sum(1 for r in career.races if upto is None or r.index <= upto
               for p in r.purchases if UPGRADE_RE.match(p))


@dataclass
class MatchStats:
    info: MatchInfo
    races: int = 0
    wins: int = 0
    positions: list = field(default_factory=list)
    gaps: list = field(default_factory=list)
    cars: dict = field(default_factory=dict)  # car -> races
    upgrade_sums: list = field(default_factory=list)
    careers_won: int = 0  # careers that took three stars
    careers_raced: int = 0

    @property
    def win_rate(self):
        return self.wins / self.races if self.races else 0.0

    @property
    def mean_position(self):
        return statistics.fmean(self.positions) if self.positions else None

    @property
    def median_gap(self):
        return statistics.median(self.gaps) if self.gaps else None


def match_stats(careers, game):
    """Per match over all careers: how often it was raced and won, where the player finished, with what."""
    stats = {m.key: MatchStats(m) for m in game.matches()}
    for c in careers:
        best = best_stars(c)
        for key, s in stats.items():
            if key in best:
                s.careers_raced += 1
                s.careers_won += best[key] >= 3
        for r in c.races:
            s = stats.get((r.level, r.match))
            if s is None:
                continue
            s.races += 1
            s.wins += r.stars >= 3
            s.positions.append(r.position)
            if r.gap is not None:
                s.gaps.append(r.gap)
            s.cars[r.car] = s.cars.get(r.car, 0) + 1
            s.upgrade_sums.append(sum(r.levels))
    return [stats[m.key] for m in game.matches()]


def unwon_matches(stats):
    """The matches no career took three stars in."""
    return [s for s in stats if s.careers_won == 0]


# ---- the goals' evidence ------------------------------------------------------------------------

CLASS_ORDER = "DCBAS"


def starter_levels(careers, car=0):
    """The starting car's four upgrade levels on its last race before a better car took over,
    per stat the median over the careers (what a player had when he moved on)."""
    last = []
    for c in careers:
        driven = [r.levels for r in c.races if r.car == car and len(r.levels) == 4]
        if driven:
            last.append(driven[-1])
    if not last:
        return [0, 0, 0, 0]
    return [int(statistics.median(lv[i] for lv in last)) for i in range(4)]


def class_floor(level_index):
    """The class a later level (0-based index) is meant for: C for the second, B for the third..."""
    return CLASS_ORDER[min(level_index, len(CLASS_ORDER) - 1)]


def weaker_car(game, floor):
    """The strongest car (by its performance sum) of the class just below `floor`, or None."""
    i = CLASS_ORDER.index(floor)
    if i == 0:
        return None
    below = [k for k, c in enumerate(game.cars) if c.cls == CLASS_ORDER[i - 1]]
    return max(below, key=lambda k: game.cars[k].base) if below else None


def open_class_matches(level):
    """The matches of a level any car may race and that have rivals or targets to beat."""
    return [m for m in level if not m.need_class and m.type != "TestDrive"]
