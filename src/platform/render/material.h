// Surface descriptions the renderer draws meshes with.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace sl {

class Texture;

enum class BlendMode { Opaque, Transparent, Additive };

struct Material {
  Color color{1, 1, 1, 1};
  std::shared_ptr<Texture> texture;  // null: untextured (vertex colour x colour)
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;
  bool doubleSided = false;
  float specular = 0;  // 0..1 highlight strength (car paint)
  float shininess = 32;
  float reflectivity = 0;  // 0..1 mix of the sky reflection (car paint, glass)
  Color emission{0, 0, 0, 0};
  Vec2 uvScale{1, 1};
  bool fog = true;
  int renderQueue = 0;  // within a blend mode, lower draws first
  // Pulls the surface toward the camera in depth by this many steps of the
  // depth buffer, scaled by its slope: marks and light laid on the road
  // (skidmarks, headlight pools) win against it without flicker.
  float depthOffset = 0;

  static std::shared_ptr<Material> make(Color c, BlendMode b = BlendMode::Opaque);
};

}  // namespace sl
