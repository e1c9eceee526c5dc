/*
 * Drives a scene for looking at the popups one at a time. On start it can write demo progress into
 * the local profile, and after that a number key hides the open popups and asks for another
 * through the message bus. The dialogs read the seeded values from LocalDB as they would a real
 * player's. Without game configs or with fewer than four daily task slots, seeding changes
 * nothing.
 */
#include "dialogs/dialog_showcase.h"

#include <string>
#include <vector>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "dialogs/mission_dlg.h"
#include "dialogs/popup_dialog.h"
#include "dialogs/shop_dlg.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "profile/local_db.h"

void DialogShowcase::readFields(sl::FieldReader& r) { r.field("demoProfile", demoProfile); }

void DialogShowcase::start() {
  if (demoProfile) seed();
}

// A player some way into the game: a few tasks and achievements done, the
// login week at day 3, a free-gold video watched a minute ago.
void DialogShowcase::seed() {
  const auto* cfg = XGameConfigs::instance;
  const std::vector<int>& slots = XGlobal::dayTasks();
  // Slots 1 to 3 are read below, hence the minimum of four; slot 0 keeps its progress.
  if (!cfg || slots.size() < 4) return;
  auto progress = [](MissionContentType pool, int idx, const XGameConfigs::MissionSet& m, int to) {
    int now = LocalDB::getMissionProgress(m.type, pool, idx);
    // The update is given a difference, not a target: with progress at 3 and a target of 10 it
    // passes 7.
    LocalDB::updateMissionProgress(m.type, pool, idx, to - now);
  };
  progress(MissionContentType::Task, slots[1], cfg->dailyTasks[slots[1]],
           cfg->dailyTasks[slots[1]].completeNum);
  progress(MissionContentType::Task, slots[2], cfg->dailyTasks[slots[2]],
           cfg->dailyTasks[slots[2]].completeNum);
  // Slot 2 is marked as collected while slot 1 is only complete, so the list shows both states.
  LocalDB::updateMissionRewardGetted(cfg->dailyTasks[slots[2]].type, MissionContentType::Task, slots[2],
                                     true);
  progress(MissionContentType::Task, slots[3], cfg->dailyTasks[slots[3]],
           cfg->dailyTasks[slots[3]].completeNum / 2);
  for (int i = 0; i < static_cast<int>(cfg->achievements.size()); ++i) {
    const auto& a = cfg->achievements[i];
    // The first test wins: entries 0, 5, 10 and 15 are complete, 3, 6, 9 and 12 stand at a third,
    // and the others aim for 0. The division drops the remainder, so a completeNum of 10 gives 3.
    const int to = i % 5 == 0 ? a.completeNum : i % 3 == 0 ? a.completeNum / 3 : 0;
    progress(MissionContentType::Achieve, i, a, to);
    if (i == 0) LocalDB::updateMissionRewardGetted(a.type, MissionContentType::Achieve, i, true);
  }
  LocalDB::loginDay = 3;
  LocalDB::hasLoginReward = true;
  // Currency is also changed by a difference: a player holding 100 diamonds gets 160 more to reach
  // 260.
  LocalDB::updateDiamond(260 - static_cast<float>(LocalDB::plainDiamond()));
  LocalDB::updateGold(12500 - static_cast<float>(LocalDB::plainGold()));
  LocalDB::startFreeCoinTime();
  XGlobal::checkMissionProgress();
}

void DialogShowcase::update() {
  const sl::Input* input = sl::Input::current();
  if (!input) return;
  for (int k = 1; k <= 7; ++k)
    if (input->keyDown(std::to_string(k))) open(k);
}

void DialogShowcase::open(int which) {
  std::vector<PopupDialog*> dialogs;
  for (sl::SceneObject* root : world().roots()) root->getComponentsInChildren<PopupDialog>(dialogs, true);
  for (PopupDialog* d : dialogs)
    if (d->isShow) d->hide();
  using M = MsgFacade::MsgType;
  switch (which) {
    case 1:
      MsgFacade::sendMsg(M::ShowMissionDlg);
      break;
    case 2:
      MsgFacade::sendMsg(M::ShowMissionDlg);
      for (PopupDialog* d : dialogs)
        if (auto* m = dynamic_cast<MissionDlg*>(d)) {
          // Sets both toggles, then calls the tab handlers directly, switching the task tab off
          // before the achievement tab goes on.
          if (m->taskBtn) m->taskBtn->setIsOn(false, false);
          if (m->achieveBtn) m->achieveBtn->setIsOn(true, false);
          m->onTaskTab(false);
          m->onAchieveTab(true);
        }
      break;
    case 3:
      MsgFacade::sendMsg(M::ShowLoginRewardDlg);
      break;
    case 4:
      MsgFacade::sendMsg(M::ShowShopDlg, ShopDlg::ShopTabState::Diamond);
      break;
    case 5:
      MsgFacade::sendMsg(M::ShowShopDlg, ShopDlg::ShopTabState::Vip);
      break;
    case 6:
      MsgFacade::sendMsg(M::ShowFreeCoinDlg);
      break;
    case 7:
      MsgFacade::sendMsg(M::ShowInnerShop);
      break;
    default:
      break;
  }
}
