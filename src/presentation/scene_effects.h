// Small components designers put on scenery and effect objects: a steady
// spin (AutoRotate), an object that keeps its orientation while its parent
// turns (FixedAxisY), a sky dome that never turns with the camera it follows
// (SkyDome), a surface showing a camera's live picture (RenderTextureShadow)
// and a scene's baked lightmaps (SerializedLightmapSetting).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/lightmaps.h"

namespace sl {
class MeshRenderer;
class Texture;
class Transform;
}  // namespace sl

class AutoRotate : public sl::Component {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  Axis axis = Axis::Y;
  float angularSpeed = 100;  // degrees per second
  sl::Transform* trans = nullptr;

  void readFields(sl::FieldReader& r) override;

 protected:
  void awake() override;
  void update() override;
};

class FixedAxisY : public sl::Component {
 public:
  sl::Quat identityRotate{1, 0, 0, 0};  // the world rotation at start

 protected:
  void start() override;
  void lateUpdate() override;
};

class SkyDome : public sl::Component {
 protected:
  void lateUpdate() override;
};

// Fields: "texture" (the name of a render target a camera draws into).
class RenderTextureShadow : public sl::Component {
 public:
  std::shared_ptr<sl::Texture> t;
  sl::Ref<sl::MeshRenderer> r;

  void readFields(sl::FieldReader& r) override;

 protected:
  void start() override;
  void update() override;

 private:
  std::string targetName_;
};

// Fields: "lightmapFar", "lightmapNear" (arrays of texture paths under
// assets/), "mode" ("NonDirectional" or "CombinedDirectional"). Installs the
// records once, when the scene is created, then removes itself.
class SerializedLightmapSetting : public sl::Component {
 public:
  std::vector<std::shared_ptr<sl::Texture>> lightmapFar, lightmapNear;
  sl::LightmapsMode mode = sl::LightmapsMode::NonDirectional;

  void readFields(sl::FieldReader& r) override;
  // Record i takes far map i as its colour map and near map i as its
  // directional map, for as many records as the longer list.
  static std::vector<sl::LightmapData> records(const std::vector<std::shared_ptr<sl::Texture>>& far,
                                               const std::vector<std::shared_ptr<sl::Texture>>& near);

 protected:
  void awake() override;
};
