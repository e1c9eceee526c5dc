/*
 * Hands out the registered exit, or a built-in one that loads scenes directly when none is set.
 */
#include "race/results/race_exit.h"

#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace {
RaceExit silentExit;
RaceExit* currentExit = nullptr;
}  // namespace

// Unregisters itself, so current() doesn't return a destroyed exit.
RaceExit::~RaceExit() {
  if (currentExit == this) currentExit = nullptr;
}

void RaceExit::restartRace(sl::World& world, const std::string& scene) { world.scenes().load(scene); }

void RaceExit::backToGarage(sl::World& world) { world.scenes().load(kGarageScene); }

RaceExit& RaceExit::current() { return currentExit ? *currentExit : silentExit; }

void RaceExit::setCurrent(RaceExit* exit) { currentExit = exit; }
