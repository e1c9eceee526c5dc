/*
 * Answers which levels and matches are open, sells closed levels and picks the car to offer for a
 * match. Level, match and car data come from XGameConfigs, while stars and unlock flags come from
 * LocalDB. Level and match lookups go through levelCfg() and matchCfg(), whose null result becomes
 * a plain answer such as false or 0 in the callers. Only buyLevel() changes the profile.
 */
#include "career/match_select.h"

#include <limits>

#include "career/wallet.h"
#include "profile/local_db.h"

namespace MatchSelect {

int levelCount() {
  const XGameConfigs* c = XGameConfigs::instance;
  return c ? static_cast<int>(c->matchLevels.size()) : 0;
}

const XGameConfigs::MatchLevel* levelCfg(int bigLv) {
  if (bigLv < 0 || bigLv >= levelCount()) return nullptr;
  // The range check also covers a missing config: levelCount() is 0 then, so the instance is never
  // dereferenced while null.
  return &XGameConfigs::instance->matchLevels[static_cast<size_t>(bigLv)];
}

const XGameConfigs::Match* matchCfg(int bigLv, int subLv) {
  const XGameConfigs::MatchLevel* level = levelCfg(bigLv);
  if (!level || subLv < 0 || subLv >= static_cast<int>(level->matches.size())) return nullptr;
  return &level->matches[static_cast<size_t>(subLv)];
}

bool isLevelUnlocked(int bigLv) {
  return levelCfg(bigLv) && (LocalDB::isBigLevelUnlocked(bigLv) || LocalDB::isBigLevelForceUnlocked(bigLv));
}

bool isMatchUnlocked(int bigLv, int subLv) {
  const XGameConfigs::Match* match = matchCfg(bigLv, subLv);
  if (!match) return false;
  // The bought flag is tested before the stars, so a bought level skips every unlockStarNum.
  if (LocalDB::isBigLevelForceUnlocked(bigLv)) return true;
  if (!LocalDB::isBigLevelUnlocked(bigLv)) return false;
  return LocalDB::totalStar >= match->unlockStarNum;
}

std::string levelStarText(int bigLv) {
  const XGameConfigs::MatchLevel* level = levelCfg(bigLv);
  if (!level) return "0/0";
  return std::to_string(LocalDB::getBigLevelStar(bigLv)) + "/" + std::to_string(level->fullStars());
}

bool isLevelNew(int bigLv) {
  const XGameConfigs::MatchLevel* level = levelCfg(bigLv);
  if (!level) return false;
  if (bigLv == LocalDB::getCurMaxBigLv()) return true;
  // Ruling out an empty level here keeps the index of the last match, size - 1, from becoming -1.
  if (!isLevelUnlocked(bigLv) || level->matches.empty()) return false;
  return LocalDB::getSubLevelStar(bigLv, static_cast<int>(level->matches.size()) - 1) == 0;
}

int levelUnlockPrice(int bigLv) {
  const XGameConfigs::MatchLevel* level = levelCfg(bigLv);
  return level ? Wallet::wholePrice(level->unlockPrice.price) : 0;
}

UnlockResult buyLevel(int bigLv) {
  const XGameConfigs::MatchLevel* level = levelCfg(bigLv);
  if (!level || LocalDB::isBigLevelForceUnlocked(bigLv) || LocalDB::isBigLevelUnlocked(bigLv))
    return UnlockResult::AlreadyOpen;
  if (!Wallet::pay(level->unlockPrice.priceType, level->unlockPrice.price)) return UnlockResult::NoMoney;
  // Both flags are needed: the first alone would leave the level's matches waiting for stars in
  // isMatchUnlocked(). Payment comes first, so a failed one leaves the flags untouched.
  LocalDB::updateBigLevelUnlocked(bigLv, true);
  LocalDB::updateBigLevelForceUnlocked(bigLv, true);
  if (bigLv > LocalDB::getCurMaxBigLv()) LocalDB::updateCurMaxBigLv(bigLv);
  return UnlockResult::Unlocked;
}

int neighbourLevel(int bigLv, int step) {
  const int n = levelCount();
  if (n <= 0) return 0;
  // The remainder of a negative number is negative in C++, hence the added n. With 5 levels,
  // stepping -1 from level 0 gives -1, then 4.
  return ((bigLv + step) % n + n) % n;
}

std::string carRequirementText(const XGameConfigs::Match& match) {
  const XGameConfigs* c = XGameConfigs::instance;
  if (match.needCarIdx >= 0 && c && match.needCarIdx < static_cast<int>(c->cars.size()))
    return "Only \"" + c->cars[static_cast<size_t>(match.needCarIdx)].name + "\"";
  if (match.needCarRange != CarRange::None)
    return std::string("Only \"") + carRangeName(match.needCarRange) + "\" Level Car";
  return "Any Car";
}

bool carMeetsRequirement(const XGameConfigs::Match& match, int carIdx) {
  const XGameConfigs* c = XGameConfigs::instance;
  if (!c || carIdx < 0 || carIdx >= static_cast<int>(c->cars.size())) return false;
  // A named car takes precedence over the class, so needCarRange is not looked at when needCarIdx
  // is set.
  if (match.needCarIdx >= 0) return carIdx == match.needCarIdx;
  if (match.needCarRange != CarRange::None)
    return c->cars[static_cast<size_t>(carIdx)].carRangeId == match.needCarRange;
  return true;
}

int requiredCarOffer(const XGameConfigs::Match& match) {
  const XGameConfigs* c = XGameConfigs::instance;
  if (!c) return -1;
  // The match's own car is returned whether or not the player already has it; only the search
  // below skips unlocked cars.
  if (match.needCarIdx >= 0)
    return match.needCarIdx < static_cast<int>(c->cars.size()) ? match.needCarIdx : -1;
  int best = -1;
  float bestPrice = std::numeric_limits<float>::max();
  for (size_t i = 0; i < c->cars.size(); ++i) {
    const XGameConfigs::Car& car = c->cars[i];
    const int idx = static_cast<int>(i);
    if (LocalDB::isCarUnlocked(idx) || !carMeetsRequirement(match, idx)) continue;
    const PriceType type = car.unlockPrice.priceType;
    if (type != PriceType::Gold && type != PriceType::Diamond) continue;
    // A diamond counts as much gold as the economy's exchange gives for it.
    const float plain = car.unlockPrice.price - static_cast<float>(SALT);
    const float inGold = type == PriceType::Diamond ? plain * 100 : plain;
    // The strict comparison keeps the lower index on equal prices. A car at 30 diamonds counts as
    // 3000 gold and so beats one at 3500 gold.
    if (inGold < bestPrice) {
      bestPrice = inGold;
      best = idx;
    }
  }
  return best;
}

int lastPlayedMatch(int bigLv) {
  // lastPlaySubLv holds the level and match numbers joined without a separator, so "111" could be
  // level 1 match 11 or level 11 match 1. Checking the level first settles which one is meant.
  if (LocalDB::lastPlayBigLv != bigLv) return -1;
  const XGameConfigs::MatchLevel* level = levelCfg(bigLv);
  if (!level) return -1;
  for (int i = 0; i < static_cast<int>(level->matches.size()); ++i)
    if (std::to_string(bigLv) + std::to_string(i) == LocalDB::lastPlaySubLv) return i;
  return -1;
}

}  // namespace MatchSelect
