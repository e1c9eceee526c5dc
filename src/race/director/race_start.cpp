// The start: the count-down with its three fly-bys and flashes, and "GO",
// which releases every car.
#include <algorithm>

#include "core/helpers/delay_invoke.h"
#include "platform/anim/tween.h"
#include "platform/core/scene_object.h"
#include "race/ai/ai_car.h"
#include "race/director/race_hud.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_link.h"

namespace {
// Time from the start request to the "RaceStart" sound; the count-down itself begins at once.
constexpr float kStartSoundDelay = 0.5f;  // s after the tap
constexpr float kSyncDelay = 1;           // s after "GO": every car takes the player's grid nodes
constexpr float kShowHudDelay = 0.9f;     // s after "GO": the HUD root appears
constexpr float kHideGoDelay = 1;         // s after that: "GO" goes
constexpr int kSelectControlGuide = 2;    // the tutorial's control-choice step

// Runs `action` `seconds` from now on the race director (so it ends with the
// scene), or on the game-wide host without one.
void after(float seconds, std::function<void()> action) {
  // A callback that calls after() again looks the director up anew, so each link of a chain picks
  // its own host.
  if (RaceScene* rs = RaceScene::instance.get())
    rs->startRoutine(DelayInvoke::start(std::move(action), seconds));
  else
    DelayInvoke::delayDo(std::move(action), seconds);
}

RaceHud& hud() { return RaceHud::current(); }
}  // namespace

// ---- the HUD's default count-down and flash ----------------------------------------

void RaceHud::showWhiteBgMask(float delayShow, float showTime, Action showComplete, float delayHide,
                              float hideTime, Action hideComplete) {
  // This default draws nothing and only keeps the beat: with 1, 0.3, 0.4 and 0.3, showComplete
  // runs after 1.3 s and hideComplete 0.7 s later, at 2.0 s.
  after(delayShow + showTime, [=] {
    if (showComplete) showComplete();
    after(delayHide + hideTime, [=] {
      if (hideComplete) hideComplete();
    });
  });
}

// Three flashes are chained through their hideComplete, so the closures are built last step first.
// With the default timing fly-by 1 starts at 1.3 s, "2" shows at 1.6 s, fly-by 2 starts at 2.9 s,
// "1" shows at 3.2 s, the camera goes to the player at 4.5 s and "GO" comes at 5.2 s.
void RaceHud::startCountDown(Action countDownComplete) {
  sl::Ref<RaceScene> self = RaceScene::instance;
  auto director = [self]() { return self.get(); };
  if (RaceScene* rs = director()) rs->showStartCam(0);
  // In GameUI the empty name addresses the count-down's root, which must be on before a digit can
  // be seen.
  hud().setCountDown("", true);
  hud().setCountDown("3", true);
  auto third = [director, countDownComplete] {
    hud().setCountDown("1", true);
    hud().showWhiteBgMask(
        1, 0.3f,
        [director] {
          // Set 0.7 s before "GO" with these delays; readyGo still waits for countDownComplete.
          GameUI::isReady = true;
          hud().setCountDown("1", false);
          if (RaceScene* rs = director()) RaceCamera::current().follow(rs->playerCar.get());
        },
        0.4f, 0.3f,
        [countDownComplete] {
          hud().setCountDown("GO", true);
          if (countDownComplete) countDownComplete();
        });
  };
  auto second = [director, third] {
    hud().setCountDown("2", true);
    hud().showWhiteBgMask(
        1, 0.3f,
        [director] {
          if (RaceScene* rs = director()) rs->showStartCam(2);
          hud().setCountDown("2", false);
        },
        0, 0.3f, third);
  };
  hud().showWhiteBgMask(
      1, 0.3f,
      [director] {
        if (RaceScene* rs = director()) rs->showStartCam(1);
        hud().setCountDown("3", false);
      },
      0, 0.3f, second);
}

// ---- the director's side ------------------------------------------------------------

void RaceScene::StartRacing() {
  // A second call, or one before the cars are built, must not start another count-down.
  if (!built_ || started_) return;
  started_ = true;
  after(kStartSoundDelay, [] { RaceAudio::current().playSound("RaceStart"); });
  sl::Ref<RaceScene> self = ref<RaceScene>();
  hud().startCountDown([self] {
    if (RaceScene* rs = self.get()) rs->startAction();
  });
}

void RaceScene::startAction() {
  // One entry for the player, then the AI racers: five racers need six.
  stuckWatch_.reset(aiCtrlList.size() + 1);
  watching_ = true;
  RaceAudio::current().playMusic(bgMusicName);
  if (XCarController* p = playerCar.get()) {
    p->readyGo();
    if (RaceRunOptions::autoplay && p->aiCar) p->aiCar->drivePlayer();
  }
  for (size_t i = 0; i < aiCtrlList.size(); ++i) {
    XCarController* car = aiCtrlList[i].get();
    if (!car) continue;
    car->readyGo();
    // Both lists share their index, so aiCarList needs an entry, if only an empty one, for each
    // controller.
    if (XAICar* driver = aiCarList[i].get()) driver->setEnabled(true);
  }
  sl::Ref<RaceScene> self = ref<RaceScene>();
  after(kSyncDelay, [self] {
    if (RaceScene* rs = self.get()) rs->synchAllCarsDetectList();
  });
  after(kShowHudDelay, [] {
    hud().showRaceUI();
    // This follows showRaceUI because GameUI hides the Control-Option panel there.
    if (GuideItem::forceGuiding) {
      GuideItem::curGuideType = kSelectControlGuide;
      hud().showGuide(kSelectControlGuide);
    }
    after(kHideGoDelay, [] {
      hud().setCountDown("GO", false);
      hud().setCountDown("", false);
    });
  });
}

void RaceScene::showStartCam(int camIndex) {
  if (camIndex < 0 || camIndex >= static_cast<int>(startCamPath.pathSet.size())) return;
  sl::Transform* cam = RaceCamera::current().flyTransform();
  const std::vector<sl::Vec3>& path = startCamPath.pathSet[camIndex].path;
  if (!cam || path.empty()) return;
  // A fly-by lasts 2 s but the next one may start after 1.3 s; without this two tweens would move
  // the camera at once.
  sl::tween::killAll(*cam);
  // A missing type counts as 0 and a value out of range is clamped, so 5 acts as 2.
  const int type = camIndex < static_cast<int>(startCamPath.lookAtType.size())
                       ? std::clamp(startCamPath.lookAtType[camIndex], 0, 2)
                       : 0;
  sl::Transform* look = nullptr;
  if (type == 2 && camIndex < static_cast<int>(startCamPath.lookAtTarget.size()) &&
      startCamPath.lookAtTarget[camIndex])
    look = &startCamPath.lookAtTarget[camIndex]->transform();
  // Each fly-by starts on its first point (the flash hides the cut).
  cam->setPosition(path.front());
  if (look) cam->lookAt(look->position());
  // The camera already stands on the first point, so four points leave three to fly; a lone point
  // is kept so the list is not empty.
  const std::vector<sl::Vec3> rest(path.begin() + (path.size() > 1 ? 1 : 0), path.end());
  sl::tween::path(*cam, rest, kStartCamTime, static_cast<sl::PathLook>(type), look);
}
