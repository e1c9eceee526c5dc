// The tutorial on the race HUD: each forced step stops the game and shows its
// explanation panel with the pointing hands over the buttons of the chosen
// control set; dismissing it resumes the game and unlocks the controls the
// player has learnt so far. It is also the guide the car's inputs ask (is a
// step forced, which one, are brake and steering held) and whom they tell to
// dismiss it.
//
// Steps (GuideItem::curGuideType): SelectControl (the control-mode chooser) →
// Direction → Brake → Drift → Nitro1 → Nitro2 → GuideEnd on the tutorial
// track; the order is the track's, each step's locks are by step.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "race/hud/hud_hooks.h"
#include "vehicle/race_context.h"

class GameUI;
class XCarButtonInput;
namespace sl {
class SceneObject;
}

class HudGuideView : public sl::Component, public HudGuide, public CarGuideLink {
 public:
  static constexpr float kHandPulse = 0.08f;   // scale swing of the pointing hands
  static constexpr float kHandRate = 6;        // radians per second of the swing
  static constexpr float kLockedFade = 0.35f;  // a locked button drawn this faint
  static constexpr int kBendLookAhead = 2;     // path nodes ahead that tell the bend's side

  // The side of the road ahead of the player's car: +1 right, -1 left (also
  // without a road).
  int bendAhead() const;
  // The step on screen (Null: none); the game is stopped while one is.
  int32_t shownStep() const { return shown_; }
  GameUI* hud() const;

  // ---- HudGuide -----------------------------------------------------------
  void showGuide(GameUI& hud, int guideType) override;
  void hideGuide(GameUI& hud) override;
  void resetGuideBtn(GameUI& hud, bool show) override;

  // ---- CarGuideLink -------------------------------------------------------
  bool forceGuiding() const override;
  int32_t curGuideType() const override;
  bool touchMode() const override;
  void hideGuide() override;
  bool playerBrakePressed() const override;
  bool playerSteerPressed() const override;

  // One button of the current control set locked or free (touches on a
  // locked one are ignored while the tutorial runs).
  static void setButtonInteractable(sl::SceneObject& button, bool on);
  static bool buttonInteractable(const sl::SceneObject& button);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void pointAt(GameUI& hud, const sl::SceneObject* hand, const char* button);
  void unlockAfter(GameUI& hud, int32_t dismissed);
  void endTutorial(GameUI& hud);

  int32_t shown_ = CarGuideLink::Null;
};

void registerHudGuide();
