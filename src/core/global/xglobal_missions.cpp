// XGlobal, missions: game events advance the day's tasks and the achievements
// of their type; the summary counts what is complete and what still waits to
// be collected, for the garage's "New" badge and the mission dialog.
#include <string>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"

namespace {

const std::vector<XGameConfigs::MissionSet>& pool(MissionContentType type) {
  static const std::vector<XGameConfigs::MissionSet> none;
  if (!XGameConfigs::instance) return none;
  return type == MissionContentType::Task ? XGameConfigs::instance->dailyTasks
                                          : XGameConfigs::instance->achievements;
}

bool complete(const XGameConfigs::MissionSet& m, MissionContentType type, int idx) {
  return LocalDB::getMissionProgress(m.type, type, idx) >= m.completeNum;
}

bool collected(const XGameConfigs::MissionSet& m, MissionContentType type, int idx) {
  return LocalDB::isMissionRewardGetted(m.type, type, idx);
}

void completionTip(const char* pattern, const std::string& name) {
  std::string text = pattern;
  if (size_t at = text.find("{tmp}"); at != std::string::npos) text.replace(at, 5, name);
  LocalDB::hooks().showTip(text);
}

}  // namespace

const std::vector<int>& XGlobal::dayTasks() {
  static const std::vector<int> none;
  return instance ? instance->taskIdxes : none;
}

// A slot whose index is outside the pool (a damaged configuration) is skipped.
void XGlobal::updateTask(MissionType type, int addNum) {
  const auto& tasks = pool(MissionContentType::Task);
  for (int idx : dayTasks()) {
    if (idx < 0 || idx >= static_cast<int>(tasks.size()) || tasks[idx].type != type) continue;
    LocalDB::updateMissionProgress(type, MissionContentType::Task, idx, addNum);
    if (!complete(tasks[idx], MissionContentType::Task, idx)) continue;
    checkMissionProgress();
    if (!collected(tasks[idx], MissionContentType::Task, idx))
      completionTip(XReadOnly::TASK_COMPLETE_TIP, tasks[idx].missionName);
  }
}

void XGlobal::updateAchieve(MissionType type, int addNum) {
  const auto& achievements = pool(MissionContentType::Achieve);
  for (int idx = 0; idx < static_cast<int>(achievements.size()); ++idx) {
    const auto& m = achievements[idx];
    if (m.type != type) continue;
    LocalDB::updateMissionProgress(type, MissionContentType::Achieve, idx, addNum);
    checkMissionProgress();
    if (!collected(m, MissionContentType::Achieve, idx) && complete(m, MissionContentType::Achieve, idx))
      completionTip(XReadOnly::ACHIEVE_COMPLETE_TIP, m.missionName);
  }
}

void XGlobal::updateUpgradeCarMission() {
  updateTask(MissionType::UpgradeCar, 1);
  updateAchieve(MissionType::UpgradeCar, 1);
}

void XGlobal::checkMissionProgress() {
  curCompleteTaskCount = curCompleteAchieveCount = missionRewardNoGettedCount = 0;
  firstAchieveRewardNoGettedIdx = -1;
  const auto& tasks = pool(MissionContentType::Task);
  for (int idx : dayTasks()) {
    if (idx < 0 || idx >= static_cast<int>(tasks.size())) continue;
    if (!complete(tasks[idx], MissionContentType::Task, idx)) continue;
    ++curCompleteTaskCount;
    if (!collected(tasks[idx], MissionContentType::Task, idx)) ++missionRewardNoGettedCount;
  }
  const auto& achievements = pool(MissionContentType::Achieve);
  for (int idx = 0; idx < static_cast<int>(achievements.size()); ++idx) {
    if (!complete(achievements[idx], MissionContentType::Achieve, idx)) continue;
    ++curCompleteAchieveCount;
    if (collected(achievements[idx], MissionContentType::Achieve, idx)) continue;
    ++missionRewardNoGettedCount;
    if (firstAchieveRewardNoGettedIdx < 0) firstAchieveRewardNoGettedIdx = idx;
  }
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNewMissionRewardTip);
  MsgFacade::sendMsg(MsgFacade::MsgType::MissionDlgScrollToReward);

  // Task 0 of the day counts the completed tasks (itself included once done).
  const std::vector<int>& slots = dayTasks();
  if (slots.empty() || slots[0] < 0 || slots[0] >= static_cast<int>(tasks.size())) return;
  const MissionType first = tasks[slots[0]].type;
  if (first != MissionType::CompleteTask) return;
  const auto& task0 = tasks[slots[0]];
  const bool wasComplete = complete(task0, MissionContentType::Task, slots[0]);
  int now = LocalDB::getMissionProgress(first, MissionContentType::Task, slots[0]);
  LocalDB::updateMissionProgress(first, MissionContentType::Task, slots[0], curCompleteTaskCount - now);
  // Completed by this count: it waits for collecting like any other task, so
  // it gets its tip and the counts above are taken again with it (once: it
  // is complete from now on).
  if (wasComplete || !complete(task0, MissionContentType::Task, slots[0])) return;
  if (!collected(task0, MissionContentType::Task, slots[0]))
    completionTip(XReadOnly::TASK_COMPLETE_TIP, task0.missionName);
  checkMissionProgress();
}
