// Cross-checks of the configuration: the game indexes cars, levels, racers,
// palette entries and missions without checking, so the data is checked here
// once, at load.
#include <cmath>
#include <cstdio>
#include <set>

#include "core/config/config_loader.h"
#include "core/config/game_configs.h"
#include "core/config/read_only.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"

namespace config {
namespace {

constexpr int kMapLevelCount = 3;     // the match list cycles through exactly three levels
constexpr int kMaxRacers = 5;         // six starting points: the player and five racers
// Colours read from two hex digits can differ slightly from ones written as decimals, so an exact
// comparison would miss equal paints.
constexpr float kColorMatch = 0.02f;  // per channel, as the showroom's palette lookup
// A car's figures, as the drive model takes them: beyond these the model's
// accelerations and speeds leave what its physics step can integrate.
constexpr sl::Range kTopSpeed{10, 1000};   // km/h
constexpr sl::Range kAccSeconds{0.5, 60};  // seconds from 0 to 100 km/h; the drive model divides by it
constexpr sl::Range kNosSpeed{0, 200};     // km/h the nitro adds
constexpr sl::Range kHandle{1, 80};        // degrees of steering

// Walks the loaded configuration and throws at the first rule that fails, so one run reports one
// fault. Nothing is modified. The checks compare plain values, which is why they must run before
// prices are salted.
class Check {
 public:
  Check(const XGameConfigs& cfg, const std::string& file) : cfg_(cfg), file_(file) {}

  void all() {
    within("maxTopSpeed", cfg_.maxTopSpeed, kTopSpeed);
    within("maxAcc", cfg_.maxAcc, kAccSeconds);
    within("maxNosSpeed", cfg_.maxNosSpeed, kNosSpeed);
    within("maxHandle", cfg_.maxHandle, kHandle);
    // Cars come before levels because carIndex() builds its message from the catalogue size; with
    // an empty catalogue it would offer the range 0..-1.
    cars();
    levels();
    missions("dailyTasks", cfg_.dailyTasks, true);
    missions("achievements", cfg_.achievements, false);
    global();
  }

 private:
  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw sl::DataError::at(file_, "", field, what);
  }
  // The message is built by the caller even when the check passes, so its text must not depend on
  // the condition having failed.
  void require(bool ok, const std::string& field, const std::string& what) const {
    if (!ok) fail(field, what);
  }
  // Both bounds are allowed. The test is written as what must hold, so a NaN, for which both
  // comparisons are false, is refused too.
  void within(const std::string& f, float v, sl::Range r) const {
    require(v >= r.lo && v <= r.hi, f, "must lie within " + range(r));
  }
  static std::string range(sl::Range r) {
    char buf[64];
    // %g drops needless zeros, so the limits read "10..1000" or "0.5..60".
    std::snprintf(buf, sizeof buf, "%g..%g", r.lo, r.hi);
    return buf;
  }
  // Builds the same form of path as the loader, such as "cars[3]", so both kinds of message point
  // into the document alike.
  static std::string idx(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

  // With allowNone, -1 passes as "any car"; every other index must name an entry. For 12 cars the
  // accepted indexes are 0 to 11.
  void carIndex(const std::string& f, int i, bool allowNone) const {
    int n = static_cast<int>(cfg_.cars.size());
    if (allowNone && i == -1) return;
    require(i >= 0 && i < n, f,
            std::to_string(i) + " is not a car index (0.." + std::to_string(n - 1) +
                (allowNone ? " or -1)" : ")"));
  }
  void priceType(const std::string& f, PriceType t) const {
    // The loader casts integers straight to the enumeration, so the reserved value 2 can arrive
    // here and has to be refused by listing the valid ones.
    require(t == PriceType::Gold || t == PriceType::Diamond || t == PriceType::Other, f,
            "must be Gold, Diamond or Other");
  }
  void carPrice(const std::string& f, const CarPrice& p) const {
    priceType(f + ".priceType", p.priceType);
    require(p.price >= 0, f + ".price", "must not be negative");
  }

  void cars() const {
    require(!cfg_.cars.empty(), "cars", "the catalogue is empty");
    std::set<std::string> names;
    for (size_t i = 0; i < cfg_.cars.size(); ++i) {
      const Car& c = cfg_.cars[i];
      std::string f = idx("cars", i);
      require(!c.name.empty(), f + ".name", "is empty");
      // insert() reports false when the name is already in the set, so the fault is placed on the
      // later of two cars sharing it.
      require(names.insert(c.name).second, f + ".name", "\"" + c.name + "\" names another car too");
      within(f + ".topSpeed", c.topSpeed, kTopSpeed);
      within(f + ".acc", c.acc, kAccSeconds);
      within(f + ".nosSpeed", c.nosSpeed, kNosSpeed);
      within(f + ".handle", c.handle, kHandle);
      int range = static_cast<int>(c.carRangeId);
      // CarRange::None is 5 and kCarRangeCount is 5, so a car cannot be given "None" as its own
      // class.
      require(range >= 0 && range < kCarRangeCount, f + ".carRangeId", "must be a class D, C, B, A or S");
      carPrice(f + ".unlockPrice", c.unlockPrice);
      carPrice(f + ".fullUpgradePrice", c.fullUpgradePrice);
      // An empty list is accepted and means a car that cannot be upgraded, since maxLevel() is the
      // size of this list.
      for (size_t k = 0; k < c.upgradePrices.size(); ++k) {
        const Price& p = c.upgradePrices[k];
        std::string fk = idx(f + ".upgradePrices", k);
        priceType(fk + ".priceType", p.priceType);
        require(p.topSpeed >= 0 && p.acc >= 0 && p.nosSpeed >= 0 && p.handle >= 0, fk,
                "prices must not be negative");
      }
      // Upgrading changes the figures the drive model takes: the top level must stay in range too.
      const float n = static_cast<float>(c.upgradePrices.size());
      within(f + ".acc", c.acc + cfg_.accPerLevel * n, kAccSeconds);
      within(f + ".topSpeed", c.topSpeed + cfg_.topSpeedPerLevel * n, kTopSpeed);
    }
  }

  // Used for the matches of the map levels and for the tutorial match. The last argument is the
  // star total of the whole game, the most a player could ever collect.
  void match(const std::string& f, const Match& m, int levelCountForStars) const {
    int t = static_cast<int>(m.type);
    require(t >= 0 && t < kMatchTypeCount, f + ".type", "is not a match type");
    require(!m.scene.empty(), f + ".scene", "names no scene");
    require(!m.showSceneName.empty(), f + ".showSceneName", "is empty");
    require(m.lap >= 1, f + ".lap", "must be at least 1");
    carIndex(f + ".needCarIdx", m.needCarIdx, true);
    int r = static_cast<int>(m.needCarRange);
    // Unlike a car's own class, None is allowed here, meaning that the match sets no class
    // requirement.
    require(r >= 0 && r <= static_cast<int>(CarRange::None), f + ".needCarRange", "is not a car class");
    require(m.playerStartIdx >= 0 && m.playerStartIdx <= kMaxRacers, f + ".playerStartIdx",
            "must be a starting point 0.." + std::to_string(kMaxRacers));
    // A match yields 3 stars, so with 30 matches in the game a requirement of 90 passes and 91
    // could never be met.
    require(m.unlockStarNum >= 0 && m.unlockStarNum <= levelCountForStars, f + ".unlockStarNum",
            "cannot be reached (the game has " + std::to_string(levelCountForStars) + " stars)");
    if (m.type == MatchType::OneVsOne)
      require(m.racers.size() == 1, f + ".racers", "a one-against-one match has exactly 1 racer");
    // With six starting points, one taken by the player, a sixth racer would have no place on the
    // grid.
    require(m.racers.size() <= static_cast<size_t>(kMaxRacers), f + ".racers",
            "at most " + std::to_string(kMaxRacers) + " racers");
    for (size_t i = 0; i < m.racers.size(); ++i) {
      std::string fr = idx(f + ".racers", i);
      carIndex(fr + ".carIndex", m.racers[i].carIndex, false);
      // Zero is valid and means the racer's four separate levels are used instead of a performance
      // figure.
      require(m.racers[i].performance >= 0, fr + ".performance", "must not be negative");
    }
    // Other match types skip this test, so they may keep the default three zeros.
    if (m.type == MatchType::TimeTrail) {
      const auto& s = m.timeStar;
      // The size is tested first, and the short circuit keeps the indexing inside the vector.
      // Times of 90, 80 and 70 s pass; equal times fail, because two places would share one
      // target.
      require(s.size() == 3 && s[2] > 0 && s[1] > s[2] && s[0] > s[1], f + ".timeStar",
              "a time trial needs three times, loosest (3rd place) first");
    }
  }

  // Counts every map level but not the tutorial match, which is kept outside matchLevels.
  int totalStars() const {
    int n = 0;
    for (const MatchLevel& l : cfg_.matchLevels) n += l.fullStars();
    return n;
  }

  void levels() const {
    require(cfg_.matchLevels.size() == kMapLevelCount, "matchLevels",
            "the game has exactly " + std::to_string(kMapLevelCount) + " map levels");
    // Computed once for the whole game, because the stars that open a level may come from other
    // levels.
    int stars = totalStars();
    for (size_t b = 0; b < cfg_.matchLevels.size(); ++b) {
      const MatchLevel& l = cfg_.matchLevels[b];
      std::string f = idx("matchLevels", b);
      require(!l.name.empty(), f + ".name", "is empty");
      // This must precede the sale check below: with no matches, no saleCarLevelIdx could be valid
      // and the message would point at the wrong field.
      require(!l.matches.empty(), f + ".matches", "a map level needs matches");
      require(l.unlockStarNum >= 0 && l.unlockStarNum <= stars, f + ".unlockStarNum", "cannot be reached");
      carIndex(f + ".saleCarIdx", l.saleCarIdx, false);
      // saleCarLevelIdx is an index into this level's own matches, so the limit differs from level
      // to level.
      require(l.saleCarLevelIdx >= 0 && l.saleCarLevelIdx < static_cast<int>(l.matches.size()),
              f + ".saleCarLevelIdx", "is not a match of this level");
      carPrice(f + ".unlockPrice", l.unlockPrice);
      for (size_t s = 0; s < l.matches.size(); ++s) match(idx(f + ".matches", s), l.matches[s], stars);
    }
  }

  // Shared by both pools. The daily flag adds a minimum pool size, so that a full day's tasks can
  // be filled, and the rule on CompleteTask.
  void missions(const std::string& name, const std::vector<MissionSet>& pool, bool daily) const {
    if (daily)
      require(pool.size() >= static_cast<size_t>(XReadOnly::ONE_DAY_TASK_NUM), name,
              "needs at least " + std::to_string(XReadOnly::ONE_DAY_TASK_NUM) + " tasks");
    for (size_t i = 0; i < pool.size(); ++i) {
      const MissionSet& m = pool[i];
      std::string f = idx(name, i);
      int t = static_cast<int>(m.type);
      require(t >= 0 && t < kMissionTypeCount, f + ".type", "is not a mission type");
      // The completed-task counter is written to the task at index 0 only.
      if (daily && i > 0)
        require(m.type != MissionType::CompleteTask, f + ".type", "CompleteTask works only as task 0");
      // A goal of 0 would count as reached before the player did anything.
      require(m.completeNum >= 1, f + ".completeNum", "must be at least 1");
      require(!m.missionName.empty(), f + ".missionName", "is empty");
      // Stricter than priceType(): Other is refused, since a reward has to be a currency the
      // wallet holds.
      require(m.reward.priceType == PriceType::Gold || m.reward.priceType == PriceType::Diamond,
              f + ".reward.priceType", "a mission pays Gold or Diamond");
      require(m.reward.price >= 0, f + ".reward.price", "must not be negative");
    }
  }

  // Alpha is left out of the comparison. The limit is strict and applies to each channel alone:
  // 0.50 matches 0.51 but not 0.53.
  static bool sameColor(const sl::Color& a, const sl::Color& b) {
    return std::fabs(a.r - b.r) < kColorMatch && std::fabs(a.g - b.g) < kColorMatch &&
           std::fabs(a.b - b.b) < kColorMatch;
  }

  void global() const {
    const GlobalDesignerData& g = cfg_.globalData;
    // The sizes must be exact because these lists are indexed by VIP level, match type or car
    // class; extra entries are refused as well as missing ones.
    require(g.vipSet.size() == kVipLevelCount, "global.vipSet", "needs exactly 5 VIP levels");
    require(g.matchModeInfo.size() == kMatchTypeCount, "global.matchModeInfo",
            "needs one description per match type (5)");
    require(g.carRangeImg.size() == kCarRangeCount, "global.carRangeImg",
            "needs one badge per class D..S (5)");
    require(!g.carColors.empty(), "global.carColors", "the palette is empty");
    // Buying a car unlocks its factory colour's palette index for it.
    for (size_t i = 0; i < cfg_.cars.size(); ++i) {
      bool found = false;
      // The scan does not stop at a hit; found stays true once any palette entry matches.
      for (const sl::Color& c : g.carColors) found = found || sameColor(c, cfg_.cars[i].color);
      require(found, idx("cars", i) + ".color", "is not in the palette global.carColors");
    }
    // The tutorial goes through the same rules as an ordinary match before its scene is compared
    // with the fixed name.
    match("global.guideMatch", g.guideMatch, totalStars());
    require(g.guideMatch.scene == XReadOnly::GUIDE_SCENE, "global.guideMatch.scene",
            std::string("the tutorial race is \"") + XReadOnly::GUIDE_SCENE + "\"");
  }

  // Both are references to the caller's objects, so a Check must not outlive the call that made
  // it.
  const XGameConfigs& cfg_;
  const std::string& file_;
};

}  // namespace

// The temporary lives until the end of this statement, which covers the whole run; returning
// normally means every check passed.
void validateGameConfig(const XGameConfigs& cfg, const std::string& file) { Check(cfg, file).all(); }

}  // namespace config
