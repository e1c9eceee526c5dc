// The scene's baked lightmaps: records of a colour map and an optional
// directional map, and the mode they were baked in. A scene installs them
// when it loads (designer data through a game component) and a scene switch
// clears them. The renderer lights every scene of the game dynamically today
// and does not sample them; they are kept for scenes baked offline.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace sl {

class Texture;

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

struct LightmapData {
  std::shared_ptr<Texture> lightmapColor;
  std::shared_ptr<Texture> lightmapDir;
};

class SceneLightmaps : public WorldSystem {
 public:
  // The world's lightmaps, added on first use.
  static SceneLightmaps& of(World& world);

  LightmapsMode mode = LightmapsMode::NonDirectional;
  std::vector<LightmapData> lightmaps;

  void beforeSceneUnload() override { lightmaps.clear(); }
};

}  // namespace sl
