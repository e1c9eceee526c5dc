// A small CPU depth buffer of occluder boxes for one camera view, and the test
// of an item's box against it. Internal to the render module.
//
// Conservative both ways: a cell takes an occluder's depth only where one face
// covers the whole cell, and then the farthest depth that face has over the
// cell; an item is hidden only if every cell its screen bounds touch holds an
// occluder nearer than the item's nearest corner. Depth is normalized device
// z, which is affine across a flat face on screen for any projection.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace sl {

class OcclusionBuffer {
 public:
  static constexpr int kWidth = 256;  // cells across; rows follow the view's aspect

  OcclusionBuffer();

  // Clears the buffer for a view of `aspect` (width / height).
  void begin(const Mat4& viewProjection, float aspect);
  // Draws the faces of the unit cube (-0.5..0.5) mapped by `boxToWorld` that
  // face the camera.
  void addBox(const Mat4& boxToWorld);
  // Whether the box lo..hi, mapped by `toWorld`, is behind occluders everywhere
  // on screen. False for a box reaching past the near plane.
  bool hidden(const Mat4& toWorld, const Vec3& lo, const Vec3& hi) const;
  // Whether any cell holds an occluder.
  bool covered() const { return covered_; }

 private:
  void addFace(const Vec4* clip);
  void fillPolygon(const glm::dvec3* p, int n);

  Mat4 viewProjection_{1};
  Vec4 eye_{0};  // the camera in world space, homogeneous (w 0 for orthographic)
  int width_ = kWidth, height_ = kWidth;
  std::vector<float> depth_;
  bool covered_ = false;
};

}  // namespace sl
