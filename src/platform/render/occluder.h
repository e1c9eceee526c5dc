// Solid boxes that hide what lies behind them: cameras drawing to the screen
// skip meshes (and mesh chunks) that are entirely behind these boxes. The boxes
// must lie inside opaque geometry that is drawn with them (a building's walls,
// shrunk a little), or what they hide would show a hole.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sl {

// A box in its object's space.
struct OccluderBox {
  Vec3 center{0};
  Vec3 size{1, 1, 1};  // metres along the box's own axes
  Quat rotation{1, 0, 0, 0};
};

class Occluder : public Component {
 public:
  ~Occluder() override;  // leaves the render lists even if never disabled
  // Designer data: one box, `center` and `size`.
  void readFields(FieldReader& r) override;

  std::vector<OccluderBox> boxes;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sl
