// Race order: which of two cars is ahead, by knock-out, laps, nodes collected
// and the distance to the node both head for.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

struct RaceStanding {
  bool eliminated = false;
  int curLap = 0;
  size_t totalNodes = 0;  // entries of totalLapDetectList
  size_t lapNodes = 0;    // entries of curLapDetectList
  int target = 0;         // curTargetIdx
  int targetDis = 0;      // squared distance to the target, truncated
};

// Whether `b` ranks ahead of `a` (`a` keeps its place on a tie).
bool ranksAhead(const RaceStanding& b, const RaceStanding& a, bool antiClockwise);

// The exchange sort of the ranking: each pass leaves the leading remaining car
// at position i. `items` and `standings` are permuted together.
template <class T>
void exchangeSort(std::vector<T>& items, std::vector<RaceStanding>& standings, bool antiClockwise) {
  const size_t n = items.size();
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (ranksAhead(standings[j], standings[i], antiClockwise)) {
        std::swap(items[i], items[j]);
        std::swap(standings[i], standings[j]);
      }
}
