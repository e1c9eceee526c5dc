// The selection, sale and upgrade screens built from their shipped layouts in
// a world of their own, on the career rules' test profile, with every bus
// message they send recorded.
#pragma once

#include <any>
#include <utility>
#include <vector>

#include "career/career_rules_fixture.h"
#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/canvas.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

// Builds a screen from its layout in a small world without real rendering, drives it by button
// paths and records what it sends on the bus. SetUp must finish before screen is called, since it
// creates the canvas that layouts hang under. The log registers itself when the fixture is
// constructed, and tests read it afterwards by type or by message body.
struct MsgLog : MsgMediator {
  std::vector<std::pair<MsgFacade::MsgType, MsgFacade::Body>> sent;
  MsgLog() { MsgFacade::registorMediator(this); }
  void handleMsg(MsgFacade::MsgType t, const MsgFacade::Body& b, const MsgFacade::Action&) override {
    sent.emplace_back(t, b);
  }
  int count(MsgFacade::MsgType t) const {
    int n = 0;
    for (const auto& s : sent) n += s.first == t;
    return n;
  }
};

class ScreensTest : public CareerRulesTest {
 protected:
  void SetUp() override {
    // The base comes first, so that the career profile is in place before anything here is
    // created.
    CareerRulesTest::SetUp();
    world.addSystem(sl::RenderSystem::createNull(world));
    sl::UISystem::of(world).setScreenSize({1280, 720});
    world.createObject("XGlobal")->addComponent<XGlobal>();
    // Both are statics and would otherwise carry over from an earlier test.
    XGlobal::curBigLv = 0;
    XGlobal::curSubLv = 0;
    canvas = world.createObject("Canvas");
    canvas->addComponent<sl::UICanvas>();
  }

  // The layout under the canvas with the screen's component on its root.
  template <class T>
  T* screen(const char* layout) {
    sl::SceneObject* root = sl::loadLayout(world, layout, &canvas->transform());
    return root->addComponent<T>();
  }
  void frames(float seconds) {
    // Rounds up to whole frames: 0.02 s runs two.
    for (float t = 0; t < seconds; t += 1.f / 60) world.frame(1.f / 60);
  }
  static std::string textAt(sl::SceneObject& root, const std::string& path) {
    sl::SceneObject* o = root.find(path);
    auto* t = o ? o->getComponent<sl::Text>() : nullptr;
    // A missing text comes back as its path, so a failed comparison names it.
    return t ? t->text : "<missing " + path + ">";
  }
  static bool activeAt(sl::SceneObject& root, const std::string& path) {
    sl::SceneObject* o = root.find(path);
    // Reads the object's own flag, not its parents'; a missing object counts as inactive.
    return o && o->activeSelf();
  }
  static void click(sl::SceneObject& root, const std::string& path) {
    sl::SceneObject* o = root.find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* b = o->getComponent<sl::Button>();
    ASSERT_NE(b, nullptr) << path;
    // Runs the handlers directly, with no check of interactable or of visibility, so tests can
    // reach a handler behind a disabled or hidden button.
    b->onClick.invoke(*b);
  }

  sl::World world;
  sl::SceneObject* canvas = nullptr;
  MsgLog log;
};
