// The race report: one line of JSON per race appended to a file (JSON Lines),
// with the match, the seed, every racing car in finishing order and the
// player's bonus counters. Later keys are added, never renamed.
#pragma once

#include <string>

#include "career/race_booking.h"
#include "platform/core/assets.h"

class RaceScene;

sl::Json raceReport(const RaceScene& race);
// What the rating booked: "position", "stars", "score", "coins", "wear" (the
// car's stored wear after the race), "best_before", "best_after" (s, 0 for
// none) and "missions" (each advance by its MissionType name).
sl::Json bookedReport(const RaceBooking::Booked& booked);
// Adds "profile" (gold, diamonds, stars, cars owned, the current car) and
// "career" (the car's upgrade levels and what an autoplay career bought) as
// the profile stands now: called once the race is booked.
void addProfileReport(sl::Json& line);
// Appends one line; a file that cannot be written is reported in one line on
// stderr and false is returned.
bool appendReportLine(const std::string& file, const sl::Json& line);
