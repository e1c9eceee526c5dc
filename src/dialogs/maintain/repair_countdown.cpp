/*
 * Runs one car's repair countdown. startCounting fixes the start from car_, then update polls the
 * remaining seconds from Maintenance and redraws until the time is out. Timeout, diamond payment
 * and the free repair message all lead into repairComplete, which settles the car in Maintenance.
 * Subclasses supply showCompleted and noMoney, and must set car_ before startCounting is called.
 */
#include "dialogs/maintain/repair_countdown.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "career/maintenance.h"
#include "core/config/game_configs.h"
#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "core/helpers/tools.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"

namespace {
constexpr float kDoneBelow = 0.01f;  // seconds
constexpr float kBarMax = 100;

// Falls back to "Car" when no configuration is loaded or the index is out of range, so the
// completion tip can still be built.
std::string carName(int carIdx) {
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!cfg || carIdx < 0 || carIdx >= int(cfg->cars.size())) return "Car";
  return cfg->cars[carIdx].name;
}
}  // namespace

void RepairCountdown::created() {
  if (auto* b = get<sl::Button>("Panel/BtnFinish")) finishBtn = b->ref<sl::Button>();
  if (auto* b = get<sl::Button>("Panel/BtnFreeRepair")) freeRepairBtn = b->ref<sl::Button>();
  if (auto* p = get<UIProgressBar>("Panel/Progress")) {
    maintainProgress = p->ref<UIProgressBar>();
    p->MaxValue(kBarMax);
  }
  if (auto* t = get<sl::Text>("Panel/Time")) maintainTime = t->ref<sl::Text>();
  // The price is written once, at creation; showing the dialog again does not refresh it here.
  setText("Panel/BtnFinish/Price/Num", std::to_string(Maintenance::rules().finishDiamondPrice));
}

bool RepairCountdown::freeRepairOffered() {
  // Equivalent to count < maximum: with a maximum of 3, a count of 2 still qualifies and 3 does
  // not.
  return LocalDB::freeRepairCount <= XReadOnly::MAX_FREE_REPAIR_COUNT - 1 && XGlobal::canFreeRepair;
}

void RepairCountdown::startCounting() {
  repairing = true;
  repairTime = float(Maintenance::secondsLeft(car_));
  setShown(lightPath_, true);
  showCountdown();
}

void RepairCountdown::showCountdown() {
  // Rounds up, so 149.2 seconds left is passed on as 150000 ms and a started second still counts
  // as a whole one.
  if (sl::Text* t = maintainTime.get())
    t->setText(Tools::convertToHourTime(int64_t(std::ceil(std::max(0.f, repairTime))) * 1000));
  const int total = Maintenance::rules().repairSeconds;
  // With 600 seconds in total and 150 left, done is 0.75 and the bar gets 75. A total of zero
  // gives a full bar instead of a division by zero.
  const float done = total > 0 ? 1.f - repairTime / float(total) : 1.f;
  if (UIProgressBar* p = maintainProgress.get())
    p->setValueNoTween(kBarMax * std::clamp(done, 0.f, 1.f), false);
}

// The clock of the profile, not frame time: a repair started before the game
// was closed is as far along as the wall clock says.
void RepairCountdown::update() {
  if (!repairing) return;
  repairTime = float(Maintenance::secondsLeft(car_));
  showCountdown();
  if (repairTime >= kDoneBelow) return;
  if (Maintenance::isRepairing(car_)) {
    repairComplete(car_);
    return;
  }
  // Nothing was running (finished elsewhere meanwhile): no repair to count.
  repairing = false;
  showCompleted();
}

void RepairCountdown::repairComplete(int carIdx) {
  const int c = Maintenance::resolveCar(carIdx);
  // Taken before showCompleted, which may hide the dialog and so change shownNow.
  const bool seen = shownNow() && c == car_;
  // Must be read before Maintenance::complete resets the wear and repair start; otherwise a car
  // that needed work could not be told from one that did not.
  const bool wasWorn = Maintenance::isRepairing(c) || Maintenance::wear(c) > 0;
  if (seen) {
    repairing = false;
    repairTime = 0;
    showCompleted();
  }
  Maintenance::complete(c, seen);
  if (seen && wasWorn) {
    std::string tip = XReadOnly::CAR_MAINTAIN_COMPLETE_TIP;
    tip.replace(tip.find("{tmp}"), 5, carName(c));
    LocalDB::hooks().showTip(tip);
  }
}

void RepairCountdown::onDiamondRepair() {
  // Only NoMoney stops here; every other outcome goes on to complete the repair and refresh the
  // displayed amounts.
  if (Maintenance::diamondRepair(car_) == Maintenance::Outcome::NoMoney) {
    noMoney(true);
    return;
  }
  repairComplete(car_);
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
}

void RepairCountdown::onVedioRepair() { Maintenance::startVideoRepair(car_); }

void RepairCountdown::onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                            const MsgFacade::Action& action) {
  if (msgId == MsgFacade::MsgType::GetFreeRepairSuccess) {
    // The pointer form of any_cast gives null for another body type, so a message without an int
    // car index completes nothing.
    if (const int* c = std::any_cast<int>(&body)) repairComplete(*c);
    return;
  }
  ProfilePopup::onMsg(msgId, body, action);
}
