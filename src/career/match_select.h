// The rules of choosing what to race: which map levels and matches are open,
// the level's star count, buying a closed level early, the car a match asks
// for, and stepping to the neighbouring level. The level and match screens
// and the autoplay career read them; the screens only lay them out.
#pragma once

#include <string>

#include "core/config/game_configs.h"

namespace MatchSelect {

int levelCount();
// The configured level or match (null when out of range).
const XGameConfigs::MatchLevel* levelCfg(int bigLv);
const XGameConfigs::Match* matchCfg(int bigLv, int subLv);

// Open by stars (or at the start) or bought.
bool isLevelUnlocked(int bigLv);
// A match of an open level opens once the player's stars reach its
// unlockStarNum; every match of a bought level is open; none of a closed level.
bool isMatchUnlocked(int bigLv, int subLv);
// "7/30": the level's stars of all it can give.
std::string levelStarText(int bigLv);
// The level card's "New" badge: the highest level reached, or an open level
// whose last match has no star yet.
bool isLevelNew(int bigLv);

// What buying a closed level early costs (its unlockPrice, plain, whole).
int levelUnlockPrice(int bigLv);
enum class UnlockResult { Unlocked, AlreadyOpen, NoMoney };
// Pays the level's price and marks it open and bought in the same frame.
UnlockResult buyLevel(int bigLv);

// The level reached by a sideways drag: the next or previous one, wrapping
// round the configured levels.
int neighbourLevel(int bigLv, int step);

// "Only \"Falcon RS\"", "Only \"S\" Level Car" or "Any Car".
std::string carRequirementText(const XGameConfigs::Match& match);
// The car may race the match: the match's own car, a car of its class, or any.
bool carMeetsRequirement(const XGameConfigs::Match& match, int carIdx);
// The car to offer when a match is tried without a usable car: its own car,
// else the cheapest locked car of its class (-1 when none is for sale).
int requiredCarOffer(const XGameConfigs::Match& match);

// The profile's last played match as an entry index of this level, or -1.
int lastPlayedMatch(int bigLv);

}  // namespace MatchSelect
