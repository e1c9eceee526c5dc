// The procedural sky of the GL back end: a low-poly dome with the environment's
// gradient, the sun's quad and glow, and the small cube map of the same sky
// that shiny materials reflect. It owns their GL objects and rebuilds them only
// when the environment or the sun moves.
#pragma once

#include <memory>

#include "platform/render/gl_device.h"

namespace sl {

class GLSky {
 public:
  explicit GLSky(GLDevice& device) : device_(device) {}
  GLSky(const GLSky&) = delete;
  GLSky& operator=(const GLSky&) = delete;
  ~GLSky();

  // Compiles the dome's and the sun's programs; false when either fails.
  bool init();
  // Before any view of the frame is drawn: rebuilds what `env` and `toSun` changed.
  void update(const EnvironmentSettings& env, const Vec3& toSun);
  // The dome and the sun at infinity, where nothing has been drawn yet (depth
  // test on, writes off). Perspective views only.
  void draw(const CameraView& v, RenderStats& stats);
  // The cube map of the sky in every direction, for reflections.
  unsigned reflectionCube() const { return cube_; }

 private:
  void buildDome(const EnvironmentSettings& env, const Vec3& toSun);

  GLDevice& device_;
  GLProgram dome_, sun_;
  unsigned cube_ = 0;
  unsigned domeVao_ = 0, domeVbo_ = 0, domeIbo_ = 0;
  int domeIndices_ = 0, sunFirstIndex_ = 0;
  std::shared_ptr<Texture> sunTexture_;
  // What the cube and the dome were last built for.
  EnvironmentSettings builtEnv_;
  Vec3 builtSun_{0};
  bool built_ = false;
};

}  // namespace sl
