// Inside the render module: the lists of enabled render components and the
// per-frame snapshot the render system hands to a back end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"
#include "platform/render/particles.h"
#include "platform/render/render_system.h"

namespace sl {

// Enabled components of one kind, in enable order. Components add themselves in
// onEnable and leave in onDisable, so the lists hold exactly what may draw.
template <class T>
struct EnabledList {
  std::vector<T*> items;
  void add(T* c) {
    if (std::find(items.begin(), items.end(), c) == items.end()) items.push_back(c);
  }
  void remove(T* c) { std::erase(items, c); }
};

struct RenderRegistry {
  EnabledList<Camera> cameras;
  EnabledList<MeshRenderer> meshRenderers;
  EnabledList<Light> lights;
  EnabledList<SceneEnvironment> environments;
  EnabledList<ParticleSystem> particles;
  EnabledList<LightSprite> lightSprites;
  EnabledList<BlobShadow> shadows;
  EnabledList<ScreenOverlay> overlays;
  EnabledList<RadialBlur> blurs;
  EnabledList<Occluder> occluders;
  static RenderRegistry& get();
};

// One mesh to draw, in world space.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const std::shared_ptr<Mesh>* owner = nullptr;  // the renderer's handle, valid this frame
  const std::vector<uint32_t>* chunkedIndices =
      nullptr;                              // the index order chunks refer to (null: the mesh's)
  uint32_t firstIndex = 0, indexCount = 0;  // a chunk of the mesh; count 0 = the whole mesh
  const Material* material = nullptr;
  Mat4 model{1};
  Vec3 center{0};  // bounding sphere, world
  float radius = 0;
  Vec3 boxMin{0}, boxMax{0};  // bounding box, mesh space
  int layer = 0;
};

// An occluder box in world space: the unit cube mapped by `boxToWorld`.
struct OccluderDraw {
  Mat4 boxToWorld{1};
  Vec3 center{0};  // bounding sphere, world
  float radius = 0;
  int layer = 0;
};

// Camera-facing quads (particles, light sprites): four vertices each, expanded
// in the vertex shader from the centre along the camera's right and up.
struct BillboardVertex {
  Vec3 center;
  Vec2 corner;  // offset in metres along (camera right, camera up)
  Vec2 uv;
  uint32_t color;
};

// A run of billboards sharing texture and blending.
struct BillboardBatch {
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Transparent;
  uint32_t firstVertex = 0, vertexCount = 0;
  int layer = 0;
  Vec3 center{0};  // for back-to-front order between batches
};

// Ground quads under objects, already in world space. Every camera draws
// them: they lie on the ground, which every camera shows.
struct ShadowVertex {
  Vec3 position;
  Vec2 uv;
  float alpha;
};

struct CameraView {
  const Camera* camera = nullptr;
  const Texture* target = nullptr;  // null: the window
  int targetWidth = 0, targetHeight = 0;
  int vx = 0, vy = 0, vw = 0, vh = 0;  // viewport, pixels from the bottom-left
  Mat4 view{1}, projection{1}, viewProjection{1};
  Vec3 position{0};
  Vec3 right{1, 0, 0}, up{0, 1, 0};
  unsigned cullingMask = ~0u;
  CameraClear clear = CameraClear::Sky;
  Color clearColor;
  const RadialBlur* blur = nullptr;  // active blur, null when off
  // Indices into FrameData::items: opaque front to back grouped by material,
  // transparent back to front.
  std::vector<uint32_t> opaque, transparent;
};

struct OverlayDraw {
  Color color;
  bool aboveUI = false;
  int order = 0;
};

struct FrameData {
  Vec2 screen{1280, 720};
  Vec2 sceneSize{1280, 720};  // what the window's views draw at (RenderSettings)
  int msaaSamples = 0;
  EnvironmentSettings env;
  Vec3 toSun{0, 1, 0};  // unit, toward the sun
  Color sunLight{1, 1, 1, 1};
  float time = 0;  // unscaled seconds
  unsigned envVersion = 0;
  std::vector<DrawItem> items;
  std::vector<OccluderDraw> occluders;
  std::vector<const Camera*> cameras;
  std::vector<CameraView> views;  // render targets first, then by ascending depth
  size_t viewCount = 0;
  std::vector<BillboardVertex> billboards;
  std::vector<BillboardBatch> billboardBatches;
  std::vector<ShadowVertex> shadows;
  std::vector<OverlayDraw> overlays;
  Canvas* canvas = nullptr;
  std::string screenshotPath;  // save this frame when set
};

// A stable sort for the few cameras and overlays of a frame: unlike
// std::stable_sort it never allocates.
template <class It, class Less>
void insertionSort(It first, It last, Less less) {
  for (It i = first; i != last; ++i)
    for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

// Frustum test of a sphere against a view-projection matrix.
bool sphereInFrustum(const Mat4& viewProjection, const Vec3& center, float radius);

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool headless() const = 0;
  virtual Vec2 screenSize() const = 0;
  virtual Window* window() const { return nullptr; }
  // Draws the frame; returns whether a requested screenshot was saved.
  virtual bool draw(const FrameData& frame, RenderStats& stats) = 0;
};

std::unique_ptr<RenderBackend> makeNullBackend(Vec2 screenSize);
std::unique_ptr<RenderBackend> makeGLBackend(std::unique_ptr<Window> window);

}  // namespace sl
