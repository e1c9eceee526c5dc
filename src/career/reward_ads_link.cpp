#include "career/reward_ads_link.h"

#include "platform/core/log.h"

namespace {
RewardAdsLink silent;
RewardAdsLink* plugged = nullptr;
}  // namespace

RewardAdsLink& RewardAdsLink::current() { return plugged ? *plugged : silent; }
void RewardAdsLink::set(RewardAdsLink* link) { plugged = link; }

void RewardAdsLink::missing() {
  static bool said = false;
  if (said) return;
  said = true;
  sl::log::warn("rewarded videos: no reward flow is plugged in; the video grants nothing");
}
