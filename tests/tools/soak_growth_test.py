"""The soak's memory measure on made-up careers: a new level's one-off step is
not growth, memory kept race after race is, and a career too short after its
last new track or car is not judged."""

import importlib.machinery
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_path = os.path.join(HERE, "..", "..", "scripts", "soak")
_spec = importlib.util.spec_from_loader("soak", importlib.machinery.SourceFileLoader("soak", _path))
soak = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(soak)


def career(rss, scenes, cars=None):
    cars = cars or [[0]] * len(rss)
    return [{"scene": s, "cars": c, "rss": m} for m, s, c in zip(rss, scenes, cars)]


class MemoryGrowth(unittest.TestCase):
    def test_cases(self):
        flat_l1 = [45, 49, 50] + [52] * 7
        cases = [
            # name, rss per race, track per race, cars per race, (growth, races measured)
            ("a new level's step, flat after it",
             flat_l1 + [59, 60, 60, 60, 60, 60, 60, 60], ["a", "b", "a"] * 3 + ["a"] + ["c"] * 8,
             None, (0.0, 7)),
            ("memory kept every race", [45 + 0.6 * i for i in range(20)], ["a", "b"] * 10, None, (0.6, 17)),
            ("a new rival car is a step too",
             [45, 46, 46, 46, 52, 52, 52, 52, 52, 52], ["a"] * 10,
             [[0]] * 4 + [[0, 5]] * 6, (0.0, 5)),
            ("a new track near the end leaves too few races", [45] * 8 + [55, 55], ["a"] * 8 + ["z"] * 2,
             None, (0.0, 0)),
        ]
        for name, rss, scenes, cars, (growth, measured) in cases:
            with self.subTest(name):
                g, n = soak.memory_growth(career(rss, scenes, cars), 3)
                self.assertAlmostEqual(g, growth, places=6)
                self.assertEqual(n, measured)


if __name__ == "__main__":
    unittest.main()
