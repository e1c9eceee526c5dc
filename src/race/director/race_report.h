// The race report: one line of JSON per race appended to a file (JSON Lines),
// with the match, the seed, every racing car in finishing order and the
// player's bonus counters. Later keys are added, never renamed.
#pragma once

#include <string>

#include "platform/core/assets.h"

class RaceScene;

sl::Json raceReport(const RaceScene& race);
// Appends raceReport(race) as one line. A file that cannot be written is
// reported in one line on stderr and false is returned; the race goes on.
bool appendRaceReport(const std::string& file, const RaceScene& race);
