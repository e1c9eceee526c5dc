// A UI element's rectangle: anchors in its parent's rectangle, a pivot, an
// anchored position and a size, in canvas units (the 1280 x 720 reference,
// y up, origin at the bottom-left of the canvas). The object's transform adds
// its local scale and z rotation about the pivot, and its local x, y as an
// extra offset (so transform tweens and shakes move UI too). Children draw in
// child order, the last on top.
#pragma once

#include "platform/anim/anim_target.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sl {

// A 2D affine map: p' = (a c; b d) p + (tx, ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 inverse() const;
  bool axisAligned() const { return b == 0 && c == 0; }
  Vec2 scale() const;  // lengths of the two axes
  static Affine2 translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 rotateScale(float degrees, Vec2 s);
};

// Min and max corners of a rectangle in some element's space.
struct UIRect {
  Vec2 min{0}, max{0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class RectTransform : public Component, public AnimPropertyTarget {
 public:
  // Fields: "anchorMin", "anchorMax", "pivot" ([x, y] fractions), "pos"
  // (anchored position), "size" (size delta: the size when both anchors meet;
  // added to the anchors' span when they differ).
  void readFields(FieldReader& r) override;

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Both anchors at one point (the common fixed-size case).
  void setAnchors(Vec2 both) { anchorMin = anchorMax = both; }
  // Width and height: sizeDelta on an axis whose anchors meet (valid at once),
  // else as laid out last.
  Vec2 size() const;
  float width() const { return size().x; }
  float height() const { return size().y; }
  // Sets the laid-out size by adjusting sizeDelta for the current anchors.
  void setSize(Vec2 s);
  void setWidth(float w) { setSize({w, size().y}); }

  // Results of the last layout pass: the rectangle in the element's own space
  // (pivot at the origin) and the map from that space to the canvas.
  const UIRect& localRect() const { return local_; }
  const Affine2& toCanvas() const { return toCanvas_; }
  Vec2 canvasPoint(Vec2 local) const { return toCanvas_.apply(local); }
  // Canvas point to this element's space.
  Vec2 toLocal(Vec2 canvasPoint) const { return fromCanvas_.apply(canvasPoint); }
  bool containsCanvasPoint(Vec2 p) const { return local_.contains(toLocal(p)); }
  // The rectangle's bounds in canvas units (axis-aligned).
  UIRect canvasBounds() const;

  // Lays this element out in its parent's rectangle (parent space, pivot at the
  // origin) and maps it with the parent's map.
  void layout(const UIRect& parentRect, const Affine2& parentToCanvas);
  // The canvas root sets itself to the whole canvas.
  void layoutAsRoot(Vec2 canvasSize);

  // Clips drive anchoredPosition.
  bool animates(AnimProperty p) const override { return p == AnimProperty::Position; }
  Vec4 animValue(AnimProperty) const override { return Vec4(anchoredPosition, 0, 0); }
  void setAnimValue(AnimProperty, const Vec4& v) override { anchoredPosition = Vec2(v.x, v.y); }

 private:
  UIRect local_;
  Affine2 toCanvas_, fromCanvas_;
};

}  // namespace sl
