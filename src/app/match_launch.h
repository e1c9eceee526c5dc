// --match L:M: selects a match as the garage's race button will (the global
// object's current match, the profile's tutorial flag) and loads its scene as
// the loading screen will (racer names drawn, then the start once loaded).
#pragma once

#include <optional>
#include <string>

#include "app/options.h"

namespace sl {
class World;
}

// Runs after the first scene's start-up. Returns the one-line message of a
// match that does not exist (the program then exits with status 2).
std::optional<std::string> launchMatch(sl::World& world, const Options& options);
