/*
 * Moves a content rectangle behind a view by changing its anchoredPosition, from drags, from a
 * normalized position or from leftover speed after a drag. Each of these goes through moveContent,
 * which lays the content out, clamps it and reports what it took back. onDrag builds up the
 * velocity and lateUpdate spends it once dragging ends, so a new press stops the motion by zeroing
 * it.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace sl {

namespace {
constexpr float kStopSpeed = 1;  // canvas units per second below which a flick ends

// Lays the content out again after a move, so its bounds are current.
void relayout(RectTransform& content) {
  // Only the content is laid out here, not its children; without a parent RectTransform its old
  // layout stays.
  SceneObject* parent = content.object().parent();
  RectTransform* pr = parent ? parent->getComponent<RectTransform>() : nullptr;
  if (pr) content.layout(pr->localRect(), pr->toCanvas());
}
}  // namespace

void ScrollRect::readFields(FieldReader& r) {
  r.field("content", content);
  r.field("viewport", viewport);
  r.field("horizontal", horizontal);
  r.field("vertical", vertical);
  r.field("inertia", inertia);
  r.field("decelerationRate", decelerationRate, {0, 1});  // velocity kept per second
}

RectTransform* ScrollRect::view() {
  if (RectTransform* v = viewport.get()) return v;
  return object().getComponent<RectTransform>();
}

UIRect ScrollRect::contentBounds() {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return {};
  const UIRect& r = c->localRect();
  Vec2 pts[4] = {r.min, r.max, {r.min.x, r.max.y}, {r.max.x, r.min.y}};
  UIRect out;
  for (int i = 0; i < 4; ++i) {
    Vec2 p = v->toLocal(c->canvasPoint(pts[i]));
    // The first corner seeds both bounds, otherwise the zero rectangle would pull in the origin.
    out.min = i ? glm::min(out.min, p) : p;
    out.max = i ? glm::max(out.max, p) : p;
  }
  return out;
}

// Returns the correction on each axis, zero if the move fit. View 0..100 and content 0..300 moved
// by 20: its min of 20 leaves a gap, so fix is -20.
Vec2 ScrollRect::moveContent(Vec2 delta) {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return Vec2(0);
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  c->anchoredPosition += delta;
  relayout(*c);
  // Clamp: content larger than the view covers it; smaller sits at its pivot.
  UIRect b = contentBounds();
  const UIRect& vr = v->localRect();
  Vec2 fix(0);
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    float cs = b.size()[a], vs = vr.size()[a];
    if (cs <= vs)
      fix[a] = vr.min[a] + (vs - cs) * c->pivot[a] - b.min[a];
    else if (b.min[a] > vr.min[a])
      fix[a] = vr.min[a] - b.min[a];
    else if (b.max[a] < vr.max[a])
      fix[a] = vr.max[a] - b.max[a];
  }
  if (fix != Vec2(0)) {
    c->anchoredPosition += fix;
    relayout(*c);
  }
  Vec2 now = normalizedPosition();
  if (now != lastValue_) {
    lastValue_ = now;
    onValueChanged.invoke(now);
  }
  return fix;
}

// 0 shows the content's min edge and 1 its max edge: view 0..100 and content -50..250 give 50 /
// 200 = 0.25. An axis with nothing to scroll gives 0.
Vec2 ScrollRect::normalizedPosition() {
  RectTransform* v = view();
  if (!v || !content) return Vec2(0);
  UIRect b = contentBounds();
  const UIRect& vr = v->localRect();
  Vec2 out(0);
  for (int a = 0; a < 2; ++a) {
    float extra = b.size()[a] - vr.size()[a];
    if (extra > 1e-4f) out[a] = std::clamp((vr.min[a] - b.min[a]) / extra, 0.f, 1.f);
  }
  return out;
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
  RectTransform* v = view();
  if (!v || !content) return;
  UIRect b = contentBounds();
  const UIRect& vr = v->localRect();
  Vec2 delta(0);
  for (int a = 0; a < 2; ++a) {
    float extra = b.size()[a] - vr.size()[a];
    // Solves normalizedPosition for the content's min; values outside 0..1 are clamped by
    // moveContent.
    if (extra > 0) delta[a] = (vr.min[a] - n[a] * extra) - b.min[a];
  }
  moveContent(delta);
}

void ScrollRect::onPointerDown(PointerEventData&) { velocity_ = Vec2(0); }

void ScrollRect::onBeginDrag(PointerEventData&) {
  dragging_ = true;
  velocity_ = Vec2(0);
}

void ScrollRect::onDrag(PointerEventData& e) {
  RectTransform* v = view();
  if (!v || !content) return;
  // The drag in the view's own units.
  Vec2 d = v->toLocal(e.canvasPosition) - v->toLocal(e.canvasPosition - e.canvasDelta());
  Vec2 undone = moveContent(d);
  float dt = world().clock().unscaledDeltaTime;
  // Blends in 80% of the newest speed, so one uneven frame does not set it alone; a drag of 10
  // wholly undone at an end (-10) counts as speed 0.
  if (dt > 0) velocity_ = glm::mix(velocity_, (d + undone) / dt, 0.8f);
}

void ScrollRect::onEndDrag(PointerEventData&) {
  dragging_ = false;
  if (!inertia) velocity_ = Vec2(0);
}

void ScrollRect::lateUpdate() {
  if (dragging_ || velocity_ == Vec2(0)) return;
  float dt = world().clock().unscaledDeltaTime;
  if (dt <= 0) return;
  // The power makes the slowdown independent of frame rate: at rate 0.25, two steps of 0.5 s each
  // halve the speed, as one step of 1 s quarters it.
  velocity_ *= std::pow(decelerationRate, dt);
  if (glm::length(velocity_) < kStopSpeed) {
    velocity_ = Vec2(0);
    return;
  }
  Vec2 undone = moveContent(velocity_ * dt);
  for (int a = 0; a < 2; ++a)
    if (undone[a] != 0) velocity_[a] = 0;  // hit an end
}

}  // namespace sl
