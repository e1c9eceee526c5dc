#include "race/upgrade/race_result_link.h"

#include "platform/core/log.h"

namespace {
const RaceResultLink silent;
const RaceResultLink* plugged = nullptr;
}  // namespace

const RaceResultLink& RaceResultLink::current() { return plugged ? *plugged : silent; }
void RaceResultLink::set(const RaceResultLink* link) { plugged = link; }

int RaceResultLink::curLevelStarNum() const {
  static bool said = false;
  if (!said) {
    said = true;
    sl::log::warn("after-race upgrade: no race results are plugged in; counting 3 stars");
  }
  return 3;
}
