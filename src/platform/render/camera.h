// A camera draws the renderers whose object layer is in its culling mask, into
// its viewport of the window or into a render target (the mini-map). Cameras
// draw by ascending depth; a later camera draws over an earlier one.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/canvas.h"
#include "platform/render/texture.h"

namespace sl {

enum class CameraClear {
  Sky,        // the scene's sky gradient and sun
  Color,      // clearColor
  DepthOnly,  // keep the colour drawn by earlier cameras
  Nothing,
};

class Camera : public Component {
 public:
  ~Camera() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;   // metres
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 10;  // half the view height in metres
  CameraClear clear = CameraClear::Sky;
  Color clearColor{0.2f, 0.3f, 0.45f, 1};
  unsigned cullingMask = 0xffffffffu;  // bit per layer
  Rect viewport{0, 0, 1, 1};           // fractions of the target, from the top-left
  float depth = 0;
  // Null: the window. Designer data names a shared target ("renderTarget").
  std::shared_ptr<Texture> targetTexture;

  // Matrices. The view maps the camera's +z (its forward) into the screen and
  // its +x to the right.
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // Aspect of the viewport on its target for a window of `screen` pixels.
  float aspect(Vec2 screen) const;
  // World point to viewport fractions (x right, y down, from the top-left) and
  // z = distance in front of the camera (negative behind).
  Vec3 worldToViewportPoint(const Vec3& world, Vec2 screen) const;
  // The same in window pixels.
  Vec3 worldToScreenPoint(const Vec3& world, Vec2 screen) const;

  // The camera tagged "MainCamera" (else the first enabled one drawing to the
  // window); null when there is none.
  static Camera* main();

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sl
