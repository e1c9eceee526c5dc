// Where the AI racers start and which palette colour each one wears: a
// uniformly random free slot per racer (a lone one-against-one opponent takes
// the highest free slot) and a palette colour no other racer has, while any last.
#pragma once

#include <vector>

namespace sl {
class Random;
}

struct RacerPlacement {
  int slot = -1;     // starting-point index
  int palette = -1;  // palette index; -1: the racer's configured colour
};

// One entry per racer placed, in racer order; fewer than `racers` when the
// free slots run out.
std::vector<RacerPlacement> placeRacers(int slots, int playerSlot, int racers, int paletteSize,
                                        sl::Random& rng);
