// XBonusWatch: rides on the player's car and earns the brush-past and
// perfect-drift bonuses (bonus_rules.h): it watches the other cars of the
// race go by, the car's drive states and its contacts, and tells the HUD
// (tip and counter) through the race's context.
#pragma once

#include <array>

#include "core/helpers/multicast_event.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "race/bonus/bonus_rules.h"

class XCarController;

class XBonusWatch : public sl::Component {
 public:
  // The cars to watch: the race's racers and traffic (from the race director
  // when empty). Called again when the field changes.
  void watch(XCarController* const* cars, int count);
  int watchedCount() const { return count_; }

  void onCollisionEnter(const sl::Collision& c) override;
  void onCollisionStay(const sl::Collision& c) override;

 protected:
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void watchRace();
  void touched(const sl::Collision& c);
  void brushPastStep(const XCarController& me, float now);
  bool live() const;
  int slotOf(const XCarController* car) const;
  static float halfWidth(const XCarController& car);

  sl::Ref<XCarController> me_;
  std::array<sl::Ref<XCarController>, BrushPastRule::kMaxCars> cars_{};
  std::array<float, BrushPastRule::kMaxCars> halfWidths_{};
  std::array<bool, BrushPastRule::kMaxCars> wasActive_{};
  int count_ = 0;
  float myHalfWidth_ = 0.9f;
  BrushPastRule brushPast_;
  PerfectDriftRule perfectDrift_;
  MulticastEvent<int>::Id stateListener_ = 0;
};

void registerBonusComponents();
