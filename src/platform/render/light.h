// Scene lighting: the directional sun and the environment (sky gradient, sun
// disc, hemisphere ambient, fog) that every lit material and the sky use. A
// scene without an environment gets the defaults below.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sl {

// The sun: shines along its object's forward (+z).
class Light : public Component {
 public:
  ~Light() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;

  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1;

 protected:
  void onEnable() override;
  void onDisable() override;
};

// What a scene's sky and air look like. One per scene (the first enabled one
// wins).
struct EnvironmentSettings {
  Color skyTop{0.22f, 0.45f, 0.85f, 1};
  Color skyHorizon{0.72f, 0.84f, 0.95f, 1};
  Color skyGround{0.42f, 0.45f, 0.44f, 1};  // below the horizon
  Color sunColor{1, 0.95f, 0.8f, 1};
  float sunSize = 1;                         // 1 = the normal disc
  Color ambientSky{0.55f, 0.62f, 0.75f, 1};  // light from above
  Color ambientGround{0.32f, 0.3f, 0.27f, 1};
  bool fog = true;
  Color fogColor{0.72f, 0.84f, 0.95f, 1};
  float fogStart = 60;  // metres
  float fogEnd = 450;
  // Toward the sun, used when the scene has no Light.
  Vec3 sunDirection{0.4f, 0.6f, -0.5f};
  // A night scene: the game switches the cars' headlights on.
  bool night = false;
};

class SceneEnvironment : public Component {
 public:
  ~SceneEnvironment() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;
  EnvironmentSettings settings;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sl
