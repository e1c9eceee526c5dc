// Tweens of UI values, for screens: a graphic's colour or alpha, an element's
// anchored position or size, an image's fill. Each names the component it
// animates as its target, so tween::killAll(thatComponent) cancels it and
// destroying the element stops it.
#pragma once

#include "platform/anim/tween.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace sl::uitween {

inline TweenHandle color(Graphic& g, Color end, float duration) {
  Graphic* p = &g;
  return tween::colorTo(
      g, [p] { return p->color; }, [p](Color c) { p->color = c; }, end, duration);
}

inline TweenHandle alpha(Graphic& g, float end, float duration) {
  Graphic* p = &g;
  return tween::floatTo(
      g, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, end, duration);
}

inline TweenHandle anchoredPosition(RectTransform& rt, Vec2 end, float duration) {
  RectTransform* p = &rt;
  return tween::vec2To(
      rt, [p] { return p->anchoredPosition; }, [p](Vec2 v) { p->anchoredPosition = v; }, end, duration);
}

inline TweenHandle size(RectTransform& rt, Vec2 end, float duration) {
  RectTransform* p = &rt;
  return tween::vec2To(
      rt, [p] { return p->size(); }, [p](Vec2 v) { p->setSize(v); }, end, duration);
}

inline TweenHandle fill(Image& img, float end, float duration) {
  Image* p = &img;
  return tween::floatTo(
      img, [p] { return p->fillAmount; }, [p](float f) { p->fillAmount = f; }, end, duration);
}

}  // namespace sl::uitween
