// How this run plays its races, from the command line: --autoplay (every car,
// the player's too, driven by its AI driver; every wait for a tap passes by
// itself; the program ends once the results are booked) and --report FILE
// (one JSON line per race at game over).
#pragma once

#include <cstdint>
#include <string>

struct RaceRunOptions {
  static inline bool autoplay = false;
  static inline std::string reportFile;
  static inline uint64_t seed = 0;
};
