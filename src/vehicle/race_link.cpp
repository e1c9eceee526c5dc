/*
 * Holds one unowned HUD pointer for the whole process; a registered HUD clears it when destroyed,
 * so current() never dangles.
 */
#include "vehicle/race_link.h"

namespace {
CarHudLink* registered = nullptr;
}

CarHudLink::~CarHudLink() {
  if (registered == this) registered = nullptr;
}

CarHudLink& CarHudLink::fallback() {
  static CarHudLink silent;
  return silent;
}

CarHudLink& CarHudLink::current() { return registered ? *registered : fallback(); }

void CarHudLink::setCurrent(CarHudLink* hud) { registered = hud; }
