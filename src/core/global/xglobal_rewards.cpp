// XGlobal, rewarded videos: free gold and diamonds, and the ad-paid repair,
// paint and trial drive. One flow is pending at a time; its handler listens on
// the SDK's ad event until it has run once or the next request cancels it.
#include <array>

#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "core/sdk/orvex_sdk.h"
#include "core/sdk/orvex_sdk_listener.h"
#include "profile/local_db.h"

namespace {

using Handler = void (*)(AdEventType, int, const std::string&);
using HandlerId = MulticastEvent<AdEventType, int, std::string>::Id;

enum Flow { Gold, Diamond, Repair, Color, Trial, kFlows };
std::array<HandlerId, kFlows> g_handlers{};

void listen(Flow flow, Handler handler) { g_handlers[flow] = OrvexSdkListener::OnAdEvent.add(handler); }

// Every handler first stops listening; true when the video paid out.
bool finish(Flow flow, AdEventType type, int number) {
  OrvexSdkListener::OnAdEvent.remove(g_handlers[flow]);
  g_handlers[flow] = 0;
  return type == AdEventType::RewardAdShowFinished && number > 0;
}

// The counters and the free dialogs' countdowns follow a paid free video.
void tellFreeMoney() {
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  MsgFacade::sendMsg(MsgFacade::MsgType::GetFreeMoneySuccess);
}

}  // namespace

void XGlobal::removeAllRewardListener() {
  curFreeRepairCarIdx = curFreeColorCarIdx = curFreeColorIdx = curFreeTrialCarIdx = -1;
  for (HandlerId& id : g_handlers) {
    if (id) OrvexSdkListener::OnAdEvent.remove(id);
    id = 0;
  }
}

void XGlobal::getFreeGold() {
  removeAllRewardListener();
  listen(Gold, &XGlobal::onFreeGoldSuccess);
  OrvexSdk::Instance().ShowRewardAd(unsalted(XReadOnly::FREE_GOLD_NUM));
}

void XGlobal::getFreeDiamond() {
  removeAllRewardListener();
  listen(Diamond, &XGlobal::onFreeDiamondSuccess);
  OrvexSdk::Instance().ShowRewardAd(unsalted(XReadOnly::FREE_DIAMOND_NUM));
}

void XGlobal::getFreeRepair(int carIdx) {
  removeAllRewardListener();
  listen(Repair, &XGlobal::onFreeRepairSuccess);
  curFreeRepairCarIdx = carIdx;
  OrvexSdk::Instance().ShowRewardAd(kAdRewardId);
}

void XGlobal::getFreeColor(int carIdx, int colorIdx) {
  removeAllRewardListener();
  listen(Color, &XGlobal::onFreeColorSuccess);
  curFreeColorCarIdx = carIdx;
  curFreeColorIdx = colorIdx;
  OrvexSdk::Instance().ShowRewardAd(kAdRewardId);
}

void XGlobal::getFreeTrialCar(int carIdx) {
  removeAllRewardListener();
  listen(Trial, &XGlobal::onFreeTrialCarSuccess);
  curFreeTrialCarIdx = carIdx;
  OrvexSdk::Instance().ShowRewardAd(kAdRewardId);
}

void XGlobal::onFreeGoldSuccess(AdEventType type, int number, const std::string&) {
  if (!finish(Gold, type, number)) return;
  LocalDB::updateGold(static_cast<float>(unsalted(XReadOnly::FREE_GOLD_NUM)));
  LocalDB::startFreeCoinTime();
  tellFreeMoney();
}

void XGlobal::onFreeDiamondSuccess(AdEventType type, int number, const std::string&) {
  if (!finish(Diamond, type, number)) return;
  LocalDB::updateDiamond(static_cast<float>(unsalted(XReadOnly::FREE_DIAMOND_NUM)));
  LocalDB::startFreeDiamondTime();
  tellFreeMoney();
}

// The repair is completed in the profile here as well as by the repair dialogs
// that hear the message: a granted repair must not depend on a dialog being
// open (completing twice changes nothing).
void XGlobal::onFreeRepairSuccess(AdEventType type, int number, const std::string&) {
  if (!finish(Repair, type, number)) return;
  const int carIdx = curFreeRepairCarIdx;
  curFreeRepairCarIdx = -1;
  if (carIdx < 0) return;
  canFreeRepair = false;
  LocalDB::updateFreeRepairCount(1);
  LocalDB::updateCarReducedMaintainNum(carIdx, -XReadOnly::MAX_MAINTAIN_NUM);
  MsgFacade::sendMsg(MsgFacade::MsgType::GetFreeRepairSuccess, carIdx);
}

// The garage applies the colour while the pending values are still set.
void XGlobal::onFreeColorSuccess(AdEventType type, int number, const std::string&) {
  if (!finish(Color, type, number)) return;
  if (curFreeColorCarIdx >= 0 && curFreeColorIdx >= 0)
    MsgFacade::sendMsg(MsgFacade::MsgType::GetFreeColorSuccess);
  curFreeColorCarIdx = curFreeColorIdx = -1;
}

void XGlobal::onFreeTrialCarSuccess(AdEventType type, int number, const std::string&) {
  if (!finish(Trial, type, number)) return;
  if (curFreeTrialCarIdx >= 0) MsgFacade::sendMsg(MsgFacade::MsgType::GetFreeTrialCarSuccess);
  curFreeTrialCarIdx = -1;
}
