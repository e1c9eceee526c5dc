/*
 * Sends rewarded-video requests to XGlobal by default, or to a link plugged in through set().
 */
#include "career/reward_ads_link.h"

#include "core/global/xglobal.h"

namespace {
RewardAdsLink flows;
RewardAdsLink* plugged = nullptr;
}  // namespace

RewardAdsLink& RewardAdsLink::current() { return plugged ? *plugged : flows; }
// The pointer is not owned: the link must stay alive while plugged in, and null restores the
// default.
void RewardAdsLink::set(RewardAdsLink* link) { plugged = link; }

void RewardAdsLink::getFreeGold() { XGlobal::getFreeGold(); }
void RewardAdsLink::getFreeTrialCar(int carIdx) { XGlobal::getFreeTrialCar(carIdx); }
