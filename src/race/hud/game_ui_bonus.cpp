/*
 * Shows the race's bonus tips as a stack in which a tip's place follows the order of appearance. A
 * request resolves the tip type to an object bound on the HUD, cancels that object's running
 * tweens, then shows it, hides it or schedules a delayed hide. Both immediate and delayed changes
 * end in the same list update, which lays the stack out again. The number texts are written
 * separately and change neither visibility nor order.
 */
#include "race/hud/game_ui_bonus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/anim/tween.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "race/hud/game_ui.h"

namespace {
constexpr size_t kTipKinds = 7;

sl::SceneObject* tipOf(const GameUI& hud, TipType type) {
  switch (type) {
    case TipType::FlyTime:
      return hud.flyTimeTip.get();
    case TipType::DriftDis:
      return hud.driftTip.get();
    case TipType::CityBreak:
      return hud.cityBreakTip.get();
    case TipType::SafeDrive:
      return hud.safeDriveTip.get();
    case TipType::BrushPast:
      return hud.brushPastTip.get();
    case TipType::PerfectNitro:
      return hud.perfectNitroTip.get();
    case TipType::PerfectDrift:
      return hud.perfectDriftTip.get();
  }
  return nullptr;
}

// The air-time and drift tips stay while the bonus counts; the others are notices.
bool staysWhileCounting(TipType type) { return type == TipType::FlyTime || type == TipType::DriftDis; }
}  // namespace

HudBonusTips::HudBonusTips() {
  // A tip is listed at most once, so one slot per kind is enough to avoid regrowth.
  tipsList_.reserve(kTipKinds);
  text_.reserve(16);
}

void HudBonusTips::resetTip(GameUI& hud, TipType type, bool show) {
  sl::SceneObject* tip = tipOf(hud, type);
  if (!tip) return;
  // A new call for a tip replaces its pending hide.
  sl::tween::killAll(*tip);
  // Counting tips stay up until show is false, and then linger for kTipHideDelay. Notices start
  // that delay as soon as they are shown, and a false hides them at once.
  if (staysWhileCounting(type)) {
    if (show)
      updateTips(hud, *tip, true);
    else
      hideLater(hud, *tip);
    return;
  }
  updateTips(hud, *tip, show);
  if (show) hideLater(hud, *tip);
}

void HudBonusTips::hideLater(GameUI& hud, sl::SceneObject& tip) {
  sl::Ref<GameUI> self = hud.ref<GameUI>();
  sl::Ref<sl::SceneObject> weak = tip.ref();
  // The raw pointer is used only after the HUD reference resolves, because the HUD holds this
  // object as a member.
  HudBonusTips* tips = this;
  sl::tween::delay(tip, kTipHideDelay).onComplete([tips, self, weak] {
    GameUI* h = self.get();
    sl::SceneObject* t = weak.get();
    if (h && t) tips->updateTips(*h, *t, false);
  });
}

void HudBonusTips::updateTips(GameUI& hud, sl::SceneObject& tip, bool show) {
  tip.setActive(show);
  auto it = std::find_if(tipsList_.begin(), tipsList_.end(),
                         [&tip](const sl::Ref<sl::SceneObject>& o) { return o.get() == &tip; });
  if (!show && it != tipsList_.end()) tipsList_.erase(it);
  // A tip already listed keeps its slot when shown again.
  if (show && it == tipsList_.end()) tipsList_.push_back(tip.ref());
  layTips(hud);
}

void HudBonusTips::layTips(const GameUI& hud) {
  // Tips whose objects went away leave no gap.
  std::erase_if(tipsList_, [](const sl::Ref<sl::SceneObject>& o) { return !o; });
  // The third tip, i = 2, sits at firstTipY - 2 * kTipSpacing.
  for (size_t i = 0; i < tipsList_.size(); ++i)
    if (auto* rt = tipsList_[i]->getComponent<sl::RectTransform>())
      rt->anchoredPosition.y = hud.firstTipY - kTipSpacing * static_cast<float>(i);
}

void HudBonusTips::clearTips(GameUI& hud) {
  for (TipType t : {TipType::FlyTime, TipType::DriftDis, TipType::CityBreak, TipType::SafeDrive,
                    TipType::BrushPast, TipType::PerfectNitro, TipType::PerfectDrift})
    if (sl::SceneObject* tip = tipOf(hud, t)) {
      sl::tween::killAll(*tip);
      tip->setActive(false);
    }
  tipsList_.clear();
}

void HudBonusTips::flyTimeText(float seconds, std::string& out) {
  // nearbyint rounds half to even in the default rounding mode.
  const auto tenths = static_cast<int64_t>(std::nearbyint(std::max(0.f, seconds) * 10));
  out = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
  }
  out += 's';
}

void HudBonusTips::updateFlyTime(GameUI& hud, float seconds) {
  if (!hud.flyTimeNum) return;
  flyTimeText(seconds, text_);
  hud.flyTimeNum->setText(text_);
}

void HudBonusTips::updateDriftDis(GameUI& hud, float dis) {
  if (!hud.driftTipNum) return;
  // The cast drops the fraction, so 12.9 reads "12"; negative distances read "0".
  text_ = std::to_string(static_cast<int64_t>(std::max(0.f, dis)));
  hud.driftTipNum->setText(text_);
}
