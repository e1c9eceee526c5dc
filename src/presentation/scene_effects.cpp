/*
 * Each component here does its work in the engine's callbacks and none depends on another. Values
 * come in through readFields(), are prepared in awake() or start(), and are then applied every
 * frame, except for the lightmaps, which are handed to the world once. The two that hold a
 * rotation write it in lateUpdate(), so that it overrides what the parent did in update().
 */
#include "presentation/scene_effects.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

namespace {
sl::Vec3 axisVector(AutoRotate::Axis a) {
  return a == AutoRotate::Axis::X   ? sl::Vec3(1, 0, 0)
         : a == AutoRotate::Axis::Z ? sl::Vec3(0, 0, 1)
                                    : sl::Vec3(0, 1, 0);
}
}  // namespace

// ---- AutoRotate -------------------------------------------------------------

void AutoRotate::readFields(sl::FieldReader& r) {
  int a = static_cast<int>(axis);
  r.field("axis", a);
  if (a < 0 || a > 2) r.fail("axis", "expected 0 (X), 1 (Y) or 2 (Z)");
  axis = static_cast<Axis>(a);
  r.field("angularSpeed", angularSpeed, {-36000, 36000});
}

void AutoRotate::awake() { trans = &transform(); }

// Scaling by the frame time keeps the speed independent of the frame rate: 100 degrees per second
// over a 0.02 s frame turns 2 degrees.
void AutoRotate::update() { trans->rotate(axisVector(axis), angularSpeed * sl::Time::deltaTime()); }

// ---- FixedAxisY, SkyDome ------------------------------------------------------

void FixedAxisY::start() { identityRotate = transform().rotation(); }
// Only the rotation is put back; the position still follows the parent.
void FixedAxisY::lateUpdate() { transform().setRotation(identityRotate); }

void SkyDome::lateUpdate() { transform().setRotation(sl::Quat(1, 0, 0, 0)); }

// ---- RenderTextureShadow ------------------------------------------------------

void RenderTextureShadow::readFields(sl::FieldReader& reader) {
  reader.field("texture", targetName_);
  if (targetName_.empty()) reader.fail("texture", "expected the name of a render target");
}

void RenderTextureShadow::start() {
  if (!targetName_.empty()) t = sl::Texture::renderTarget(targetName_);
  if (auto* mr = object().getComponent<sl::MeshRenderer>()) r = mr->ref<sl::MeshRenderer>();
}

// Every frame, so that a material swapped by other code shows the picture again.
void RenderTextureShadow::update() {
  sl::MeshRenderer* mr = r.get();
  // Without a renderer on the object or a named target there is nothing to show, and the component
  // idles.
  if (!mr || !t) return;
  // A renderer may have no material yet, and the next line needs one to write to.
  if (!mr->material) mr->material = std::make_shared<sl::Material>();
  if (mr->material->texture != t) mr->material->texture = t;
}

// ---- SerializedLightmapSetting --------------------------------------------------

void SerializedLightmapSetting::readFields(sl::FieldReader& r) {
  auto textures = [&r](const char* name, std::vector<std::shared_ptr<sl::Texture>>& out) {
    std::vector<std::string> paths;
    r.field(name, paths);
    out.clear();
    for (const std::string& p : paths) out.push_back(sl::Texture::loadShared(p));
  };
  textures("lightmapFar", lightmapFar);
  textures("lightmapNear", lightmapNear);
  // The current mode is turned into its text first, so that the reader and the check below work on
  // the same two spellings.
  std::string m = mode == sl::LightmapsMode::NonDirectional ? "NonDirectional" : "CombinedDirectional";
  r.field("mode", m);
  if (m != "NonDirectional" && m != "CombinedDirectional")
    r.fail("mode", "expected \"NonDirectional\" or \"CombinedDirectional\"");
  mode = m == "NonDirectional" ? sl::LightmapsMode::NonDirectional : sl::LightmapsMode::CombinedDirectional;
}

std::vector<sl::LightmapData> SerializedLightmapSetting::records(
    const std::vector<std::shared_ptr<sl::Texture>>& far,
    const std::vector<std::shared_ptr<sl::Texture>>& near) {
  // Sized by the longer list: three far maps and one near map give three records, of which only
  // record 0 gets a directional map.
  std::vector<sl::LightmapData> out(std::max(far.size(), near.size()));
  for (size_t i = 0; i < out.size(); ++i) {
    if (i < far.size()) out[i].lightmapColor = far[i];
    if (i < near.size()) out[i].lightmapDir = near[i];
  }
  return out;
}

void SerializedLightmapSetting::awake() {
  sl::SceneLightmaps& maps = sl::SceneLightmaps::of(world());
  maps.mode = mode;
  maps.lightmaps = records(lightmapFar, lightmapNear);
  // Comes last, since the component is of no more use once the world has its mode and records.
  world().destroy(this);
}
