/*
 * Creates a world's context on first request, resolves its road and warns about services a race
 * lacks.
 */
#include "vehicle/race_context.h"

#include <memory>

#include "platform/core/log.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"

bool CarProgressLink::raceClockRunning(const XCarController& car) const { return !car.race.eliminated; }

RaceContext& RaceContext::of(sl::World& world) {
  if (auto* c = world.system<RaceContext>()) return *c;
  return *world.addSystem(std::make_unique<RaceContext>());
}

XRoadSystem* RaceContext::road() {
  XRoadSystem* r = road_.get();
  if (!r && race_ && !(reported_ & kRoad)) report(kRoad);
  return r;
}

void RaceContext::setRoad(XRoadSystem* road) {
  road_ = road ? road->ref<XRoadSystem>() : sl::Ref<XRoadSystem>();
}

// Clearing the mask lets each service warn again in the next race. Assigning a fresh link also
// puts reduceMaintainNum back to 10.
void RaceContext::beforeSceneUnload() {
  race_ = false;
  reported_ = 0;
  defaultHud_ = CarHudLink();
}

void RaceContext::report(Service s) {
  // The service's bit joins the mask so that later calls stay quiet: AI driver and road both
  // reported gives 2 | 32 = 34.
  reported_ |= s;
  const char* what = s == kHud        ? "race HUD"
                     : s == kAi       ? "AI driver"
                     : s == kProgress ? "race progress"
                     : s == kCamera   ? "chase camera"
                     : s == kAudio    ? "audio player"
                                      : "road network";
  sl::log::warn("race: no {} registered; the cars go on without one", what);
}
