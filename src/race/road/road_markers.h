// Small components of the road network: the path-node marker, the editor's
// position handle and the brake-region trigger volume.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class Collider;
}

// Carried by every path-node object; it has no behaviour of its own.
class XRoadPathNode : public sl::Component {
 protected:
  void awake() override { setEnabled(false); }
};

// Authoring aid: a marker the scene editor draws at the object. Nothing at run time.
class XNodeHandle : public sl::Component {
 public:
  // Cube: a red cube of size 1. Icon: the icon file iconName (nothing when empty).
  enum class DisplayMode { Cube = 0, Icon = 1 };
  void readFields(sl::FieldReader& r) override;
  DisplayMode displayMode = DisplayMode::Cube;
  std::string iconName;

 protected:
  void awake() override { setEnabled(false); }
};

// A trigger volume on the road with a speed limit. Nothing reads the limit yet;
// the volume shows as a half-transparent green box where it has a renderer.
class XRoadBrakeRegion : public sl::Component {
 public:
  static constexpr const char* kTag = "Brake";
  void readFields(sl::FieldReader& r) override;
  float maxSpeedKPH = 80;
  sl::Ref<sl::Collider> co;

 protected:
  void awake() override;
};

// Registers the road network's components (and the spline) with the registry.
void registerRoadComponents();
