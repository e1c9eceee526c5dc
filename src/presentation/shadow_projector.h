// ShadowProjector: lays an object's blob shadow on the ground along the
// projector's +z (a car's projector sits above it looking down). Every frame
// the shadow (the BlobShadow on a child) moves to where that ray meets the
// ground, turned to the slope there, and widens and fades as the object rises
// off it; with no ground in reach it is hidden. It takes its size from its
// parent's box collider and stands in for the mesh shadows of the parent.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sl {
class BlobShadow;
}

class ShadowProjector : public sl::Component {
 public:
  // Metres above the resting height at which the shadow has faded out.
  float reach = 6;
  // What a shadow falls on (never the cars themselves).
  std::vector<std::string> groundLayers = {"Default", "Road", "Scenery"};
  // Shadow size over the parent's collider (width, length); 0 keeps the
  // template's size.
  sl::Vec2 fitMargin{1.5f, 1.3f};

  void readFields(sl::FieldReader& r) override;

  // The shadow's state after the last frame, for tests and tools.
  const sl::BlobShadow* shadow() const { return shadow_.get(); }

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  void fitToParent();
  void show(bool on);

  sl::Ref<sl::BlobShadow> shadow_;
  unsigned mask_ = 0;
  float rest_ = 0;  // distance to the ground with the parent standing on it
  sl::Vec2 size_{0};
  float opacity_ = 0;
};
