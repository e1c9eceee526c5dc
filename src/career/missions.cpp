/*
 * Turns mission settings and saved progress into dialog rows, and pays out finished missions.
 * find() resolves a pool and index, row() combines that record with LocalDB's progress and the VIP
 * bonus, and collect() pays from the same row, so the amount shown is the amount paid.
 * collectAllCompleted() repeats this over both pools. Game events take another path, through
 * onEvent() to XGlobal.
 */
#include "career/missions.h"

#include <algorithm>
#include <cmath>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "profile/local_db.h"

namespace {

// Prefers the table held by XGlobal and falls back to the loaded config. The result is null
// without a VIP level or table, or when the level is beyond the table; otherwise it points into
// that table and must not outlive it.
const VipSet* playerVip() {
  if (LocalDB::vipLv < 0) return nullptr;
  const std::vector<VipSet>* table = nullptr;
  if (XGlobal::instance)
    table = &XGlobal::instance->vipSet;
  else if (XGameConfigs::instance)
    table = &XGameConfigs::instance->globalData.vipSet;
  if (!table || LocalDB::vipLv >= static_cast<int>(table->size())) return nullptr;
  return &(*table)[LocalDB::vipLv];
}

std::string describe(const XGameConfigs::MissionSet& m) {
  std::string text = m.describe;
  const std::string num = std::to_string(m.completeNum);
  // Every occurrence is replaced, and the search resumes after the inserted digits rather than at
  // the start of the text.
  for (size_t at = text.find("{num}"); at != std::string::npos; at = text.find("{num}", at + num.size()))
    text.replace(at, 5, num);
  return text;
}

}  // namespace

namespace Missions {

const XGameConfigs::MissionSet* find(MissionContentType pool, int idx) {
  if (!XGameConfigs::instance) return nullptr;
  const auto& list = pool == MissionContentType::Task ? XGameConfigs::instance->dailyTasks
                                                      : XGameConfigs::instance->achievements;
  // None would have selected the achievements list above, so it is rejected here before anything
  // is indexed.
  if (pool == MissionContentType::None || idx < 0 || idx >= static_cast<int>(list.size())) return nullptr;
  return &list[idx];
}

int rewardAmount(MissionContentType pool, int idx) {
  const XGameConfigs::MissionSet* m = find(pool, idx);
  if (!m) return 0;
  double bonus = 0;
  if (const VipSet* v = playerVip())
    bonus = pool == MissionContentType::Task ? v->taskReward : v->achievementReward;
  // The bonuses are floats: 0.1f is a hair above or below 0.1, and a reward
  // must not lose a coin to that.
  double amount = std::floor((1.0 + bonus) * m->reward.price + 1e-4);
  return static_cast<int>(std::clamp(amount, 0.0, 2e9));
}

Row row(MissionContentType pool, int idx) {
  Row r;
  const XGameConfigs::MissionSet* m = find(pool, idx);
  if (!m) return r;
  const int p = LocalDB::getMissionProgress(m->type, pool, idx);
  r.name = m->missionName;
  r.describe = describe(*m);
  // Progress past the goal is capped for display: 7 of 5 reads "5/5". The completed flag compares
  // the uncapped value.
  r.progress = std::to_string(std::min(p, m->completeNum)) + "/" + std::to_string(m->completeNum);
  // A goal of 0 or less shows a full bar and avoids dividing by zero.
  r.fraction = m->completeNum > 0 ? std::min(1.f, static_cast<float>(p) / m->completeNum) : 1.f;
  r.completed = p >= m->completeNum;
  r.collected = LocalDB::isMissionRewardGetted(m->type, pool, idx);
  r.priceType = m->reward.priceType;
  r.amount = rewardAmount(pool, idx);
  return r;
}

// Money and flag change in the same frame, so the store commits them together.
bool collect(MissionContentType pool, int idx) {
  const XGameConfigs::MissionSet* m = find(pool, idx);
  if (!m) return false;
  const Row r = row(pool, idx);
  // An index without a mission never gets this far, and a second call for the same mission stops
  // here on the collected flag, so nothing is paid twice.
  if (!r.completed || r.collected) return false;
  if (r.priceType == PriceType::Diamond)
    LocalDB::updateDiamond(static_cast<float>(r.amount));
  else if (r.priceType == PriceType::Gold)
    LocalDB::updateGold(static_cast<float>(r.amount));
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  LocalDB::updateMissionRewardGetted(m->type, pool, idx, true);
  return true;
}

Collected collectAllCompleted() {
  Collected c;
  auto take = [&c](MissionContentType pool, int idx) {
    const Row r = row(pool, idx);
    // Only missions that collect() accepted are counted, so the totals match what was paid out.
    if (!collect(pool, idx)) return;
    ++c.missions;
    if (r.priceType == PriceType::Gold) c.gold += r.amount;
    if (r.priceType == PriceType::Diamond) c.diamonds += r.amount;
  };
  // Tasks are limited to the day's selection, whose entries are indices into the task pool, while
  // the achievements are swept from first to last.
  for (int idx : XGlobal::dayTasks()) take(MissionContentType::Task, idx);
  const int achievements =
      XGameConfigs::instance ? static_cast<int>(XGameConfigs::instance->achievements.size()) : 0;
  for (int idx = 0; idx < achievements; ++idx) take(MissionContentType::Achieve, idx);
  return c;
}

bool hasNewReward() { return XGlobal::missionRewardNoGettedCount > 0; }

void onEvent(MissionType type, int addNum) {
  XGlobal::updateTask(type, addNum);
  XGlobal::updateAchieve(type, addNum);
}

}  // namespace Missions
