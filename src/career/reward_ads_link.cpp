#include "career/reward_ads_link.h"

namespace {
RewardAdsLink silent;
RewardAdsLink* plugged = nullptr;
}  // namespace

RewardAdsLink& RewardAdsLink::current() { return plugged ? *plugged : silent; }
void RewardAdsLink::set(RewardAdsLink* link) { plugged = link; }
