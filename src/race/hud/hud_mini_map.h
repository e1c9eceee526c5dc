// The mini-map: the track from above in a corner of the HUD, the road as a
// trail of dots and a marker per racing car (the player's larger, in the
// accent colour). It is built from the race's road network once the race
// director has made the cars, and the director switches it off at game over
// (it is the director's mapCamera).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sl {
class RectTransform;
}
class XCarController;

class HudMiniMap : public sl::Component {
 public:
  static constexpr int kMaxRoadDots = 140;
  static constexpr float kMargin = 14;  // canvas units inside the panel's edge

 protected:
  void update() override;

 private:
  bool build();
  sl::Vec2 toMap(const sl::Vec3& world) const;

  bool built_ = false;
  sl::Vec2 min_{0}, scale_{1}, offset_{0};
  std::vector<sl::Ref<XCarController>> cars_;
  std::vector<sl::Ref<sl::RectTransform>> markers_;
};

void registerHudMiniMap();
