// The one place where the race fills the seams of the layers below it (the
// cars' race context, the AI drivers' view of the race) and where the silent
// defaults of the HUD and camera seams live; the race's sounds and music go
// to the audio player.
#include "race/director/race_services.h"

#include "platform/anim/tween.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "presentation/audio_player.h"
#include "race/ai/ai_car.h"
#include "race/director/race_hud.h"
#include "race/director/race_scene.h"
#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "vehicle/car_camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/car_keyboard_input.h"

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

// The scene's chase camera: the start flies its rig, then it follows the player.
class ChaseCameraLink : public RaceCamera {
 public:
  sl::Transform* flyTransform() override {
    XCarCamera* cam = XCarCamera::instance.get();
    return cam ? cam->trans : nullptr;
  }
  void follow(XCarController* car) override {
    XCarCamera* cam = XCarCamera::instance.get();
    if (!cam || !cam->trans) return;
    sl::tween::killAll(*cam->trans);  // it catches up from where the fly-by left it
    cam->setCar(car);
  }
  void showCompleteFx() override {
    if (XCarCamera* cam = XCarCamera::instance.get()) cam->showCompleteFx();
  }
  void changeMode() override {
    if (XCarCamera* cam = XCarCamera::instance.get()) cam->changeCamMode();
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
namespace {
// The game's audio player (silent while it does not exist, as in tests).
class PlayerRaceAudio : public RaceAudio {
 public:
  void playSound(std::string_view name) override {
    if (AudioPlayer* p = AudioPlayer::instance.get()) p->playSound(std::string(name));
  }
  void stopSound(std::string_view name) override {
    if (AudioPlayer* p = AudioPlayer::instance.get()) p->stopSound(std::string(name));
  }
  void playMusic(std::string_view name) override {
    if (AudioPlayer* p = AudioPlayer::instance.get()) p->playMusic(std::string(name));
  }
  void applySettings(bool musicOn, bool soundOn, float musicVolume, float soundVolume) override {
    AudioPlayer* p = AudioPlayer::instance.get();
    if (!p) return;
    p->updateMusicState(musicOn);
    p->updateSoundState(soundOn);
    p->setMusicVolume(musicVolume);
    p->setSoundVolume(soundVolume);
  }
};
}  // namespace

RaceAudio& RaceAudio::current() {
  static PlayerRaceAudio player;
  return registeredAudio ? *registeredAudio : player;
}
void RaceAudio::setCurrent(RaceAudio* audio) { registeredAudio = audio; }

RaceCamera::~RaceCamera() {
  if (registeredCamera == this) registeredCamera = nullptr;
}
RaceCamera& RaceCamera::current() {
  static ChaseCameraLink chase;
  return registeredCamera ? *registeredCamera : chase;
}
void RaceCamera::setCurrent(RaceCamera* camera) { registeredCamera = camera; }
