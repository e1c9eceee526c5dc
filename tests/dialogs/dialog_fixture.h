// A world with the UI and the profile of the profile tests, in which a test
// loads a dialog's shipped layout and presses its buttons.
#pragma once

#include <string>
#include <vector>

#include "career/maintenance.h"
#include "core/bus/msg_facade.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/canvas.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "profile/local_db_fixture.h"

class DialogTest : public LocalDBTest {
 protected:
  // Every message the dialogs send.
  struct BusLog : MsgMediator {
    std::vector<MsgFacade::MsgType> seen;
    void handleMsg(MsgFacade::MsgType t, const MsgFacade::Body&, const MsgFacade::Action&) override {
      seen.push_back(t);
    }
    int count(MsgFacade::MsgType t) const {
      int n = 0;
      for (auto s : seen) n += s == t;
      return n;
    }
  };

  void SetUp() override {
    LocalDBTest::SetUp();
    LocalDB::init();
    Maintenance::setRules({});
    sl::UISystem::of(world).setScreenSize({1280, 720});
    MsgFacade::registorMediator(&bus);
  }
  void TearDown() override {
    MsgFacade::removeMediator(&bus);
    LocalDBTest::TearDown();
  }

  // The dialog of the layout `name`, created and past its first frame (hidden).
  template <class T>
  T* load(const std::string& name) {
    sl::SceneObject* canvas = world.createObject(name);
    canvas->addComponent<sl::UICanvas>();
    sl::SceneObject* root = sl::loadLayout(world, name, &canvas->transform());
    frames(0.05f);
    return root ? root->getComponent<T>() : nullptr;
  }
  void frames(float seconds) {
    for (float t = 0; t < seconds; t += 1.f / 60) world.frame(1.f / 60);
  }
  // Opens by message and waits for the entrance to end.
  void open(MsgFacade::MsgType t, const MsgFacade::Body& body = {}) {
    MsgFacade::sendMsg(t, body);
    frames(1.0f);
  }
  static void setMoney(int gold, int diamonds) {
    LocalDB::updateGold(float(gold - LocalDB::plainGold()));
    LocalDB::updateDiamond(float(diamonds - LocalDB::plainDiamond()));
  }
  template <class T>
  static T* part(sl::Component* dlg, const char* path) {
    sl::SceneObject* o = dlg->object().find(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  static bool shown(sl::Component* dlg, const char* path) {
    sl::SceneObject* o = dlg->object().find(path);
    return o && o->activeSelf();
  }

  sl::World world;
  BusLog bus;
};
