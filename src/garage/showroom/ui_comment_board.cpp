/*
 * Each late update projects a 3D object's position to the screen, converts it to canvas units,
 * moves the line's end there and then lays an image between the two ends. start() looks up the
 * camera and the canvas; while either is absent, lateUpdate() returns early and the line stays
 * where it was. The stat panel at the end only reads its bar references.
 */
#include "garage/showroom/ui_comment_board.h"

#include <cmath>

#include "garage/ui/ui_progress_bar.h"
#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

void UICommentBoard::readFields(sl::FieldReader& r) {
  r.field("lineStart", lineStart);
  r.field("lineEnd", lineEnd);
  r.field("worldEndpoint", worldEndpoint);
  r.field("lineRenderer", lineRenderer);
}

void UICommentBoard::start() {
  if (sl::SceneObject* cam = world().findWithTag("MainCamera"))
    if (auto* c = cam->getComponent<sl::Camera>()) mainCamera = c->ref<sl::Camera>();
  sl::Transform* root = transform().root();
  // Only the topmost object of the hierarchy is asked for a canvas, so one nested lower is not
  // found.
  if (auto* c = root->object().getComponent<sl::UICanvas>()) canvas = c->ref<sl::UICanvas>();
  if (!lineRenderer)
    if (auto* img = object().getComponent<sl::Image>()) lineRenderer = img->ref<sl::Image>();
}

void UICommentBoard::lateUpdate() {
  sl::Camera* cam = mainCamera.get();
  sl::UICanvas* ui = canvas.get();
  sl::RectTransform* end = lineEnd.get();
  sl::SceneObject* target = worldEndpoint.get();
  const sl::RenderSystem* rs = sl::RenderSystem::current();
  if (!cam || !ui || !end || !target || !rs) return;
  const sl::Vec3 sp = cam->worldToScreenPoint(target->transform().position(), rs->screenSize());
  const sl::Vec2 canvasPoint = ui->toCanvas({sp.x, sp.y});
  sl::SceneObject* parent = end->object().parent();
  auto* parentRect = parent ? parent->getComponent<sl::RectTransform>() : nullptr;
  // The parent's local point can be used as anchoredPosition only because lineEnd is anchored at
  // that parent's pivot.
  end->anchoredPosition = parentRect ? parentRect->toLocal(canvasPoint) : canvasPoint;
  placeLine();
}

// The line: an image centred between the two ends, as long as their
// distance, turned along them.
void UICommentBoard::placeLine() {
  sl::RectTransform* a = lineStart.get();
  sl::RectTransform* b = lineEnd.get();
  sl::Image* line = lineRenderer.get();
  if (!a || !b || !line) return;
  auto* rect = line->object().getComponent<sl::RectTransform>();
  if (!rect) return;
  // The two positions can be subtracted only because both ends share one parent.
  const sl::Vec2 d = b->anchoredPosition - a->anchoredPosition;
  rect->anchoredPosition = (a->anchoredPosition + b->anchoredPosition) * 0.5f;
  rect->setWidth(std::sqrt(d.x * d.x + d.y * d.y));
  // atan2 gives radians and 57.29578 turns them into degrees. For d = (30, 40) the width is 50 and
  // the angle about 53.13.
  line->transform().setLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f});
}

void UICarArgumentPanel::readFields(sl::FieldReader& r) {
  r.field("topSpd", topSpd);
  r.field("acc", acc);
  r.field("nosSpd", nosSpd);
  r.field("handle", handle);
}
