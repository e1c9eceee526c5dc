// The small scene components: a steady spin, an orientation kept under a
// turning parent, a sky dome that never turns, a surface showing a render
// target, and the baked lightmap records a scene installs.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/lightmaps.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "presentation/scene_effects.h"
#include "support/frame_step.h"

namespace {

// Runs the components through whole world frames and checks what a frame leaves behind: a heading,
// a material's texture, or the scene's lightmap list. A test builds its objects, fills the
// component fields, steps the world with w.frame and then reads the result. The fields must be set
// before the first frame, since the components act on them during it. This helper turns an
// orientation into a heading in degrees by rotating the forward axis, so the result lies between
// -180 and 180.
float yawOf(const sl::Transform& t) {
  const sl::Vec3 f = t.rotation() * sl::Vec3(0, 0, 1);
  return std::atan2(f.x, f.z) * 57.29578f;
}

TEST(SceneEffects, AutoRotateSpinsAtItsSpeedAndTheOthersHoldTheirOrientation) {
  sl::World w;
  sl::SceneObject* spinner = w.createObject("Spinner");
  auto* spin = spinner->addComponent<AutoRotate>();
  spin->angularSpeed = 90;
  sl::SceneObject* held = w.createObject("Held", &spinner->transform());
  // Set while the parent still has no rotation. Carried along by the parent, this object would end
  // at 30 + 45 = 75 degrees, so reading 30 shows that the component cancels the turn.
  held->transform().setEulerAngles({0, 30, 0});
  held->addComponent<FixedAxisY>();
  sl::SceneObject* sky = w.createObject("Sky", &spinner->transform());
  sky->addComponent<SkyDome>();
  for (int i = 0; i < 30; ++i) w.frame(kFrame);  // half a second
  EXPECT_NEAR(yawOf(spinner->transform()), 45, 0.5f);
  EXPECT_NEAR(yawOf(held->transform()), 30, 0.01f);
  EXPECT_NEAR(yawOf(sky->transform()), 0, 0.01f);
}

TEST(SceneEffects, RenderTextureShadowShowsItsTargetEveryFrame) {
  sl::World w;
  sl::SceneObject* o = w.createObject("Screen");
  auto* mr = o->addComponent<sl::MeshRenderer>();
  auto* shadow = o->addComponent<RenderTextureShadow>();
  shadow->t = sl::Texture::renderTarget("SceneEffectsTest", 64, 64);
  w.frame(kFrame);
  ASSERT_TRUE(mr->material);
  EXPECT_EQ(mr->material->texture, shadow->t);
  // The second frame must put the target on the new material too. A component that assigned the
  // texture once at start would pass the first check and fail here.
  mr->material = sl::Material::make({1, 1, 1, 1});  // swapped by other code
  w.frame(kFrame);
  EXPECT_EQ(mr->material->texture, shadow->t);
}

TEST(SceneEffects, LightmapRecordsPairFarAndNearMaps) {
  auto tex = [] { return sl::Texture::create(1, 1, std::vector<uint8_t>(4, 255)); };
  // Unequal lengths on purpose: three far maps set the number of records, and index 2 has no near
  // map to pair with. Separate tex() calls give separate objects, so the pointer checks below also
  // prove the order.
  std::vector<std::shared_ptr<sl::Texture>> far = {tex(), tex(), tex()}, near = {tex(), tex()};
  sl::World w;
  sl::SceneObject* o = w.createObject("Lightmaps");
  // Kept inactive while the fields are filled, so the component cannot start with empty lists.
  o->setActive(false);
  auto* setting = o->addComponent<SerializedLightmapSetting>();
  setting->lightmapFar = far;
  setting->lightmapNear = near;
  setting->mode = sl::LightmapsMode::CombinedDirectional;
  o->setActive(true);  // created in a running scene: installs and removes itself
  w.frame(kFrame);
  const sl::SceneLightmaps& maps = sl::SceneLightmaps::of(w);
  ASSERT_EQ(maps.lightmaps.size(), 3u);
  EXPECT_EQ(maps.mode, sl::LightmapsMode::CombinedDirectional);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(maps.lightmaps[i].lightmapColor, far[i]);
  EXPECT_EQ(maps.lightmaps[1].lightmapDir, near[1]);
  EXPECT_EQ(maps.lightmaps[2].lightmapDir, nullptr);
  // The component is gone after one frame, yet the records checked above remain, because they
  // belong to the world.
  EXPECT_EQ(o->getComponent<SerializedLightmapSetting>(), nullptr);
  EXPECT_TRUE(SerializedLightmapSetting::records({}, {}).empty());
}

}  // namespace
