// The race HUD's bonus tips: the stack of short notices (air time, drift
// distance, city break, safe drive, brush past, perfect nitro) that pops up
// when the player earns a bonus, with their hide timers and texts.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "race/hud/hud_hooks.h"

namespace sl {
class SceneObject;
}

class HudBonusTips : public HudTips {
 public:
  static constexpr float kTipHideDelay = 1;  // s a bonus notice stays, and the air/drift tips linger
  static constexpr float kTipSpacing = 50;   // layout units between stacked tips

  HudBonusTips();

  void resetTip(GameUI& hud, TipType type, bool show) override;
  void updateDriftDis(GameUI& hud, float dis) override;
  void updateFlyTime(GameUI& hud, float seconds) override;
  void clearTips(GameUI& hud) override;

  // Adds a tip to the stack or takes it out, and lays the stack again: the
  // tip at position i sits at firstTipY - 50 i, in the order they appeared.
  void updateTips(GameUI& hud, sl::SceneObject& tip, bool show);
  // The tips on screen, first shown first.
  const std::vector<sl::Ref<sl::SceneObject>>& tipsList() const { return tipsList_; }

  // "1.2s", "2s": seconds rounded to a tenth, half to even, shortest form
  // (written into `out`, whose storage is reused).
  static void flyTimeText(float seconds, std::string& out);

 private:
  void layTips(const GameUI& hud);
  void hideLater(GameUI& hud, sl::SceneObject& tip);

  std::vector<sl::Ref<sl::SceneObject>> tipsList_;
  std::string text_;  // scratch for the per-step texts
};
