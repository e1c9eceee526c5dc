/*
 * Answers the tutorial steps without a player by injecting touches and tilt into the input system.
 * update() waits for a step, lets it stand for a reading time, has answer() press what the step
 * asks for, holds that for a while and then lets go with releaseAll(). If the same step is still
 * up some time after the release, it is answered again. Everything pressed is recorded in
 * fingers_, fingerAt_ and tilted_, so that the release matches it.
 */
#include "race/hud/hud_guide_autoplay.h"

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "profile/local_db.h"
#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "race/hud/hud_guide.h"

namespace {
using G = CarGuideLink;
}  // namespace

void GuideAutoplay::update() {
  auto* guide = object().getComponent<HudGuideView>();
  GameUI* hud = object().getComponent<GameUI>();
  if (!guide || !hud) return;
  // The game is stopped while a step shows, so the waits count unscaled time.
  since_ += sl::Time::unscaledDeltaTime();
  const int32_t shown = guide->shownStep();
  switch (state_) {
    case State::Idle:
      if (shown != G::Null) {
        state_ = State::Reading;
        step_ = shown;
        since_ = 0;
      }
      break;
    case State::Reading:
      if (shown == G::Null) {
        state_ = State::Idle;
      } else if (since_ >= kReadTime) {
        answer(*hud, shown, guide->bendAhead());
        state_ = State::Holding;
        since_ = 0;
      }
      break;
    case State::Holding:
      // Uses the remembered step, because the press may already have dismissed the one on screen.
      if (since_ >= (step_ == G::Drift ? kDriftHoldTime : kHoldTime)) {
        releaseAll();
        state_ = State::Released;
        since_ = 0;
      }
      break;
    case State::Released:
      // Still up a moment later: the answer missed; look again.
      if (shown == G::Null || shown != step_) {
        state_ = State::Idle;
      } else if (since_ >= kReadTime) {
        state_ = State::Reading;
        // Sets the reading time as already spent, so the next frame answers again without a second
        // wait.
        since_ = kReadTime;
      }
      break;
  }
}

void GuideAutoplay::answer(GameUI& hud, int32_t step, int bend) {
  const bool tilt = hud.tiltMode();
  sl::SceneObject* set = (tilt ? hud.ctrlTilt : hud.ctrlTouch).get();
  sl::Input* in = sl::Input::current();
  switch (step) {
    case G::SelectControl:
      // The mode the profile already holds (touch on a fresh one).
      press(hud.baseUI ? hud.baseUI->find("Control-Option") : nullptr,
            LocalDB::controlMode == LocalDB::ControlMode::Tilt ? "Tilt" : "Touch");
      break;
    case G::Direction:
      if (tilt) {
        if (in) in->injectTilt(kTilt);
        // Tells releaseAll() to set the tilt back to 0; otherwise the car would keep steering
        // after the step.
        tilted_ = true;
      } else {
        press(set, "BtnR");
      }
      break;
    case G::Nitro1:
    case G::Nitro2:
      press(set, "BtnNitroL");
      break;
    case G::Brake:
      press(set, "BtnBrakeR");
      break;
    case G::Drift:
      // Brake first, then steer into the bend: the step goes with the second.
      press(set, "BtnBrakeR");
      if (tilt) {
        // bend is 1 or -1, so it only chooses the direction of the tilt.
        if (in) in->injectTilt(kTilt * static_cast<float>(bend));
        tilted_ = true;
      } else {
        press(set, bend > 0 ? "BtnR" : "BtnL");
      }
      break;
    default:
      break;
  }
}

void GuideAutoplay::press(sl::SceneObject* set, const char* button) {
  sl::SceneObject* b = set ? set->find(button) : nullptr;
  sl::Input* in = sl::Input::current();
  sl::UISystem* ui = sl::UISystem::current();
  auto* rt = b ? b->getComponent<sl::RectTransform>() : nullptr;
  if (!rt || !in || !ui || fingers_ >= kFingers) return;
  const sl::Vec2 at = ui->screenPointOf(*rt);
  in->injectTouch(fingers_, at, sl::TouchPhase::Began);
  // fingers_ is both the next touch id and the index of its position. Two presses in one answer
  // therefore become touches 0 and 1, held together.
  fingerAt_[fingers_++] = at;
}

void GuideAutoplay::releaseAll() {
  sl::Input* in = sl::Input::current();
  if (!in) return;
  // Each touch ends with the id and at the point it began with, so it is the same finger that
  // lifts.
  for (int f = 0; f < fingers_; ++f) in->injectTouch(f, fingerAt_[f], sl::TouchPhase::Ended);
  fingers_ = 0;
  if (tilted_) in->injectTilt(0);
  tilted_ = false;
}
