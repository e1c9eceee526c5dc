// The one place where the race fills the seams of the layers below it (the
// cars' race context, the AI drivers' view of the race) and where the silent
// defaults of the HUD, audio and camera seams live.
#include "race/director/race_services.h"

#include "platform/anim/tween.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "race/ai/ai_car.h"
#include "race/director/race_hud.h"
#include "race/director/race_scene.h"
#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/car_keyboard_input.h"
#include "vehicle/sandbox.h"

// ---- the race as the cars and drivers see it ------------------------------------

RaceSwitches RaceCarHud::switches() const {
  return {GameUI::gamePause, GameUI::isReady, GameUI::levelComplete};
}

bool RaceGuideLink::forceGuiding() const { return GuideItem::forceGuiding; }
int32_t RaceGuideLink::curGuideType() const { return GuideItem::curGuideType; }

RaceRulesLink::RaceRulesLink(RaceScene& race) : race_(race), context_(RaceContext::of(race.world())) {
  AIRaceView::setCurrent(this);
  context_.setRace(true);
  context_.setProgress(this);
  context_.setAiDriver(this);
  context_.setRoad(race.roadSystem.get());
  // A HUD that registered first (the race HUD) keeps its place.
  if (!context_.hasHud()) context_.setHud(&hud_);
  if (!context_.hasGuide()) context_.setGuide(&guide_);
}

RaceRulesLink::~RaceRulesLink() {
  AIRaceView::setCurrent(nullptr);
  context_.setProgress(nullptr);
  context_.setAiDriver(nullptr);
  context_.setRoad(nullptr);
  if (&context_.hud() == &hud_) context_.setHud(nullptr);
  if (&context_.guide() == &guide_) context_.setGuide(nullptr);
}

bool RaceRulesLink::raceClockRunning(const XCarController& car) const { return race_.clockRuns(car); }
void RaceRulesLink::lapCompleted(XCarController& car) { race_.onLapCompleted(car); }
void RaceRulesLink::rankShown(XCarController&, int rank) { RaceHud::current().updateRankIdx(rank, true); }
void RaceRulesLink::carEliminated(XCarController& car) { race_.onCarEliminated(car); }
void RaceRulesLink::resetPos(XAICar& driver) {
  if (driver.isActiveAndEnabled()) driver.resetPos();
}
void RaceRulesLink::resetObstacleCar(XAICar& driver, bool show) { driver.resetObstacleCar(show); }

XCarController* RaceRulesLink::leader() const {
  return race_.rankedCars.empty() ? nullptr : race_.rankedCars[0].get();
}
XCarController* RaceRulesLink::player() const { return race_.playerCar.get(); }

// ---- the HUD, audio and camera seams ----------------------------------------------

namespace {
RaceHud* registeredHud = nullptr;
RaceAudio* registeredAudio = nullptr;
RaceCamera* registeredCamera = nullptr;

// Until the chase camera exists: the scene's follow camera, flown by the
// start and then pointed at the player.
class FollowCameraStandIn : public RaceCamera {
 public:
  sl::Transform* flyTransform() override {
    XFollowCamera* cam = find();
    return cam ? &cam->transform() : nullptr;
  }
  void follow(XCarController* car) override {
    XFollowCamera* cam = find();
    if (!cam) return;
    sl::tween::killAll(cam->transform());
    cam->target = car ? car->ref<XCarController>() : sl::Ref<XCarController>();
    if (car) cam->snap();
  }
  void switchMode(int mode) override {
    XFollowCamera* cam = find();
    if (!cam) return;
    cam->distance = mode == 1 ? 4.6f : 6.5f;
    cam->height = mode == 1 ? 1.8f : 2.4f;
  }

 private:
  static XFollowCamera* find() {
    sl::World* w = sl::World::current();
    return w ? w->findComponent<XFollowCamera>() : nullptr;
  }
};
}  // namespace

RaceHud::~RaceHud() {
  if (registeredHud == this) registeredHud = nullptr;
}
RaceHud& RaceHud::current() {
  static RaceHud silent;
  return registeredHud ? *registeredHud : silent;
}
void RaceHud::setCurrent(RaceHud* hud) { registeredHud = hud; }

// Without the race HUD: the desktop keys on four buttons of their own.
void RaceHud::bindPlayerCar(XCarController& car) {
  bindDesktopControls(car, *car.world().createObject("Controls"));
}

RaceAudio::~RaceAudio() {
  if (registeredAudio == this) registeredAudio = nullptr;
}
RaceAudio& RaceAudio::current() {
  static RaceAudio silent;
  return registeredAudio ? *registeredAudio : silent;
}
void RaceAudio::setCurrent(RaceAudio* audio) { registeredAudio = audio; }

RaceCamera::~RaceCamera() {
  if (registeredCamera == this) registeredCamera = nullptr;
}
RaceCamera& RaceCamera::current() {
  static FollowCameraStandIn standIn;
  return registeredCamera ? *registeredCamera : standIn;
}
void RaceCamera::setCurrent(RaceCamera* camera) { registeredCamera = camera; }
