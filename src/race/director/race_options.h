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
  // Races this run still plays under --autoplay (--races N, default 1). The
  // results count it down once a race is booked: at 0 the program ends, else
  // the player goes back to the garage, which starts the next race.
  static inline int racesLeft = 1;
};
