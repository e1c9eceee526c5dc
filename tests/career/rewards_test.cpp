// Rewarded videos: each flow pays only for a video watched to the end, once;
// a new request cancels the pending one; the free repair completes the car's
// repair; the free timers and the daily cap.
#include "career/career_fixture.h"
#include "career/free_ads.h"
#include "core/sdk/orvex_sdk.h"

namespace {

using M = MsgFacade::MsgType;
using Card = sl::PlatformSdk::Card;

class RewardsTest : public CareerTest {
 protected:
  sl::PlatformSdk& sdk = sl::PlatformSdk::instance();
  // Plays the card to its end.
  void watch() { frames(1.2f); }
};

TEST_F(RewardsTest, FreeGoldPaysOnceForAWatchedVideoAndStartsItsCountdown) {
  setGold(0);
  BusRecorder bus;
  XGlobal::getFreeGold();
  EXPECT_EQ(OrvexSdk::Instance().lastRewardId(), 500);
  EXPECT_EQ(sdk.card(), Card::Rewarded);
  frames(0.5f);
  EXPECT_EQ(LocalDB::plainGold(), 0);
  watch();
  EXPECT_EQ(LocalDB::plainGold(), 500);
  EXPECT_EQ(hooks.tips.back(), "Get 500 Coins");
  EXPECT_EQ(bus.count(M::UpdateNums), 1);
  EXPECT_EQ(bus.seen.back().type, M::GetFreeMoneySuccess);
  EXPECT_FLOAT_EQ(FreeAds::remainingSeconds(FreeAds::Kind::Gold), 120.f);
  EXPECT_EQ(LocalDB::freeCoinCount, 1);
  clock.nowSeconds += 100;
  EXPECT_FLOAT_EQ(FreeAds::remainingSeconds(FreeAds::Kind::Gold), 20.f);
  clock.nowSeconds += 30;
  EXPECT_LE(FreeAds::remainingSeconds(FreeAds::Kind::Gold), 0.f);

  // A second report without a new request pays nothing: the handler is gone.
  OrvexSdkListener::ExeOnEvent(AdEventType::RewardAdShowFinished);
  EXPECT_EQ(LocalDB::plainGold(), 500);
  EXPECT_EQ(OrvexSdkListener::OnAdEvent.count(), 0);
}

TEST_F(RewardsTest, AClosedCardGrantsNothingAndTheNextRequestCancelsIt) {
  setGold(0);
  setDiamonds(0);
  XGlobal::getFreeGold();
  frames(0.3f);
  sdk.closeCard();
  EXPECT_EQ(LocalDB::plainGold(), 0);
  EXPECT_EQ(OrvexSdkListener::OnAdEvent.count(), 1);  // pending until the next flow

  XGlobal::getFreeDiamond();
  EXPECT_EQ(OrvexSdkListener::OnAdEvent.count(), 1);
  watch();
  EXPECT_EQ(LocalDB::plainGold(), 0);
  EXPECT_EQ(LocalDB::plainDiamond(), 5);
  EXPECT_FLOAT_EQ(FreeAds::remainingSeconds(FreeAds::Kind::Diamond), 240.f);
}

TEST_F(RewardsTest, RepairPaintAndTrialGrantOnAWatchedVideoOnly) {
  struct Case {
    const char* flow;
    void (*request)();
    M message;
  } cases[] = {
      {"repair", [] { XGlobal::getFreeRepair(1); }, M::GetFreeRepairSuccess},
      {"paint", [] { XGlobal::getFreeColor(1, 2); }, M::GetFreeColorSuccess},
      {"trial", [] { XGlobal::getFreeTrialCar(2); }, M::GetFreeTrialCarSuccess},
  };
  for (const Case& c : cases) {
    for (bool watched : {false, true}) {
      LocalDB::updateCarReducedMaintainNum(1, 100);
      LocalDB::startMaintainCar(1);
      XGlobal::canFreeRepair = true;
      const int repairs = LocalDB::freeRepairCount;
      BusRecorder bus;
      // The paint is applied while the pending car and colour are still set.
      int colourSeen = -1;
      struct Peek : MsgMediator {
        int* out;
        explicit Peek(int* o) : out(o) { MsgFacade::registorMediator(this); }
        void handleMsg(MsgFacade::MsgType id, const MsgFacade::Body&, const MsgFacade::Action&) override {
          if (id == MsgFacade::MsgType::GetFreeColorSuccess) *out = XGlobal::curFreeColorIdx;
        }
      } peek(&colourSeen);
      c.request();
      EXPECT_EQ(OrvexSdk::Instance().lastRewardId(), XGlobal::kAdRewardId) << c.flow;
      if (watched)
        watch();
      else
        sdk.closeCard();
      EXPECT_EQ(bus.count(c.message), watched ? 1 : 0) << c.flow;
      const bool repaired = watched && c.message == M::GetFreeRepairSuccess;
      EXPECT_EQ(LocalDB::getCarReducedMaintainNum(1), repaired ? 0 : 100) << c.flow;
      EXPECT_EQ(LocalDB::getCarStartMaintainTime(1) == 0, repaired) << c.flow;
      EXPECT_EQ(LocalDB::freeRepairCount, repairs + (repaired ? 1 : 0)) << c.flow;
      EXPECT_EQ(XGlobal::canFreeRepair, !repaired) << c.flow;
      if (repaired) {
        EXPECT_EQ(bus.seen.back().body, 1);  // the car index
      }
      if (watched && c.message == M::GetFreeColorSuccess) {
        EXPECT_EQ(colourSeen, 2);
      }
      if (watched) {  // nothing stays pending after a grant
        EXPECT_EQ(XGlobal::curFreeRepairCarIdx + XGlobal::curFreeColorIdx + XGlobal::curFreeTrialCarIdx, -3);
      }
    }
  }
}

TEST_F(RewardsTest, TheDailyCapStopsFreeVideosUntilTheNextDay) {
  LocalDB::updateFreeCoinCount(XReadOnly::MAX_FREE_COIN_COUNT - 1);
  EXPECT_FALSE(FreeAds::exhausted());
  LocalDB::updateFreeCoinCount(1);
  EXPECT_TRUE(FreeAds::exhausted());
  clock.setLocal(2026, 6, 16);
  start();
  EXPECT_FALSE(FreeAds::exhausted());
}

}  // namespace
