// The renderer as a world system: each frame's render() gathers the enabled
// cameras, mesh renderers, particles, light sprites, shadows and overlays of
// its world and hands them to a back end: OpenGL in a window, or the null back
// end for --headless (which draws nothing but keeps the canvas and screen size
// working, so the UI lays out the same).
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/canvas.h"

namespace sl {

class Window;
class RenderBackend;
class OcclusionBuffer;
struct FrameData;

// Figures of the last frame, for benchmarks and the debug overlay.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;    // renderers outside every camera's view
  int occluded = 0;  // renderers in view but hidden behind occluders
  int particles = 0;
};

// How the window's 3D views are drawn: at `sceneScale` of the window's size,
// then stretched over it, with `msaaSamples` samples per pixel (0: none). The
// UI and the overlays are always drawn at the window's own size.
struct RenderSettings {
  float sceneScale = 1;  // 0.25..1
  int msaaSamples = 0;   // 0, 2, 4 or 8 (the GL limit permitting)
  // The size the window's views draw at for a window of `screen` pixels.
  Vec2 sceneSize(Vec2 screen) const;
};

class RenderSystem : public WorldSystem {
 public:
  // No window, no GL: for --headless and tests.
  static std::unique_ptr<RenderSystem> createNull(World& world, Vec2 screenSize = {1280, 720});
  // OpenGL (desktop 3.3 core or ES 3.0, as the window's context) in `window`,
  // which the renderer then owns. Null, with the reason logged, when the
  // context is not usable.
  static std::unique_ptr<RenderSystem> createGL(World& world, std::unique_ptr<Window> window);

  RenderSystem(World& world, std::unique_ptr<RenderBackend> backend);
  ~RenderSystem() override;

  // The renderer of the running world; null when there is none.
  static RenderSystem* current();

  Canvas& canvas() { return canvas_; }
  Vec2 screenSize() const;
  bool headless() const;
  Window* window() const;  // null when headless
  const RenderStats& stats() const { return stats_; }
  // Out-of-range values are brought into range.
  void setSettings(const RenderSettings& s);
  const RenderSettings& settings() const { return settings_; }

  // Saves the next drawn frame as a PNG file; the result is in
  // lastScreenshotSaved() after that frame. Headless runs save nothing.
  void requestScreenshot(std::string path);
  bool screenshotPending() const { return !screenshotPath_.empty(); }
  bool lastScreenshotSaved() const { return screenshotSaved_; }

  void render() override;

 private:
  void gather(FrameData& frame);

  World& world_;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<FrameData> frame_;
  std::unique_ptr<OcclusionBuffer> occlusion_;
  Canvas canvas_;
  RenderStats stats_;
  RenderSettings settings_;
  std::string screenshotPath_;
  bool screenshotSaved_ = false;
};

// Components of every world register here when enabled; the render system
// picks the ones of its world.
void registerRenderComponents();

}  // namespace sl
