// The designer arrays that the global object holds (VIP table, paint palette,
// match descriptions, class badges, the tutorial match). They live in
// assets/config/game.json beside the configuration; XGlobal copies them.
#pragma once

#include <string>
#include <vector>

#include "core/config/config_records.h"

// One VIP level; the global object's `vipSet` holds exactly five (levels 0..4).
struct VipSet {
  float levelReward = 0.4f;     // race gold x (1 + levelReward)
  float upgradeFeeOff = -0.2f;  // read by no flow
  float carBuyOff = -0.1f;      // car and upgrade prices x (1 + carBuyOff)
  float carDamageOff = -0.2f;   // race wear x (1 + carDamageOff)
  float taskReward = 0;         // daily-task rewards x (1 + taskReward)
  bool paintForFree = false;
  float achievementReward = 0;  // achievement rewards x (1 + achievementReward)
  float price = 3;              // read by no flow
  int extraGetDiamond = 50;     // read by no flow
};

constexpr int kVipLevelCount = 5;

struct GlobalDesignerData {
  std::vector<VipSet> vipSet = std::vector<VipSet>(kVipLevelCount);
  std::vector<std::string> matchModeInfo;  // by MatchType
  std::vector<sl::Color> carColors;        // the paint palette
  std::vector<std::string> carRangeImg;    // class badge sprites, by CarRange
  config::Match guideMatch;                // the tutorial race
};
