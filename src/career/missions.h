// The player's side of missions: what a row of the mission dialog shows, the
// reward a mission pays with the VIP bonus, and collecting it. The progress
// itself is kept by XGlobal (updateTask, updateAchieve, checkMissionProgress).
#pragma once

#include <string>

#include "core/config/game_configs.h"
#include "profile/mission_content.h"

namespace Missions {

struct Row {
  std::string name;      // missionName
  std::string describe;  // "{num}" replaced by completeNum
  std::string progress;  // "min(progress, goal)/goal"
  float fraction = 0;    // 0..1, for the row's bar
  bool completed = false;
  bool collected = false;
  PriceType priceType = PriceType::Gold;
  int amount = 0;  // the reward with the VIP bonus
};

// The mission at `idx` of a pool, or null outside it.
const XGameConfigs::MissionSet* find(MissionContentType pool, int idx);
// (1 + the VIP bonus of the pool) x the reward's price, cut to a whole number.
int rewardAmount(MissionContentType pool, int idx);
Row row(MissionContentType pool, int idx);

// Pays a completed, uncollected reward and marks it collected (the summary is
// counted again); false, changing nothing, for any other mission.
bool collect(MissionContentType pool, int idx);

struct Collected {
  int missions = 0, gold = 0, diamonds = 0;
};
// Collects every completed reward of the day's tasks and the achievements:
// what an autoplay career does in the garage.
Collected collectAllCompleted();

// True while a completed reward waits: the garage's "New" badge on its
// mission button (read after UpdateNewMissionRewardTip).
bool hasNewReward();

// A game event: advances the missions of its type in both pools.
void onEvent(MissionType type, int addNum);

}  // namespace Missions
