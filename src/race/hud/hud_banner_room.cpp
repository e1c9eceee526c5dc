/*
 * Raises bottom-anchored HUD widgets over the ad banner and puts them back. watch() records the
 * widgets with their heights at that moment, so it must run while they stand at their designed
 * places. update() then calls fit() when the banner's visibility or the canvas size changes, and
 * fit() works from the recorded height, so repeated fits do not add up.
 */
#include "race/hud/hud_banner_room.h"

#include <algorithm>

#include "core/sdk/orvex_sdk.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_system.h"

namespace {

bool fillsParent(const sl::RectTransform& rt) {
  return rt.anchorMin == sl::Vec2(0) && rt.anchorMax == sl::Vec2(1) && rt.sizeDelta == sl::Vec2(0) &&
         rt.anchoredPosition == sl::Vec2(0);
}

bool bottomAnchored(const sl::RectTransform& rt) {
  // A widget stretched between two anchors is left out, because placed() computes from a single
  // anchor point.
  return rt.anchorMin == rt.anchorMax && rt.anchorMin.y == 0;
}

}  // namespace

void HudBannerRoom::watch(sl::SceneObject& base) {
  widgets_.clear();
  shown_ = false;
  // No usable canvas has size zero, so this makes the next update() that finds one refit the new
  // widgets.
  canvas_ = sl::Vec2(0);
  for (sl::Transform* c : base.transform().children()) {
    sl::SceneObject& o = c->object();
    auto* rt = o.getComponent<sl::RectTransform>();
    if (!rt) continue;
    if (!fillsParent(*rt)) {
      add(o);
      continue;
    }
    for (sl::Transform* g : o.transform().children()) add(g->object());
  }
}

void HudBannerRoom::add(sl::SceneObject& o) {
  auto* rt = o.getComponent<sl::RectTransform>();
  if (rt && bottomAnchored(*rt)) widgets_.push_back({rt->ref<sl::RectTransform>(), rt->anchoredPosition.y});
}

sl::UIRect HudBannerRoom::placed(const sl::RectTransform& rt, sl::Vec2 canvas, float y) {
  // With a canvas 1000 wide, anchor 0.5, x 0, width 200 and pivot 0.5, the left edge is 500 + 0 -
  // 100 = 400.
  const sl::Vec2 at = rt.anchorMin * canvas + sl::Vec2(rt.anchoredPosition.x, y) - rt.sizeDelta * rt.pivot;
  return {at, at + rt.sizeDelta};
}

float HudBannerRoom::lift(const sl::UIRect& widget, const sl::UIRect& banner) {
  const bool sharesColumns = widget.min.x < banner.max.x && banner.min.x < widget.max.x;
  // A banner top at 90 and a widget bottom at 60 give 90 + 8 - 60 = 38; a bottom at 120 gives -22,
  // clamped to 0.
  return sharesColumns ? std::max(0.f, banner.max.y + kGap - widget.min.y) : 0.f;
}

void HudBannerRoom::fit(sl::Vec2 canvas, const sl::UIRect* banner) {
  for (Widget& w : widgets_) {
    sl::RectTransform* rt = w.rt.get();
    if (!rt) continue;
    const float up = banner ? lift(placed(*rt, canvas, w.designY), *banner) : 0.f;
    rt->anchoredPosition.y = w.designY + up;
  }
}

// Refits only when the banner comes or goes or the screen changes shape.
void HudBannerRoom::update() {
  if (!canvasRef_)
    if (auto* c = object().getComponentInParent<sl::UICanvas>()) canvasRef_ = c->ref<sl::UICanvas>();
  const sl::UICanvas* canvas = canvasRef_.get();
  const sl::Vec2 size = canvas ? canvas->size() : sl::Vec2(0);
  if (size.x <= 0 || size.y <= 0) return;
  const OrvexSdk& sdk = OrvexSdk::Instance();
  const bool shown = sdk.BannerShown();
  if (shown == shown_ && size == canvas_) return;
  shown_ = shown;
  canvas_ = size;
  const sl::UIRect banner = sdk.BannerRect(size);
  fit(size, shown ? &banner : nullptr);
}

void registerHudBannerRoom() { sl::ComponentRegistry::instance().add<HudBannerRoom>("HudBannerRoom"); }
