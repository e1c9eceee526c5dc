// --match L:M: selects a match as the garage's race button will (the global
// object's current match, the profile's tutorial flag) and loads its scene
// through the loading screen (racer names drawn, the race started on a tap).
#pragma once

#include <optional>
#include <string>

#include "app/options.h"

// Runs after the first scene's start-up. Returns the one-line message of a
// match that does not exist (the program then exits with status 2).
std::optional<std::string> launchMatch(const Options& options);
