// The pool of light a car's headlights throw on the road at night: an
// additive mesh laid on the road ahead of the car, bright near the lamps and
// fading with distance and toward its edges. A few rays down each frame bend
// it over crests and dips so it stays on the road. It lives under the left
// night light, so it shows exactly while the night lights do.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sl {
class MeshRenderer;
}
class XCarController;

class XHeadlightPool : public sl::Component {
 public:
  static constexpr int kRows = 10, kColumns = 9;
  static constexpr int kProbes = 4;  // rays down along the pool

  float reach = 34;        // metres ahead of the lamps
  float nearWidth = 2.6f;  // metres across at the lamps
  float spreadAngle = 24;  // degrees either side of the car's axis
  float intensity = 0.8f;  // peak brightness added to the road
  sl::Color color{1, 0.92f, 0.76f, 1};
  float lift = 0.04f;  // metres above the road

  void readFields(sl::FieldReader& r) override;
  // Lays the pool on the road under the car now (every frame calls it).
  void lay();

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  float rowDistance(int row) const;
  float halfWidth(float distance) const;
  float brightness(int row, int column) const;

  XCarController* car_ = nullptr;
  sl::MeshRenderer* renderer_ = nullptr;
  float lampZ_ = 0;  // the lamps' distance ahead of the car's origin
  unsigned groundMask_ = 0;
};
