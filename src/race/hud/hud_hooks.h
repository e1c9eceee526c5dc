// The seams of the race HUD for the parts built on top of it: the bonus tips
// and the game-over show (HudTips) and the tutorial's hands and prompts
// (HudGuide). Each owner registers its implementation with the HUD while it
// lives; until then the silent defaults keep the race running with nothing
// drawn for them.
#pragma once

#include "vehicle/race_link.h"

class GameUI;

class HudTips {
 public:
  virtual ~HudTips() = default;
  // A bonus tip kind on or off (the drift and air-time tips stay while they count).
  virtual void resetTip(GameUI& /*hud*/, TipType /*type*/, bool /*show*/) {}
  virtual void updateDriftDis(GameUI& /*hud*/, float /*dis*/) {}
  virtual void updateFlyTime(GameUI& /*hud*/, float /*seconds*/) {}
  // Clears the tip stack when a race starts.
  virtual void clearTips(GameUI& /*hud*/) {}
  // Game over has begun: the HUD root is already hidden.
  virtual void onGameOver(GameUI& /*hud*/) {}
};

class HudGuide {
 public:
  virtual ~HudGuide() = default;
  virtual void showGuide(GameUI& /*hud*/, int /*guideType*/) {}
  virtual void hideGuide(GameUI& /*hud*/) {}
  virtual void resetGuideBtn(GameUI& /*hud*/, bool /*show*/) {}
};
