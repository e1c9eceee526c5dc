#include "race/upgrade/race_result_link.h"

namespace {
const RaceResultLink silent;
const RaceResultLink* plugged = nullptr;
}  // namespace

const RaceResultLink& RaceResultLink::current() { return plugged ? *plugged : silent; }
void RaceResultLink::set(const RaceResultLink* link) { plugged = link; }
