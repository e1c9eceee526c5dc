// The career rules' test set-up: the profile on an in-memory store with the
// small test configuration, grown where a rule needs it (a car with ten gold
// steps and two diamond ones, a level bought with diamonds, star gates), and
// the player's balance set in plain amounts.
#pragma once

#include "profile/local_db_fixture.h"

class CareerRulesTest : public LocalDBTest {
 protected:
  static sl::Json careerJson() {
    sl::Json doc = config_fixture::json();
    sl::Json steps = sl::Json::array();
    for (int k = 0; k < 12; ++k)
      steps.push_back({{"priceType", k < 10 ? "Gold" : "Diamond"},  // gold 500/400/300/200, diamonds 5/4/3/2
                       {"topSpeed", k < 10 ? 500 : 5},
                       {"acc", k < 10 ? 400 : 4},
                       {"nosSpeed", k < 10 ? 300 : 3},
                       {"handle", k < 10 ? 200 : 2}});
    doc["cars"][0]["upgradePrices"] = steps;
    doc["cars"][0]["acc"] = 5.0;
    doc["accPerLevel"] = -0.3;
    doc["cars"][0]["fullUpgradePrice"] = {{"priceType", "Gold"}, {"price", 1000}};
    doc["matchLevels"][0]["matches"][1]["unlockStarNum"] = 2;
    doc["matchLevels"][1]["unlockPrice"] = {{"priceType", "Diamond"}, {"price", 50}};
    doc["matchLevels"][2]["unlockPrice"] = {{"priceType", "Gold"}, {"price", 2000}};
    doc["matchLevels"][1]["matches"][1]["unlockStarNum"] = 12;
    doc["global"]["vipSet"][1]["carBuyOff"] = -0.2;
    return doc;
  }

  void SetUp() override {
    LocalDBTest::SetUp();
    LocalDB::init();
  }
  void setMoney(int gold, int diamonds) {
    LocalDB::updateGold(static_cast<float>(gold - LocalDB::plainGold()));
    LocalDB::updateDiamond(static_cast<float>(diamonds - LocalDB::plainDiamond()));
  }

  config_fixture::ScopedConfig career{careerJson()};
};
