// The two-stage nitro: the button, the stage changes with their effects, the
// boost each physics step, pickups and the AI's own nitro timer.
#include <algorithm>

#include "core/config/read_only.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"

using Nos = XCarController::NosState;
using State = XCarController::CarState;

namespace {
constexpr float kNitroAccGrowth = 10;     // nitroAcc rises this much per second of boost
constexpr float kNitroSpeedBleed = 2;     // m/s per second lost after a boost
constexpr float kHighlightTime = 0.2f;    // s the nitro button flashes on a stage start
constexpr float kPickupFlashTime = 0.3f;  // s a pickup flash shows
constexpr float kEmptyTank = 0.001f;      // presses below this are ignored
// Paths are relative to the HUD's base object. Switching on and switching off both walk this list,
// so an added button is handled by both.
const char* const kHighlightPaths[] = {"Control-Touch/BtnNitroL/UseNitroL",
                                       "Control-Touch/BtnNitroR/UseNitroL",
                                       "Control-Tilt/BtnNitroL/UseNitroL"};
}  // namespace

// Each press moves one stage on, from None to Step1 to Step2. A press during Step2 changes
// nothing, and the boost then lasts until the tank runs out or other code ends it.
void XCarController::inputNitroPressed(XCarInput* /*input*/) {
  if (drift.totalNitro < kEmptyTank) return;
  switch (drift.nitroState) {
    case Nos::Step1:
      setNitroState(Nos::Step2, false);  // the perfect nitro
      break;
    case Nos::None:
      setNitroState(Nos::Step1, false);
      if (drive.state == State::Drift || drive.state == State::DriftOver)
        SetState(State::Run);  // nitro straightens the car
      break;
    case Nos::Step2:
      break;
  }
}

// Moves the press listener to the current inputNitro, and must be called after that field changes.
// The old listener is removed from the remembered input, since inputNitro may already point to
// another one. With no input set, the car ends up with no listener.
void XCarController::resetInputNitro() {
  if (nitroListener_ && nitroListenedInput_) nitroListenedInput_->OnPressDown.remove(nitroListener_);
  nitroListener_ = 0;
  nitroListenedInput_.reset();
  if (!inputNitro) return;
  // The callback holds a Ref and asks it for the car at each press, so a press that comes after
  // the car is gone does nothing.
  sl::Ref<XCarController> self = ref<XCarController>();
  nitroListener_ = inputNitro->OnPressDown.add([self](XCarInput* sender) {
    if (XCarController* car = self.get()) car->inputNitroPressed(sender);
  });
  nitroListenedInput_ = inputNitro;
}

// The change event is raised before the new state is stored, and not at all when the state stays
// the same. The effects below still run again in that case.
void XCarController::setNitroState(NosState st, bool force) {
  if (st != drift.nitroState) OnNosStateChanged.raise(st);
  // Kept aside so that the None case can tell a boost that is ending from a car that had none.
  const bool wasRunning = drift.nitroAccelerating;
  drift.nitroState = st;
  CarHudLink& hud = context().hud();
  switch (st) {
    case Nos::Step2:
      OpenNitrolShow(true);
      drift.nitroAccelerating = true;
      // The other stage is switched off before this one goes on, so the last call decides for
      // anything both stages touch. The ramp in nitroAcc is not reset, so the second stage carries
      // on from the first one's value.
      setAccNitro1Active(false);
      setAccNitro2Active(true);
      stopSound(fx.jet1Sound);
      if (isPlayer()) {
        playOnce(fx.jet2Sound);
        hud.perfectNitroCount += 1;
        hud.resetTip(TipType::PerfectNitro, true);
      }
      break;
    case Nos::Step1:
      drift.nitroAccelerating = true;
      setAccNitro2Active(false);
      setAccNitro1Active(true);
      OpenNitrolShow(true);
      if (isPlayer()) playOnce(fx.jet1Sound);
      break;
    case Nos::None:
      drift.nitroAcc = 0;
      // Drops whatever the boost had added to the acceleration limit. The extra speed is left
      // alone here and bleeds off in checkNitroAcc.
      drive.curMaxAcceleration = drive.maxAcceleration;
      // With force, the effects are shut down even if no boost was running.
      if (wasRunning || force) {
        drawRunFire(true);  // exhaust flame burst as the boost ends
        setAccNitro1Active(false);
        setAccNitro2Active(false);
        OpenNitrolShow(false);
      } else {
        drawRunFire(false);
      }
      drift.nitroAccelerating = false;
      stopSound(fx.jet1Sound);
      stopSound(fx.jet2Sound);
      break;
  }
}

// Meant for one call per physics step. Without a boost it only lets the extra speed sink to 0: 6
// m/s left over takes 3 s.
void XCarController::checkNitroAcc() {
  const float dt = sl::Time::fixedDeltaTime();
  if (!drift.nitroAccelerating) {
    drift.currentNitroSpeed = std::max(0.f, drift.currentNitroSpeed - kNitroSpeedBleed * dt);
    return;
  }
  const float prev = drift.nitroAcc;
  drift.nitroAcc += kNitroAccGrowth * dt;
  if (drift.nitroState == Nos::Step2) {
    drift.totalNitro -= drift.nitro2Consume * dt;
    drift.nitroAcc = std::min(drift.nitroAcc, drift.nitro2Acceleration);
  } else {
    drift.totalNitro -= drift.nitro1Consume * dt;
    drift.nitroAcc = std::min(drift.nitroAcc, drift.nitro1Acceleration);
  }
  // A tank at exactly 0 does not end the boost; it ends once consumption takes it below. Ending it
  // also sets nitroAcc to 0, so the lines below add neither speed nor acceleration in that step.
  if (drift.totalNitro < 0) {
    drift.totalNitro = 0;
    setNitroState(Nos::None, false);
    if (isPlayer()) playOnce(fx.nitroStopSound);
  }
  // Grows by nitroAcc once per step (not scaled by the step length).
  drift.currentNitroSpeed = std::min(drift.currentNitroSpeed + drift.nitroAcc, drift.originNitroAddMaxSpeed);
  // Only the rise since the last step is added, so the limit grows by the ramp's total and not by
  // a running sum of it. With a step of 0.02 s the ramp rises by 0.2, and five steps add 1.0 if
  // the stage's cap allows it.
  if (drift.nitroAcc > prev) drive.curMaxAcceleration += drift.nitroAcc - prev;
  if (isPlayer()) context().hud().updateNitroBar(drift.totalNitro, false);
}

void XCarController::addNitro(float num, ItemType nitroType) {
  drift.totalNitro = std::min(drift.totalNitro + num, XReadOnly::MAX_NITRO);
  if (isPlayer()) context().hud().updateNitroBar(drift.totalNitro, true);
  if (isAI && !drift.nitroAccelerating && !contact.floating && isActiveAndEnabled()) {
    // A new pickup during the wait drops the old timer and draws a fresh delay, so at most one is
    // pending.
    if (aiNitroTimer_) stopRoutine(aiNitroTimer_);
    const int tenths = world().random().range(5, 30);  // 0.5 .. 2.9 s
    aiNitroTimer_ = startRoutine(aiNitroRoutine(tenths * 0.1f));
  }
  // Other item types leave this empty and show no flash.
  sl::Ref<sl::SceneObject> flash;
  if (nitroType == ItemType::NitroYellow) flash = fx.yellowNitroEf;
  if (nitroType == ItemType::NitroBlue) flash = fx.blueNitroEf;
  if (flash && isActiveAndEnabled()) startRoutine(pickupFlashRoutine(flash));
}

sl::Routine XCarController::aiNitroRoutine(float delay) {
  co_await sl::WaitSeconds{delay};
  // The handle is cleared once the wait is over, so addNitro does not try to stop a finished
  // routine. The state is tested again because a boost may have begun meanwhile.
  aiNitroTimer_ = 0;
  if (!drift.nitroAccelerating) setNitroState(Nos::Step1, false);
}

// The reference is taken by value so that the routine keeps its own copy across the wait. The
// caller has checked it before the start; it is checked again afterwards because the object may
// have gone.
sl::Routine XCarController::pickupFlashRoutine(sl::Ref<sl::SceneObject> flash) {
  flash->setActive(true);
  co_await sl::WaitSeconds{kPickupFlashTime};
  if (flash) flash->setActive(false);
}

void XCarController::OpenNitrolShow(bool show) {
  if (!isPlayer()) return;
  sl::SceneObject* base = context().hud().hudBase();
  if (!base) return;
  for (const char* path : kHighlightPaths)
    if (sl::SceneObject* o = base->find(path)) o->setActive(show);
  if (show && isActiveAndEnabled()) {
    // Restarting the timer gives each stage its full flash. If Step2 follows Step1 by 0.1 s, the
    // highlight goes off 0.3 s after the first press.
    if (highlightTimer_) stopRoutine(highlightTimer_);
    highlightTimer_ = startRoutine(highlightRoutine());
  }
}

sl::Routine XCarController::highlightRoutine() {
  co_await sl::WaitSeconds{kHighlightTime};
  highlightTimer_ = 0;
  closenitrol();
}

// Looks the HUD up again instead of keeping a pointer, as it may have changed while the timer ran.
void XCarController::closenitrol() {
  sl::SceneObject* base = context().hud().hudBase();
  if (!base) return;
  for (const char* path : kHighlightPaths)
    if (sl::SceneObject* o = base->find(path)) o->setActive(false);
}

namespace {
// Every object of the list as `show`, from the last to the first; a list's
// second entry is switched off in every case.
void setStageEffects(std::vector<sl::Ref<sl::SceneObject>>& list, bool show) {
  // The test lowers i before the body runs, so the unsigned index goes from size - 1 down to 0 and
  // an empty list is skipped.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i]) list[i]->setActive(show);
  if (list.size() >= 2 && list[1]) list[1]->setActive(false);
}
}  // namespace

// The effects on the car show for every racer, while the HUD background follows the player's car
// alone.
void XCarController::setAccNitro1Active(bool show) {
  setStageEffects(fxAccNitro1, show);
  if (isPlayer()) context().hud().showNitro1Bg(show);
}

void XCarController::setAccNitro2Active(bool show) {
  setStageEffects(fxAccNitro2, show);
  if (isPlayer()) context().hud().showNitro2Bg(show);
}
