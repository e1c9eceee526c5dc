// Starting a race of the configured matches the way the garage's race button
// does: the match becomes the global object's current match and the loading
// screen lists the racers and loads its scene. The match list and --match
// share it.
#pragma once

#include <optional>
#include <string>

// bigLv and subLv from 0. Returns why the match cannot start (no such match,
// no global object or loading screen, no scene), or nullopt once it loads.
std::optional<std::string> startMatch(int bigLv, int subLv);
