/*
 * Shows a week of login gifts and collects today's. Building the dialog copies the reward table
 * and writes each day's fixed labels, icons and amounts; opening it or collecting then refreshes
 * only what depends on the profile. The buttons close it by sending HideLoginRewardDlg, which
 * onMessage turns into hide.
 */
#include "dialogs/login_reward_dlg.h"

#include "core/config/game_configs.h"
#include "platform/ui/graphics.h"
#include "profile/local_db.h"

namespace {

// Car shares the final return with values outside the enum, so there is an icon for whatever comes
// in.
const char* iconOf(LoginRewardType t) {
  switch (t) {
    case LoginRewardType::Gold:
      return "ui/rewards/gold_pile";
    case LoginRewardType::Diamond:
      return "ui/rewards/diamond_pile";
    case LoginRewardType::Car:
      break;
  }
  return "ui/rewards/trial_car";
}

// For a car, num is an index into the configured cars, not an amount. Without configs, or with an
// index outside the list, the text falls back to "CAR".
std::string amountOf(LoginRewardType t, int num) {
  if (t != LoginRewardType::Car) return groupedNumber(num);
  const auto* cfg = XGameConfigs::instance;
  if (cfg && num >= 0 && num < static_cast<int>(cfg->cars.size())) return cfg->cars[num].name;
  return "CAR";
}

}  // namespace

void LoginRewardDlg::build() {
  rewardSet = LoginReward::sets();
  for (int d = 0; d < LoginReward::kDays; ++d) {
    rewardItems[d] = child("Window/Day/Day " + std::to_string(d + 1));
    const LoginRewardSet& s = rewardSet[d];
    setText("Window/Day/Day " + std::to_string(d + 1) + "/Label", "DAY " + std::to_string(d + 1));
    auto fill = [&](const char* which, LoginRewardType t, int num) {
      const std::string base = "Window/Day/Day " + std::to_string(d + 1) + "/" + which;
      setSprite(base + "/Icon", iconOf(t));
      setText(base + "/Num", amountOf(t, num));
    };
    fill("Reward1", s.reward1Type, s.reward1Num);
    fill("Reward2", s.reward2Type, s.reward2Num);
  }
}

void LoginRewardDlg::show(Callback showCompleteEvent) {
  BasePopupUI::show(std::move(showCompleteEvent));
  swapButtons();
  updateRewardState();
}

void LoginRewardDlg::swapButtons() {
  setShown("Window/Btn-Reward", LocalDB::hasLoginReward);
  setShown("Window/Btn-Continue", !LocalDB::hasLoginReward);
}

void LoginRewardDlg::updateRewardState() {
  for (int d = 0; d < LoginReward::kDays; ++d) fillDay(d);
}

void LoginRewardDlg::fillDay(int d) {
  sl::SceneObject* day = rewardItems[d];
  if (!day) return;
  // The profile counts days from 1 and d from 0: loginDay 3 gives today = 2, so panels 0 and 1 are
  // past, 2 is lit and 3 to 6 are still ahead.
  const int today = LocalDB::loginDay - 1;
  const bool past = d < today;
  const LoginRewardSet& s = rewardSet[d];
  const bool carDay = s.reward1Type == LoginRewardType::Car;
  auto at = [day](const char* name) { return day->find(name); };
  if (sl::SceneObject* o = at("Get")) o->setActive(past);
  if (sl::SceneObject* o = at("Selected")) o->setActive(d == today && !past);
  bool firstShown = true;
  // A car day shows either the car or its second reward. A past day goes by its stored flag, so
  // unlocking the car later does not change that panel; today and later days offer the car only
  // while it is locked.
  if (carDay) firstShown = past ? LocalDB::loginRewardCar(d) : !LocalDB::isCarUnlocked(s.reward1Num);
  if (sl::SceneObject* o = at("Reward1")) o->setActive(firstShown);
  if (sl::SceneObject* o = at("Reward2")) o->setActive(!firstShown);
  if (auto* bg = day->getComponent<sl::Image>())
    bg->setSprite(past         ? "ui/rewards/calendar_done"
                  : d == today ? "ui/rewards/calendar_today"
                               : "ui/rewards/calendar_day");
}

void LoginRewardDlg::commonClick(sl::Button& btn) {
  const std::string& name = btn.object().name();
  if (name == "Btn-Reward") {
    // Must come before the two refreshes, which read the profile as the collection leaves it.
    LoginReward::collectToday(rewardSet);
    swapButtons();
    updateRewardState();
    // Closed like the other buttons, so the garage's popup state follows.
    MsgFacade::sendMsg(MsgFacade::MsgType::HideLoginRewardDlg);
  } else if (name == "Btn-Close" || name == "Btn-Continue") {
    MsgFacade::sendMsg(MsgFacade::MsgType::HideLoginRewardDlg);
  }
}

void LoginRewardDlg::onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body&, const MsgFacade::Action&) {
  using M = MsgFacade::MsgType;
  if (msgId == M::ShowLoginRewardDlg && !isShow) show();
  if (msgId == M::HideLoginRewardDlg && isShow) hide();
}
