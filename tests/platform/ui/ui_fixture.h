// A world with a UI system and one 1280 x 720 canvas, and helpers to build
// elements and tap them, for the widget tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/widgets.h"

namespace uitest {

using namespace sl;

struct UIFixture : ::testing::Test {
  World world;
  UISystem& ui = UISystem::of(world);
  SceneObject* canvasObj = nullptr;
  UICanvas* canvas = nullptr;

  UIFixture() {
    ui.setScreenSize({1280, 720});
    canvasObj = world.createObject("Canvas");
    canvas = canvasObj->addComponent<UICanvas>();
  }

  // An element with both anchors at `anchor` of its parent.
  SceneObject* element(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                       Vec2 anchor = {0.5f, 0.5f}) {
    SceneObject* o = world.createObject(name, &(parent ? parent : canvasObj)->transform());
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchors(anchor);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  SceneObject* imageElement(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
    SceneObject* o = element(name, parent, pos, size);
    o->addComponent<Image>();
    return o;
  }
  Vec2 centre(SceneObject* o) { return ui.screenPointOf(*o->getComponent<RectTransform>()); }
  void tap(Vec2 p) {
    ui.pointerDown(0, p);
    ui.pointerUp(0, p);
  }
  void drag(Vec2 from, Vec2 to, int steps = 10) {
    ui.pointerDown(0, from);
    for (int i = 1; i <= steps; ++i) {
      world.frame(1.f / 60);
      ui.pointerMove(0, from + (to - from) * (static_cast<float>(i) / steps));
    }
    ui.pointerUp(0, to);
  }
};

}  // namespace uitest
