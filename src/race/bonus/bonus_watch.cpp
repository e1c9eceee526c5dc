/*
 * Feeds the bonus rules with what happens around the player's car and passes earned bonuses to the
 * HUD. Each watched car has a slot, and that one index is used for its reference, half width,
 * active flag and rule state. Every live frame the cars' positions are observed and finished
 * passes settled, while collisions arrive separately and can spoil both bonuses. Drifts are
 * followed through the controller's state event, to which start() subscribes and from which
 * onDestroy() unsubscribes.
 */
#include "race/bonus/bonus_watch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/global/xglobal.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "race/ai/ai_car.h"
#include "race/director/race_scene.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_context.h"

namespace {
constexpr float kDefaultHalfWidth = 0.9f;  // metres, a car without a box collider
constexpr float kMaxHeightGap = 2.5f;      // metres between two cars on one road
constexpr float kFarAway = 1e6f;

// Looks at the object and its direct parent only, so a collider nested deeper yields null.
XCarController* carOf(sl::SceneObject* o) {
  if (!o) return nullptr;
  if (auto* c = o->getComponent<XCarController>()) return c;
  return o->parent() ? o->parent()->getComponent<XCarController>() : nullptr;
}

bool isBarrier(const sl::Collision& c) { return c.object && c.object->compareTag(XReadOnly::ROAD_SIDE_FLAG); }
}  // namespace

float XBonusWatch::halfWidth(const XCarController& car) {
  const auto* box = car.object().getComponent<sl::BoxCollider>();
  if (!box) return kDefaultHalfWidth;
  // The absolute value keeps the width positive for a mirrored car. A box 2 m wide at scale 1
  // gives 1 m.
  return 0.5f * box->size.x * std::abs(car.object().transform().localScale().x);
}

void XBonusWatch::start() {
  auto* me = object().getComponent<XCarController>();
  if (!me) return;
  me_ = me->ref<XCarController>();
  myHalfWidth_ = halfWidth(*me);
  // The listener holds a reference, which it checks on each call, instead of a bare `this`.
  sl::Ref<XBonusWatch> self = ref<XBonusWatch>();
  stateListener_ = me->OnStateChanged.add([self](XCarController::CarState to) {
    XBonusWatch* w = self.get();
    XCarController* car = w ? w->me_.get() : nullptr;
    if (!car) return;
    // Listeners see the old state still.
    const auto from = static_cast<PerfectDriftRule::State>(car->drive.state);
    // The rule is told of changes even while the race is not live, so it stays in step with the
    // car; only the reward is held back below.
    if (!w->perfectDrift_.stateChanged(from, static_cast<PerfectDriftRule::State>(to),
                                       car->drift.curDriftDis))
      return;
    if (!w->live()) return;
    CarHudLink& hud = RaceContext::of(w->world()).hud();
    hud.perfectDrift += 1;
    hud.resetTip(TipType::PerfectDrift, true);
  });
  // A list already supplied through watch() is kept.
  if (count_ == 0) watchRace();
}

void XBonusWatch::onDestroy() {
  if (XCarController* me = me_.get()) me->OnStateChanged.remove(stateListener_);
}

// Null entries and the player's own car may end up in this list, because watch() filters them out.
void XBonusWatch::watchRace() {
  const RaceScene* rs = RaceScene::instance.get();
  if (!rs) return;
  std::vector<XCarController*> cars;
  for (const auto& c : rs->rankedCars) cars.push_back(c.get());
  for (const auto& ai : rs->obstacleAiCars)
    if (ai) cars.push_back(ai->getCarCtrl());
  watch(cars.data(), static_cast<int>(cars.size()));
}

void XBonusWatch::watch(XCarController* const* cars, int count) {
  count_ = 0;
  // Slots are handed out anew, so passes and contacts stored under the old numbers would be
  // credited to the wrong cars.
  brushPast_.clear();
  const XCarController* me = object().getComponent<XCarController>();
  // Cars beyond the rule's 48 slots are not watched.
  for (int i = 0; i < count && count_ < BrushPastRule::kMaxCars; ++i) {
    XCarController* c = cars[i];
    if (!c || c == me) continue;
    cars_[count_] = c->ref<XCarController>();
    halfWidths_[count_] = halfWidth(*c);
    wasActive_[count_] = false;
    ++count_;
  }
}

bool XBonusWatch::live() const {
  const RaceSwitches s = RaceContext::of(const_cast<XBonusWatch*>(this)->world()).hud().switches();
  return s.isReady && !s.levelComplete && !s.gamePause;
}

// The -1 for an unwatched car can go straight to the rule, which ignores slots out of range.
int XBonusWatch::slotOf(const XCarController* car) const {
  for (int i = 0; i < count_; ++i)
    if (cars_[i].get() == car) return i;
  return -1;
}

void XBonusWatch::update() {
  const XCarController* me = me_.get();
  if (!me || !live()) return;
  const float now = sl::Time::time();
  brushPastStep(*me, now);
  const int passes = brushPast_.settle(now);
  if (passes <= 0) return;
  CarHudLink& hud = RaceContext::of(world()).hud();
  // Passes settled in the same frame all count, but they share one tip.
  hud.brushPastCount += passes;
  hud.resetTip(TipType::BrushPast, true);
}

void XBonusWatch::brushPastStep(const XCarController& me, float now) {
  const sl::Transform& t = me.object().transform();
  const sl::Vec3 pos = t.position(), fwd = t.forward(), right = t.right(), up = t.up();
  const float kph = std::abs(me.drive.currentSpeedKPH);
  for (int i = 0; i < count_; ++i) {
    const XCarController* other = cars_[i].get();
    const bool active = other && other->object().activeInHierarchy() && !other->race.eliminated;
    if (!active) {
      // Forgets the last position once, as the car drops out. Otherwise a car that returned behind
      // the player could be taken for one just passed.
      if (wasActive_[i]) brushPast_.forget(i);
      wasActive_[i] = false;
      continue;
    }
    wasActive_[i] = true;
    const sl::Vec3 d = other->object().transform().position() - pos;
    // A car on the deck above or the road below is never alongside.
    const bool level = std::abs(glm::dot(d, up)) < kMaxHeightGap;
    // With centres 2.6 m apart sideways and both half widths 0.9 m, the gap is 0.8 m, inside the
    // 1.5 m limit. A car on another level gets a huge gap, so its position is still tracked but
    // its pass is refused.
    const float gap = level ? std::abs(glm::dot(d, right)) - myHalfWidth_ - halfWidths_[i] : kFarAway;
    brushPast_.observe(i, now, glm::dot(d, fwd), gap, kph);
  }
}

void XBonusWatch::touched(const sl::Collision& c) {
  const bool barrier = isBarrier(c);
  XCarController* other = barrier ? nullptr : carOf(c.object);
  if (!barrier && !other) return;  // track items and the ground spoil nothing
  // A barrier or a car spoils the drift, but only a car affects the brush past, and only in its
  // own slot.
  perfectDrift_.contact();
  if (other) brushPast_.contact(slotOf(other), sl::Time::time());
}

void XBonusWatch::onCollisionEnter(const sl::Collision& c) { touched(c); }
// Continued contact renews the contact time, so a touch that began long before the pass still
// spoils it.
void XBonusWatch::onCollisionStay(const sl::Collision& c) { touched(c); }

void registerBonusComponents() { sl::ComponentRegistry::instance().add<XBonusWatch>("XBonusWatch"); }
