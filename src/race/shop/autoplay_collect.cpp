/*
 * Has GarageCollect gather the garage's rewards when the component starts, but only if
 * RaceRunOptions::autoplay is set.
 */
#include "race/shop/autoplay_collect.h"

#include "career/garage_collect.h"
#include "platform/core/registry.h"
#include "race/director/race_options.h"

void AutoplayCollect::start() {
  if (RaceRunOptions::autoplay) GarageCollect::collectInGarage();
}

void registerRaceShopComponents() {
  sl::ComponentRegistry::instance().add<AutoplayCollect>("AutoplayCollect");
}
