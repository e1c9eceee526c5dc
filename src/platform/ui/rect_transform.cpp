/*
 * Turns anchors, pivot, position and size into a rectangle around the pivot, plus a map to the
 * canvas and its inverse. layout reads the parent's rectangle and map, so a parent must be laid
 * out before its children. Point conversions use the maps from the last layout, so a changed
 * position or anchor shows in them only after the next one.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"

namespace sl {

// The right-hand map applies first: (A * B).apply(p) equals A.apply(B.apply(p)).
Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::inverse() const {
  float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};  // collapsed (scale 0): hits nothing
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Vec2 Affine2::scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }

Affine2 Affine2::rotateScale(float degrees, Vec2 s) {
  if (degrees == 0) return {s.x, 0, 0, s.y, 0, 0};
  float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, 0, 0};
}

void RectTransform::readFields(FieldReader& r) {
  r.field("anchorMin", anchorMin);
  r.field("anchorMax", anchorMax);
  // Read after the two separate anchors, so it overrides them.
  if (const Json* a = r.raw("anchor")) {  // shorthand for both anchors at one point
    Vec2 both;
    FieldCodec<Vec2>::read(*a, both, r);
    setAnchors(both);
  }
  r.field("pivot", pivot);
  r.field("pos", anchoredPosition);
  r.field("size", sizeDelta);
}

Vec2 RectTransform::size() const {
  Vec2 laid = local_.size();
  return {anchorMin.x == anchorMax.x ? sizeDelta.x : laid.x,
          anchorMin.y == anchorMax.y ? sizeDelta.y : laid.y};
}

void RectTransform::setSize(Vec2 s) {
  // The anchors' share of the size, from the last layout where they differ.
  Vec2 laid = local_.size();
  // Laid width 300 with sizeDelta.x -20 means a span of 320; asking for 200 then stores -120.
  Vec2 span(anchorMin.x == anchorMax.x ? 0.f : laid.x - sizeDelta.x,
            anchorMin.y == anchorMax.y ? 0.f : laid.y - sizeDelta.y);
  sizeDelta = s - span;
  // Updated here so size() is right before the next layout; toCanvas_ is left as it was.
  local_.min = -s * pivot;
  local_.max = s * (Vec2(1) - pivot);
}

UIRect RectTransform::canvasBounds() const {
  // With rotation any corner can be the extreme one, so all four are mapped.
  Vec2 c[4] = {canvasPoint(local_.min), canvasPoint({local_.max.x, local_.min.y}), canvasPoint(local_.max),
               canvasPoint({local_.min.x, local_.max.y})};
  UIRect out{c[0], c[0]};
  for (const Vec2& p : c) {
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

void RectTransform::layout(const UIRect& parent, const Affine2& parentToCanvas) {
  Vec2 psize = parent.size();
  Vec2 aMin = parent.min + psize * anchorMin;
  Vec2 aMax = parent.min + psize * anchorMax;
  // Parent width 400, anchors 0.25 and 0.75, sizeDelta.x -50: 300 - 100 - 50 = 150. A negative
  // result becomes 0.
  Vec2 size = glm::max(Vec2(0), aMax - aMin + sizeDelta);
  const Transform& t = transform();
  Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition + Vec2(t.localPosition());
  local_.min = -size * pivot;
  local_.max = size * (Vec2(1) - pivot);
  Vec3 s = t.localScale();
  float rz = t.localRotation() == Quat(1, 0, 0, 0) ? 0.f : t.localEulerAngles().z;
  // Scale and rotation apply about the pivot, the local origin, before the move to pivotPos.
  Affine2 own = Affine2::translate(pivotPos) * Affine2::rotateScale(rz, {s.x, s.y});
  toCanvas_ = parentToCanvas * own;
  fromCanvas_ = toCanvas_.inverse();
}

void RectTransform::layoutAsRoot(Vec2 canvasSize) {
  local_.min = Vec2(0);
  local_.max = canvasSize;
  toCanvas_ = Affine2();
  fromCanvas_ = Affine2();
}

}  // namespace sl
