// SelectTestHost: runs the selection, sale and upgrade screens on their own in
// the test scene "UISelectTest", answering the bus messages the garage answers
// in the game (show the level or match screen, the sale offer, start a race,
// refuse a race without the car it asks for). The garage scene does not use it.
// Keys switch screens, so scripted runs reach each one: 1 levels, 2 matches,
// 3 / 4 / 5 the sale offer from a match, a test drive, the level's sale race,
// 6 the garage's upgrade panel, 7 the after-race upgrade dialog; G gives
// 5000 gold and S three stars on the first map (to the demo profile).
#pragma once

#include <string>

#include "core/bus/msg_facade.h"
#include "platform/core/component.h"

class SelectTestHost : public sl::Component, public MsgMediator {
 public:
  // Fields: "start" (the first screen: "level", "match", "sale", "upgrade",
  // "upgradeDlg"), "level" (map level shown, from 0), "saleFrom" (CarSaleFrom),
  // "saleCar", "gold" (the demo profile's balance is raised to it), "stars"
  // (the demo profile earns that many stars on the first map).
  void readFields(sl::FieldReader& r) override;
  std::string firstScreen = "level";
  int level = 0;
  int saleFrom = 0;
  int saleCar = -1;
  int gold = 0;
  int stars = 0;

  void handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  template <class T>
  T* screen(const char* name);
  void hideAll();
  void raceNow();
  void prepareProfile();
  void open(const std::string& which);
};

void registerSelectTestHost();
