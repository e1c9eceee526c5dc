// The garage's calls into screens other parts of the game build: the upgrade
// panel's contents (entering and leaving the Upgrade sub-state) and the tip
// presenter's rating prompt. Each has a silent default, so the garage runs and
// is tested before they exist; a default called in a running garage logs one
// line, once, so a missing wiring shows.
#pragma once

class GarageScene;

// Implemented by the component on the garage's upgrade panel object
// ("UIGarage/OperateUpgrade"): the four stats' levels, prices and preview bars.
class GarageUpgradePanel {
 public:
  virtual ~GarageUpgradePanel() = default;
  // The Upgrade sub-state was entered for the shown car: fill the panel and
  // reset its four level-up effects.
  virtual void onUpgradeEnter(GarageScene& garage, int carIdx) = 0;
  virtual void onUpgradeExit(GarageScene& /*garage*/) {}
};

// The tip presenter as the garage uses it.
class GarageTips {
 public:
  virtual ~GarageTips() = default;
  // The "rate the game" prompt (the RatePush tip).
  virtual void showRatePush();
  // Closes the rating prompt when it is showing; true when it did.
  virtual bool onBack() { return false; }
  // The default: logs the missing presenter once and shows nothing.
  static GarageTips& silent();
};
