// The configuration: loading and salting, the checks made at load, and the
// shipped designer data against the game's design rules.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/config/game_configs.h"
#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "platform/core/errors.h"
#include "platform/core/world.h"
#include "profile/config_fixture.h"

using sl::Json;

// Loading adds SALT to the car prices, so code that needs the real figure must go through
// unsalted(). Level unlock prices and mission rewards carry no salt and are read as they are;
// removing salt from them would give a wrong amount.
TEST(GameConfigs, SaltIsAddedOnceToEveryCarPriceAndRemovedByReaders) {
  config_fixture::ScopedConfig cfg;
  const auto& coupe = cfg->cars[1];
  EXPECT_EQ(coupe.unlockPrice.price, 1234 + SALT);
  EXPECT_EQ(unsalted(coupe.unlockPrice.price), 1234);
  EXPECT_EQ(coupe.unlockPrice.priceType, PriceType::Gold);
  const auto& step = cfg->cars[0].upgradePrices[1];
  EXPECT_EQ(unsalted(step.topSpeed), 100);
  EXPECT_EQ(unsalted(step.handle), 70);
  EXPECT_EQ(unsalted(cfg->cars[0].fullUpgradePrice.price), 300);
  // Plain by design: level unlock prices and mission rewards.
  EXPECT_EQ(cfg->dailyTasks[0].reward.price, 100);
  // No upgrade steps: every stat is at its maximum from the start.
  EXPECT_EQ(cfg->cars[1].maxLevel(), 0);
  // This constant is salted in the source itself, so the plain amount is 500.
  EXPECT_EQ(XReadOnly::FREE_GOLD_NUM - SALT, 500);
}

// The first component to start becomes the shared instance and survives scene loads. A later one
// must stay empty and leave the first one's prices alone, because a second round of salting would
// shift every car price by SALT.
TEST(GameConfigs, SecondComponentNeitherRegistersNorSaltsAgainAndRemovesItself) {
  sl::World world;
  auto* first = world.createObject("Config")->addComponent<XGameConfigs>();
  ASSERT_EQ(XGameConfigs::instance, first);
  EXPECT_TRUE(first->object().survivesSceneLoad());
  // Kept by value, so the comparison after the second component starts would show any change.
  float price = first->cars[1].unlockPrice.price;
  sl::SceneObject* other = world.createObject("Config2");
  auto* second = other->addComponent<XGameConfigs>();  // warns
  EXPECT_EQ(XGameConfigs::instance, first);
  EXPECT_TRUE(second->cars.empty());
  EXPECT_EQ(first->cars[1].unlockPrice.price, price);
  // The extra component goes only once a frame has run; until then it is still attached to its
  // object.
  world.frame(0.016f);
  EXPECT_EQ(other->getComponent<XGameConfigs>(), nullptr);
  EXPECT_FALSE(other->survivesSceneLoad());
  // Destroying the owner must clear the shared pointer, or later tests would read a dead
  // configuration.
  world.destroyImmediate(&first->object());
  EXPECT_EQ(XGameConfigs::instance, nullptr);
}

// Numbers outside 0 to 4 give an empty name instead of reading past the table, which the 5 and -1
// rows check on both sides.
TEST(GameConfigs, MatchTypeNames) {
  const std::pair<int, const char*> cases[] = {{0, "CLASSIC"},    {1, "ELIMINATION"}, {2, "1 VS 1"},
                                               {3, "TIME TRAIL"}, {4, "TEST DRIVE"},  {5, ""},
                                               {-1, ""}};
  for (auto [type, name] : cases) EXPECT_EQ(XGameConfigs::GetMatchTypeName(type), name) << type;
}

// ---- checks at load -----------------------------------------------------------

namespace {

// One way to break a valid document: spoil edits it in place, and field is the path that the
// loader must report for that edit.
struct Fault {
  const char* field;  // the field the one-line message must name
  std::function<void(Json&)> spoil;
};

// Returns a reference into the document, so assigning through it changes the document itself.
// Without indices it is the first match of the first level.
Json& match0(Json& d, int level = 0, int m = 0) { return d["matchLevels"][level]["matches"][m]; }

}  // namespace

// Every row starts from a fresh valid document and a fresh configuration, so one fault cannot hide
// another. To cover a new load check, add a row with the exact path the loader reports. Some rows
// aim at silent conversions: a lap of 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits,
// and 1e39 is too large for a float.
TEST(GameConfigsValidation, EachFaultIsOneLineNamingTheField) {
  const Fault faults[] = {
      {"matchLevels[0].matches[0].racers[2].carIndex",
       [](Json& d) { match0(d)["racers"][2]["carIndex"] = 3; }},
      {"matchLevels[0].matches[1].needCarIdx", [](Json& d) { match0(d, 0, 1)["needCarIdx"] = 9; }},
      {"matchLevels[1].matches[0].scene", [](Json& d) { match0(d, 1)["scene"] = ""; }},
      {"global.guideMatch.racers[0].carIndex",
       [](Json& d) { d["global"]["guideMatch"]["racers"][0]["carIndex"] = -1; }},
      {"global.guideMatch.scene", [](Json& d) { d["global"]["guideMatch"]["scene"] = "LV1_City"; }},
      {"global.vipSet", [](Json& d) { d["global"]["vipSet"].erase(4); }},
      {"cars[2].color", [](Json& d) { d["cars"][2]["color"] = "#123456"; }},
      {"global.carColors", [](Json& d) { d["global"]["carColors"] = Json::array(); }},
      {"matchLevels[0].saleCarIdx", [](Json& d) { d["matchLevels"][0]["saleCarIdx"] = 3; }},
      {"matchLevels[2].saleCarLevelIdx", [](Json& d) { d["matchLevels"][2]["saleCarLevelIdx"] = 1; }},
      {"matchLevels", [](Json& d) { d["matchLevels"].erase(2); }},
      {"matchLevels[1].matches[0].racers",
       [](Json& d) { match0(d, 1)["racers"].push_back(match0(d)["racers"][0]); }},
      {"matchLevels[1].matches[1].timeStar",
       [](Json& d) {
         // Targets must fall from 3rd place to 1st, as in 90, 80, 70; these rise.
         match0(d, 1, 1)["timeStar"] = {70, 80, 90};
       }},
      {"matchLevels[0].matches[1].unlockStarNum", [](Json& d) { match0(d, 0, 1)["unlockStarNum"] = 16; }},
      {"dailyTasks[2].type", [](Json& d) { d["dailyTasks"][2]["type"] = "CompleteTask"; }},
      {"dailyTasks", [](Json& d) { d["dailyTasks"].erase(3); }},
      {"achievements[1].reward.priceType",
       [](Json& d) { d["achievements"][1]["reward"]["priceType"] = "Other"; }},
      {"cars[1].name", [](Json& d) { d["cars"][1]["name"] = "Starter"; }},
      {"cars[0].acc", [](Json& d) { d["cars"][0]["acc"] = 0; }},
      // Figures that pass a type check but turn the drive model to NaN.
      {"cars[1].acc", [](Json& d) { d["cars"][1]["acc"] = 1e-30; }},
      {"cars[1].topSpeed", [](Json& d) { d["cars"][1]["topSpeed"] = 1e30; }},
      {"cars[1].nosSpeed", [](Json& d) { d["cars"][1]["nosSpeed"] = 1e39; }},
      {"maxTopSpeed", [](Json& d) { d["maxTopSpeed"] = 1e30; }},
      {"matchLevels[0].matches[0].lap", [](Json& d) { match0(d)["lap"] = 4294967297LL; }},
      {"cars[0].carRangeId", [](Json& d) { d["cars"][0]["carRangeId"] = "None"; }},
      {"cars[0].topSped", [](Json& d) { d["cars"][0]["topSped"] = 1; }},
      {"matchLevels[0].matches[0].lap", [](Json& d) { match0(d)["lap"] = "two"; }},
      {"matchLevels[0].matches[0].type", [](Json& d) { match0(d)["type"] = "Clasic"; }},
      {"cars[0].unlockPrice.priceType", [](Json& d) { d["cars"][0]["unlockPrice"]["priceType"] = 2; }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.field);
    Json doc = config_fixture::json();
    f.spoil(doc);
    XGameConfigs cfg;
    try {
      cfg.loadFromJson(doc, "config/game.json");
      // Reached only when the load did not throw. The failure is not fatal, so the remaining
      // faults are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const sl::DataError& e) {
      std::string line = e.what();
      // Searching backwards from position 0 makes this a test of how the line starts. The colon
      // after the field matters: without it a message about dailyTasks[2].type would also pass for
      // dailyTasks.
      EXPECT_EQ(line.rfind("config/game.json: " + std::string(f.field) + ": ", 0), 0u) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
  }
}

// ---- the shipped designer data ---------------------------------------------------

namespace {

// Each test loads its own copy of the shipped data and makes it the shared instance while it runs.
class ShippedConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg.load();
    previous = XGameConfigs::instance;
    XGameConfigs::instance = &cfg;  // what the racer levels are computed from
  }
  // Must happen before cfg is destroyed with the fixture, or the shared pointer would be left
  // pointing at it.
  void TearDown() override { XGameConfigs::instance = previous; }
  XGameConfigs cfg;
  XGameConfigs* previous = nullptr;
};

}  // namespace

TEST_F(ShippedConfig, CarsSpanEveryClassWithRealChoices) {
  ASSERT_GE(cfg.cars.size(), 12u);
  std::set<CarRange> classes;
  std::set<PriceType> currencies;
  // Cars priced in Other cannot be bought, since that is not a currency, so the catalogue may hold
  // only one or two of them.
  int rewardOnly = 0;
  for (const auto& car : cfg.cars) {
    SCOPED_TRACE(car.name);
    classes.insert(car.carRangeId);
    currencies.insert(car.unlockPrice.priceType);
    rewardOnly += car.unlockPrice.priceType == PriceType::Other;
    EXPECT_GE(car.maxLevel(), 10);
    EXPECT_GT(car.fullUpgradePrice.price, 0);
  }
  EXPECT_EQ(classes.size(), 5u);
  EXPECT_EQ(currencies, (std::set<PriceType>{PriceType::Gold, PriceType::Diamond, PriceType::Other}));
  EXPECT_GE(rewardOnly, 1);
  EXPECT_LE(rewardOnly, 2);
  // The catalogue runs from the weakest class to the strongest.
  for (size_t i = 1; i < cfg.cars.size(); ++i) {
    // Neighbours may share a class, but the class number must not drop from one car to the next. A
    // car inserted out of order fails here under its own name.
    const auto &a = cfg.cars[i - 1], &b = cfg.cars[i];
    EXPECT_LE(static_cast<int>(a.carRangeId), static_cast<int>(b.carRangeId)) << b.name;
  }
}

TEST_F(ShippedConfig, LevelsCoverEveryMatchTypeAndOpenInTurn) {
  ASSERT_EQ(cfg.matchLevels.size(), 3u);
  // Holds the full stars of the levels already passed; each earlier match in the current level
  // adds 3. The limit is cut to a whole number: the fourth match of the first level may ask for 9
  // * 4 / 5 = 7 stars, and the very first match for none.
  int starsBefore = 0;
  for (size_t b = 0; b < cfg.matchLevels.size(); ++b) {
    const auto& level = cfg.matchLevels[b];
    SCOPED_TRACE(level.name);
    EXPECT_GE(level.matches.size(), 8u);
    EXPECT_LE(level.matches.size(), 12u);
    std::set<MatchType> types;
    int traffic = 0;
    for (size_t s = 0; s < level.matches.size(); ++s) {
      const auto& m = level.matches[s];
      types.insert(m.type);
      traffic += !m.obstacleAiCars.empty();
      // A match asks for at most 80 % of the stars that the matches before it hold.
      EXPECT_LE(m.unlockStarNum, (starsBefore + 3 * static_cast<int>(s)) * 4 / 5) << m.showSceneName;
      for (const auto& r : m.racers) {
        int lv = XGlobal::getCarPerformanceLevel(r.carIndex, r.performance);
        // The racer's index can be used directly because loading refuses one that is outside the
        // car list.
        EXPECT_LE(lv, cfg.cars[r.carIndex].maxLevel())
            << m.showSceneName << ": a racer the same car cannot match";
      }
    }
    // The set drops repeats, so five entries mean that all five match types occur in this level.
    EXPECT_EQ(types.size(), 5u);
    EXPECT_GT(traffic, 0);
    // A later level opens after most, not all, of the stars before it.
    if (b > 0) {
      // The first level is left out because no stars come before it and more than zero could not
      // hold. With 30 stars before a level, it may ask for 16 to 24.
      EXPECT_GT(level.unlockStarNum, starsBefore / 2);
      EXPECT_LE(level.unlockStarNum, starsBefore * 4 / 5);
    }
    // Added last, since the checks above need the total without this level's own stars.
    starsBefore += level.fullStars();
  }
  EXPECT_EQ(cfg.globalData.guideMatch.scene, "LV1_01_City_Help");
}

// The levels the game gives the first and the last race's racers, worked out
// by hand from the shipped cars and growth values (a racer is set half a level
// above the one before it).
TEST_F(ShippedConfig, RacerCarLevelsOfTheFirstAndLastRace) {
  // Lists the levels in the order of the match's racers, so the expected values depend on that
  // order too.
  auto levels = [](const XGameConfigs::Match& m) {
    std::vector<int> out;
    for (const auto& r : m.racers) out.push_back(XGlobal::getCarPerformanceLevel(r.carIndex, r.performance));
    return out;
  };
  // These are fixed results, so a change to the shipped cars, growth values or racer performances
  // means working them out again.
  EXPECT_EQ(levels(cfg.matchLevels.front().matches.front()), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(levels(cfg.matchLevels.back().matches.back()), (std::vector<int>{2, 1, 1, 3, 2}));
}

TEST_F(ShippedConfig, MissionsVipAndPalette) {
  EXPECT_GE(cfg.dailyTasks.size(), 12u);
  // Every type the three map levels can reach has an achievement; the fourth
  // and fifth map's and the day's task count (kept for task 0) have none.
  const std::set<MissionType> unreachable = {MissionType::UnlockLevel4, MissionType::UnlockLevel5,
                                             MissionType::PerfectLevel4, MissionType::PerfectLevel5,
                                             MissionType::CompleteTask};
  // A set, so several achievements of one type count once.
  std::set<MissionType> covered;
  for (const auto& a : cfg.achievements) covered.insert(a.type);
  for (MissionType t : unreachable) EXPECT_FALSE(covered.count(t)) << missionTypeName(t);
  // None of the excluded types is covered, as checked above, so an equal count proves that every
  // other type has at least one achievement. A new mission type fails here until it gets an
  // achievement or joins the excluded set.
  EXPECT_EQ(covered.size(), static_cast<size_t>(kMissionTypeCount) - unreachable.size());
  EXPECT_EQ(cfg.globalData.vipSet.size(), 5u);
  EXPECT_GE(cfg.globalData.carColors.size(), 12u);
  // Starts at the second level to compare each with the one before; equal rewards fail, so every
  // VIP step must pay more.
  for (size_t v = 1; v < cfg.globalData.vipSet.size(); ++v)
    EXPECT_GT(cfg.globalData.vipSet[v].levelReward, cfg.globalData.vipSet[v - 1].levelReward);
}
