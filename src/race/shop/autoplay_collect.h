// AutoplayCollect: in an --autoplay run, collects what a player would collect
// on arriving in the garage (today's login gift and every completed mission
// reward) once the garage scene has started, so a career of autoplay races
// gathers its rewards and the next race's report lists them. Does nothing in
// a played run. One object in the garage scene holds it.
#pragma once

#include "platform/core/component.h"

class AutoplayCollect : public sl::Component {
 protected:
  void start() override;
};

void registerRaceShopComponents();
