// A small configuration for tests: three map levels (2, 2 and 1 matches, the
// later two opening at 4 and 5 stars), three cars (D, C and S; the C car has no
// upgrade steps), four daily tasks, two achievements. ScopedConfig loads it as
// XGameConfigs::instance for the length of a test.
#pragma once

#include <string>

#include "core/config/game_configs.h"
#include "platform/core/assets.h"

namespace config_fixture {

// Builds a configuration document in memory from small helpers and makes it the current one for as
// long as a guard object lives. The helpers return JSON fragments, json() joins them with the cars
// and global settings, and ScopedConfig loads the result, salts it and then points
// XGameConfigs::instance at it. That global pointer is the shared state, so guards must end in the
// reverse order of their creation. With zero racers this helper still yields an empty array rather
// than a missing key.
inline sl::Json match(const char* type, const char* scene, int racers) {
  sl::Json m = {{"type", type}, {"scene", scene}, {"showSceneName", scene}, {"racers", sl::Json::array()}};
  // carIndex alternates between 0 and 1, so five racers get 0, 1, 0, 1, 0 and stay inside the
  // three-car catalogue.
  for (int i = 0; i < racers; ++i)
    m["racers"].push_back({{"name", "R"}, {"carIndex", i % 2}, {"performance", 200}});
  return m;
}

// Serves daily tasks and achievements alike, since both lists use the same record shape.
inline sl::Json task(const char* type, int n) {
  return {{"type", type},
          {"completeNum", n},
          {"missionName", type},
          {"reward", {{"priceType", "Gold"}, {"price", 100}}}};
}

// Returns a fresh document by value, so a test can change its copy and pass that to ScopedConfig.
inline sl::Json json() {
  sl::Json price = {{"priceType", "Gold"}, {"topSpeed", 100}, {"acc", 100}, {"nosSpeed", 80}, {"handle", 70}};
  // The position in this array is the car index that tests use: car 1 is the one priced 1234, and
  // car 2 is the S car whose class mission is checked.
  sl::Json cars = sl::Json::array({
      {{"name", "Starter"},
       {"topSpeed", 180},
       {"acc", 8.5},
       {"nosSpeed", 4},
       {"handle", 20},
       {"carRangeId", "D"},
       {"unlockPrice", {{"priceType", "Gold"}, {"price", 0}}},
       {"upgradePrices", {price, price}},
       {"fullUpgradePrice", {{"priceType", "Gold"}, {"price", 300}}},
       {"color", "#FF0000"}},
      {{"name", "Coupe"},
       {"topSpeed", 210},
       {"acc", 7},
       {"nosSpeed", 5},
       {"handle", 21},
       {"carRangeId", "C"},
       {"unlockPrice", {{"priceType", "Gold"}, {"price", 1234}}},
       {"color", "#0000FF"}},
      {{"name", "Hyper"},
       {"topSpeed", 330},
       {"acc", 3.8},
       {"nosSpeed", 9},
       {"handle", 26},
       {"carRangeId", "S"},
       {"unlockPrice", {{"priceType", "Diamond"}, {"price", 500}}},
       {"upgradePrices", {price}},
       {"color", "#0000FF"}},
  });
  auto level = [](const char* name, int unlock, sl::Json matches) {
    return sl::Json{{"name", name},
                    {"unlockStarNum", unlock},
                    {"saleCarIdx", 1},
                    {"saleCarLevelIdx", 0},
                    {"matches", std::move(matches)}};
  };
  sl::Json trial = match("TimeTrail", "LV1_City", 0);
  trial["timeStar"] = {90, 80, 70};
  // Both later thresholds lie below the six stars that level One can give, so its two matches
  // alone are enough to open the other levels.
  sl::Json levels = sl::Json::array({
      level("One", 0,
            sl::Json::array({match("Classic", "LV1_City", 3), match("Elimination", "LV1_City", 5)})),
      level("Two", 4, sl::Json::array({match("OneVsOne", "LV2_Coast", 1), trial})),
      level("Three", 5, sl::Json::array({match("TestDrive", "LV3_Canyon", 0)})),
  });
  sl::Json vip = sl::Json::array();
  for (int i = 0; i < 5; ++i) vip.push_back({{"levelReward", 0.1 * (i + 1)}});
  return {{"cars", cars},
          {"matchLevels", levels},
          {"dailyTasks",
           {task("CompleteTask", 3), task("TotalMatch", 3), task("Classic", 2), task("Rank1st", 1)}},
          {"achievements", {task("TotalCar", 3), task("RewriteRecord", 2)}},
          {"global",
           {{"vipSet", vip},
            {"matchModeInfo", {"a", "b", "c", "d", "e"}},
            {"carColors", {"#FF0000", "#00FF00", "#0000FF"}},
            {"carRangeImg", {"d", "c", "b", "a", "s"}},
            {"guideMatch", match("Classic", "LV1_01_City_Help", 1)}}}};
}

// Loads json() (salted) as the instance; puts the previous instance back after.
class ScopedConfig {
 public:
  // The old pointer is saved before it is replaced, and the new one is published only after
  // loading and salting, so readers of the instance find finished data. Prices read through it
  // therefore include SALT.
  explicit ScopedConfig(const sl::Json& doc = json()) : previous_(XGameConfigs::instance) {
    cfg_.loadFromJson(doc, "fixture.json");
    cfg_.addSalt();
    XGameConfigs::instance = &cfg_;
  }
  // Must run before cfg_ is destroyed, or the global pointer would be left aimed at a dead object.
  ~ScopedConfig() { XGameConfigs::instance = previous_; }
  XGameConfigs& operator*() { return cfg_; }
  XGameConfigs* operator->() { return &cfg_; }

 private:
  XGameConfigs cfg_;
  // Not owned, only put back; the configuration it points to has to outlive this guard.
  XGameConfigs* previous_;
};

}  // namespace config_fixture
