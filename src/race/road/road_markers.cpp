/*
 * Sets up the road's marker components and registers them, together with the road system and the
 * spline path, under fixed names. The brake region is the one with work to do: when created, it
 * turns its object into a tagged trigger volume with a see-through look.
 */
#include "race/road/road_markers.h"

#include "platform/anim/spline.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "race/road/road_system.h"

namespace {
constexpr const char* kRegionLayer = "Region";
constexpr sl::Color kRegionColor{0, 1, 0, 0.5f};  // half-transparent green
}  // namespace

void XNodeHandle::readFields(sl::FieldReader& r) {
  r.field("displayMode", displayMode);
  r.field("iconName", iconName);
}

void XRoadBrakeRegion::readFields(sl::FieldReader& r) {
  r.field("maxSpeedKPH", maxSpeedKPH);
  r.field("co", co);
}

void XRoadBrakeRegion::awake() {
  // A collider assigned in the fields wins; otherwise the one on this object is used, and without
  // either the region is only tagged and coloured.
  if (!co) {
    if (auto* c = object().getComponent<sl::Collider>()) co = c->ref<sl::Collider>();
  }
  if (co) co->setTrigger(true);
  int layer = sl::Layers::nameToLayer(kRegionLayer);
  // nameToLayer gives a negative number for an unknown name, and the object then stays on its
  // present layer.
  if (layer >= 0) object().setLayer(layer);
  object().setTag(kTag);
  if (auto* mr = object().getComponent<sl::MeshRenderer>()) {
    mr->castShadow = false;
    mr->material = sl::Material::make(kRegionColor, sl::BlendMode::Transparent);
  }
}

void registerRoadComponents() {
  auto& reg = sl::ComponentRegistry::instance();
  reg.add<sl::SplinePath>("SplinePath");
  reg.add<XRoadSystem>("XRoadSystem");
  reg.add<XRoadPathNode>("XRoadPathNode");
  reg.add<XNodeHandle>("XNodeHandle");
  reg.add<XRoadBrakeRegion>("XRoadBrakeRegion");
}
