"""The balance tool's reading of race reports, on a small career fixture (no game run)."""

import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "balance"))
import balance  # noqa: E402
import career_report as cr  # noqa: E402

FIX = os.path.join(HERE, "fixtures")


class CareerFixture(unittest.TestCase):
    def setUp(self):
        self.game = cr.load_game_info(os.path.join(FIX, "balance_game.json"))
        self.career = cr.read_career(os.path.join(FIX, "balance_career.jsonl"), 7, self.game)

    def test_tutorial_apart_and_cut_line_dropped(self):
        self.assertIsNotNone(self.career.tutorial)
        self.assertEqual([r.index for r in self.career.races], [1, 2, 3, 4, 5, 6])
        self.assertEqual(self.career.races[0].level, 1)

    def test_levels_finish_when_every_match_has_three_stars(self):
        self.assertEqual(cr.level_finish(self.career, self.game), [4, None])
        self.assertEqual(cr.level_start(self.career, self.game), [1, 5])
        self.assertIsNone(cr.career_finish(self.career, self.game))
        self.assertEqual(cr.car_at(self.career, 4), (0, [1, 1, 0, 0]))
        self.assertEqual(cr.upgrade_count(self.career, 4), 2)

    def test_gaps(self):
        # (race, gap): a loss to the winner's time; a won race and an unfinished one have none;
        # a time trial is measured against its 1st-place time.
        cases = [(1, 4.5), (2, None), (3, 3.0), (4, -0.5), (5, None), (6, None)]
        for idx, gap in cases:
            with self.subTest(race=idx):
                got = self.career.races[idx - 1].gap
                if gap is None:
                    self.assertIsNone(got)
                else:
                    self.assertAlmostEqual(got, gap)

    def test_cars_bought_and_given(self):
        self.assertEqual(cr.acquisitions(self.career), [(3, 2, "gift"), (5, 1, "bought")])

    def test_match_stats_and_unwon(self):
        stats = {s.info.label: s for s in cr.match_stats([self.career], self.game)}
        self.assertEqual(stats["1-1"].races, 2)
        self.assertAlmostEqual(stats["1-1"].win_rate, 0.5)
        self.assertAlmostEqual(stats["1-1"].mean_position, 1.5)
        self.assertEqual(stats["2-1"].cars, {1: 1})
        self.assertEqual([s.info.label for s in cr.unwon_matches(stats.values())], ["2-2"])


    def test_starter_levels_are_those_of_its_last_race(self):
        self.assertEqual(cr.starter_levels([self.career]), self.career.races[3].levels)
        self.assertEqual(cr.starter_levels([]), [0, 0, 0, 0])


class Goals(unittest.TestCase):
    """The goals the probes decide, on the fixture career with made-up probe results."""

    def setUp(self):
        self.game = cr.load_game_info(os.path.join(FIX, "balance_game.json"))
        self.career = cr.read_career(os.path.join(FIX, "balance_career.jsonl"), 7, self.game)
        self.stats = cr.match_stats([self.career], self.game)

    @staticmethod
    def races(wins, n):
        return [{"seed": i + 1, "position": 1 if i < wins else 3, "stars": 3 if i < wins else 1, "time": None}
                for i in range(n)]

    def goal(self, probes, start):
        return next(g for g in balance.goals([self.career], self.game, self.stats, probes) if g[0].startswith(start))

    def test_a_later_level_needs_a_match_the_weaker_class_never_wins(self):
        # Hills' only open match is the duel (2-2); its cup asks for class C.
        for wins, met in [(0, True), (1, False), (10, False)]:
            with self.subTest(wins=wins):
                probes = {"starter": None, "weaker": {1: (0, [2, 2, 2, 2], {(2, 2): self.races(wins, 10)})}}
                self.assertEqual(self.goal(probes, "Each later level")[1], met)
        self.assertFalse(self.goal(None, "Each later level")[1])  # not probed: not shown met

    def test_a_first_level_match_won_only_in_later_cars_needs_a_probe_win(self):
        for r in self.career.races:
            if (r.level, r.match) == (1, 2):
                r.car = 1  # the clock was raced in the coupe only
        self.assertEqual(self.goal(None, "The first level")[1], False)
        for wins, met in [(0, False), (1, True)]:
            with self.subTest(wins=wins):
                probes = {"starter": ([1, 1, 0, 0], {(1, 2): self.races(wins, 8)}), "weaker": {}}
                self.assertEqual(self.goal(probes, "The first level")[1], met)


class ClassesOfCars(unittest.TestCase):
    def test_the_weaker_car_is_the_strongest_of_the_class_below(self):
        def car(name, cls, top):
            return {"name": name, "carRangeId": cls, "topSpeed": top, "acc": 5, "nosSpeed": 5, "handle": 20,
                    "upgradePrices": [{"priceType": "Gold"}] * 3 + [{"priceType": "Diamond"}]}
        cfg = {"cars": [car("Slow", "D", 150), car("Quick", "D", 190), car("Coupe", "C", 210)],
               "matchLevels": [{"matches": [{"type": "Classic"}, {"type": "TestDrive"},
                                            {"type": "Classic", "needCarRange": "C"}]}]}
        f = tempfile.NamedTemporaryFile("w", suffix=".json", delete=False)
        json.dump(cfg, f)
        f.close()
        self.addCleanup(os.remove, f.name)
        game = cr.load_game_info(f.name)
        for floor, want in [("C", 1), ("B", 2), ("D", None), ("A", None)]:
            with self.subTest(floor=floor):
                self.assertEqual(cr.weaker_car(game, floor), want)
        self.assertEqual(game.cars[1].gold_steps, 3)
        self.assertEqual([m.match for m in cr.open_class_matches(game.levels[0])], [1])


class BadInput(unittest.TestCase):
    def write(self, text):
        f = tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False)
        f.write(text)
        f.close()
        self.addCleanup(os.remove, f.name)
        return f.name

    def test_bad_lines_name_file_line_and_field(self):
        game = cr.load_game_info(os.path.join(FIX, "balance_game.json"))
        with open(os.path.join(FIX, "balance_career.jsonl")) as f:
            good = json.loads(f.readlines()[1])
        no_player = dict(good, cars=[c for c in good["cars"] if not c["player"]])
        nan_gold = json.loads(json.dumps(good))
        nan_gold["profile"]["gold"] = float("nan")
        no_booked = {k: v for k, v in good.items() if k != "booked"}
        for line, words in [(no_player, "no player"), (nan_gold, "profile.gold"), (no_booked, "booked")]:
            with self.subTest(words=words):
                path = self.write(json.dumps(line) + "\n")
                with self.assertRaises(cr.ReportError) as e:
                    cr.read_career(path, 1, game)
                self.assertIn(f"{path}:1", str(e.exception))
                self.assertIn(words, str(e.exception))

    def test_config_without_matches(self):
        path = self.write('{"cars": [], "matchLevels": []}')
        with self.assertRaises(cr.ReportError):
            cr.load_game_info(path)


if __name__ == "__main__":
    unittest.main()
