/*
 * Each update reports a committed frame number, then changes balances and achievements and writes
 * the new frame count last. written_ counts the finished frames and also picks the achievement, so
 * frame n completes achievement n until the list ends.
 */
#include "dialogs/reward_ticker.h"

#include <cstdio>

#include "career/login_reward.h"
#include "career/missions.h"
#include "career/shop.h"
#include "core/config/game_configs.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"

void RewardTicker::update() {
  sl::PrefStore& store = LocalDB::store();
  // This runs before the frame's own writes, while written_ still is the last number stored. The
  // flush hands the line to the reader at once, so a kill cannot lose it in the buffer.
  if (store.persistent() && !store.pending() && written_ > announced_) {
    std::printf("%d\n", written_);
    std::fflush(stdout);
    announced_ = written_;
  }
  if (written_ == 0) {
    // Balances are set through differences: 250 diamonds reach 100000 by a change of 99750.
    LocalDB::updateGold(static_cast<float>(-LocalDB::plainGold()));
    LocalDB::updateDiamond(static_cast<float>(kStartDiamonds - LocalDB::plainDiamond()));
    LoginReward::collectToday();
  }
  Shop::exchangeGold(Shop::GoldBox::Small);
  const auto& achievements = XGameConfigs::instance->achievements;
  if (written_ < static_cast<int>(achievements.size())) {
    const auto& a = achievements[written_];
    const int p = LocalDB::getMissionProgress(a.type, MissionContentType::Achieve, written_);
    // Passes only what is still missing: 7 when 3 of 10 are done.
    LocalDB::updateMissionProgress(a.type, MissionContentType::Achieve, written_, a.completeNum - p);
    Missions::collect(MissionContentType::Achieve, written_);
  }
  ++written_;
  store.setInt(FRAME_KEY, written_);
}
