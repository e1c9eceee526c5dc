/*
 * Runs a dialog with one free-video button for gold and one for diamonds. Opening it, or hearing
 * that a reward arrived, reads the waiting times from FreeAds; between those moments update counts
 * its own copies down. FreeAdButton turns a waiting time and the used-up flag into a button's look
 * and returns whether it is counting, which decides whether update goes on ticking it.
 */
#include "dialogs/free_coin_dlg.h"

#include <cmath>

#include "career/free_ads.h"
#include "core/global/xglobal.h"
#include "core/helpers/tools.h"
#include "platform/core/time.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

namespace {
constexpr float kAvailableBelow = 0.01f;  // s
}

bool FreeAdButton::apply(sl::SceneObject* button, float remaining, bool exhausted) {
  if (!button) return false;
  // Being used up wins over time left: 30 seconds with exhausted set gives a gray button without a
  // countdown, and the false result keeps update away from it.
  const bool counting = !exhausted && remaining > 0;
  const bool available = !exhausted && !counting;
  if (auto* b = button->getComponent<sl::Button>()) b->setInteractable(available);
  if (sl::SceneObject* t = button->find("Text")) t->setActive(!counting);
  if (sl::SceneObject* t = button->find("Time")) t->setActive(counting);
  if (auto* img = button->getComponent<sl::Image>())
    img->setSprite(available ? "ui/icons/btn_green" : "ui/icons/btn_gray");
  if (counting) showTime(button, remaining);
  return counting;
}

void FreeAdButton::showTime(sl::SceneObject* button, float remaining) {
  sl::SceneObject* t = button ? button->find("Time") : nullptr;
  if (auto* text = t ? t->getComponent<sl::Text>() : nullptr)
    text->setText(Tools::convertToHourTime(static_cast<int64_t>(std::ceil(remaining * 1000))));
}

void FreeCoinDlg::build() {
  diamondContent = child("Window/DiamondContent");
  freeCoinBtn = child("Window/GoldContent/WatchGold");
  freeDiamondBtn = child("Window/DiamondContent/WatchDia");
  goldCountDownTxt = freeCoinBtn ? freeCoinBtn->find("Time") : nullptr;
  diamondCountDownTxt = freeDiamondBtn ? freeDiamondBtn->find("Time") : nullptr;
  setText("Window/GoldContent/Amount", "+" + groupedNumber(unsalted(XReadOnly::FREE_GOLD_NUM)));
  setText("Window/DiamondContent/Amount", "+" + groupedNumber(unsalted(XReadOnly::FREE_DIAMOND_NUM)));
}

void FreeCoinDlg::show(Callback showCompleteEvent) {
  BasePopupUI::show(std::move(showCompleteEvent));
  // The waiting times kept from an earlier opening are out of date, so they are read again on each
  // show.
  onDiamondTab(true);
}

void FreeCoinDlg::onDiamondTab(bool state) {
  if (diamondContent) diamondContent->setActive(state);
  // One flag covers both buttons: when it is set, neither gold nor diamonds can be watched.
  const bool exhausted = FreeAds::exhausted();
  goldRemainTime = FreeAds::remainingSeconds(FreeAds::Kind::Gold);
  diamondRemainTime = FreeAds::remainingSeconds(FreeAds::Kind::Diamond);
  goldCounting = FreeAdButton::apply(freeCoinBtn, goldRemainTime, exhausted);
  diamondCounting = FreeAdButton::apply(freeDiamondBtn, diamondRemainTime, exhausted);
}

void FreeCoinDlg::update() {
  const float dt = sl::Time::deltaTime();
  // The text changes once a second, not every frame.
  auto tick = [dt](sl::SceneObject* btn, float& remain, bool& counting) {
    // A button counts only if apply found it not used up, which is why the call at the end of the
    // countdown can pass false for exhausted.
    if (!counting) return;
    // Comparing the rounded-up seconds finds the change: going from 9.01 to 8.99 turns 10 into 9
    // and redraws, while 9.50 to 9.48 stays at 10.
    const float before = std::ceil(remain);
    remain -= dt;
    if (remain < kAvailableBelow)
      counting = FreeAdButton::apply(btn, 0, false);
    else if (std::ceil(remain) != before)
      FreeAdButton::showTime(btn, remain);
  };
  tick(freeCoinBtn, goldRemainTime, goldCounting);
  tick(freeDiamondBtn, diamondRemainTime, diamondCounting);
}

void FreeCoinDlg::commonClick(sl::Button& btn) {
  const std::string& name = btn.object().name();
  if (name == "WatchGold") {
    // Blocks a second click while the request runs. The button's state is worked out again on
    // GetFreeMoneySuccess or at the next opening.
    btn.setInteractable(false);
    XGlobal::getFreeGold();
  } else if (name == "WatchDia") {
    btn.setInteractable(false);
    XGlobal::getFreeDiamond();
  } else if (name == "BtnClose") {
    MsgFacade::sendMsg(MsgFacade::MsgType::HideFreeCoinDlg);
  }
}

void FreeCoinDlg::onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body&, const MsgFacade::Action&) {
  using M = MsgFacade::MsgType;
  if (msgId == M::ShowFreeCoinDlg && !isShow) show();
  if (msgId == M::HideFreeCoinDlg && isShow) hide();
  if (msgId == M::GetFreeMoneySuccess && isShow) getFreeMoneySuccess();
}
