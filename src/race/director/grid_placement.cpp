/*
 * Draws slots and colours from two shrinking lists of indices, erasing each one as it is taken, so
 * that no two racers share either.
 */
#include "race/director/grid_placement.h"

#include "platform/core/random.h"

std::vector<RacerPlacement> placeRacers(int slots, int playerSlot, int racers, int paletteSize,
                                        sl::Random& rng) {
  std::vector<int> free, palette;
  for (int i = 0; i < slots; ++i)
    if (i != playerSlot) free.push_back(i);
  for (int i = 0; i < paletteSize; ++i) palette.push_back(i);
  std::vector<RacerPlacement> out;
  for (int r = 0; r < racers && !free.empty(); ++r) {
    const int count = static_cast<int>(free.size());
    // The list ascends, so its last entry is the highest free slot: with 6 slots and the player on
    // 5, a lone racer gets 4.
    const int k = racers == 1 ? count - 1 : rng.range(0, count);
    RacerPlacement p;
    p.slot = free[k];
    free.erase(free.begin() + k);
    if (!palette.empty()) {
      const int j = rng.range(0, static_cast<int>(palette.size()));
      p.palette = palette[j];
      palette.erase(palette.begin() + j);
    }
    out.push_back(p);
  }
  return out;
}
