// The repair dialogs on their shipped layouts: what each shows, paying in each
// currency and by video, a refusal, and the countdown that ends on the clock.
#include "dialogs/maintain/maintain_dlg.h"

#include "core/global/xglobal.h"
#include "core/sdk/orvex_sdk_listener.h"
#include "dialogs/dialog_fixture.h"
#include "dialogs/maintain/maintain_timer_dlg.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

namespace {

using T = MsgFacade::MsgType;

// Each test starts with car 0 unlocked, current and fully worn, 500 gold, 5 diamonds, and the
// dialog loaded but hidden. Buttons are pressed by name through onButton, not by pointer.
class MaintainDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    LocalDB::updateCarUnlocked(0, true);
    LocalDB::updateCurCarIdx(0);
    LocalDB::updateCarReducedMaintainNum(0, 100);
    setMoney(500, 5);
    dlg = load<MaintainDlg>("MaintainDlg");
    ASSERT_NE(dlg, nullptr);
    // Drops whatever setup recorded, since a test below expects exactly one Tip.
    hooks.clear();
  }
  void TearDown() override {
    // The event is static and outlives this test's world, so its handlers must go before another
    // test raises it.
    OrvexSdkListener::OnAdEvent.clear();
    DialogTest::TearDown();
  }
  std::string text(const char* path) { return part<sl::Text>(dlg, path)->text; }
  MaintainDlg* dlg = nullptr;
};

TEST_F(MaintainDlgTest, OpensOnItsMessageShowingTheCarsWearWithoutRepairingIt) {
  EXPECT_FALSE(dlg->object().activeSelf());
  open(T::ShowMaintainDlg);
  EXPECT_TRUE(dlg->shownNow());
  EXPECT_EQ(text("Panel/Wear"), "WEAR 100%");
  EXPECT_TRUE(shown(dlg, "Panel/BtnRepair"));
  EXPECT_TRUE(shown(dlg, "Panel/BtnFinish"));
  EXPECT_EQ(text("Panel/BtnFinish/Price/Num"), "2");
  EXPECT_EQ(Maintenance::wear(0), 100);
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 0);
  open(T::ShowMaintainDlg);  // a second request while open changes nothing
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 0);
}

TEST_F(MaintainDlgTest, AGoldRepairCompletesOnTheNextFrameAndCountsOnce) {
  open(T::ShowMaintainDlg);
  // The press only starts the repair and a later frame ends it, so the state between the two can
  // be checked here before any frame runs.
  dlg->onButton("BtnRepair");
  EXPECT_TRUE(dlg->repairing);
  EXPECT_FALSE(shown(dlg, "Panel/BtnRepair"));
  EXPECT_EQ(bus.count(T::UpdateNums), 1);
  frames(0.05f);
  EXPECT_FALSE(dlg->repairing);
  EXPECT_EQ(Maintenance::wear(0), 0);
  EXPECT_EQ(LocalDB::plainGold(), 500);
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 1);
  EXPECT_EQ(text("Panel/Time"), "00:00:00");
  EXPECT_FALSE(part<sl::Button>(dlg, "Panel/BtnRepair")->interactable);
  EXPECT_EQ(hooks.count(Kind::Tip), 1);
  frames(1);
  dlg->hide();
  frames(1);
  open(T::ShowMaintainDlg);  // opened again on the repaired car: nothing more to count
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 1);
}

TEST_F(MaintainDlgTest, ARunningRepairCountsDownOnTheClockAndDiamondsFinishIt) {
  // 90 is the duration in seconds, shown as 00:01:30, and 2 is the price in diamonds of finishing
  // early, which takes the 5 from SetUp down to 3.
  Maintenance::setRules({90, 0, 2});
  open(T::ShowMaintainDlg);
  dlg->onButton("BtnRepair");
  EXPECT_EQ(text("Panel/Time"), "00:01:30");
  // The wait is measured on the clock, not in frames: 90 - 61 leaves 29 seconds. The short run of
  // frames lets the dialog refresh its text.
  clock.nowSeconds += 61;
  frames(0.05f);
  EXPECT_EQ(text("Panel/Time"), "00:00:29");
  dlg->onButton("BtnFinish");
  EXPECT_EQ(LocalDB::plainDiamond(), 3);
  EXPECT_EQ(Maintenance::wear(0), 0);
  EXPECT_FALSE(Maintenance::isRepairing(0));
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 1);
}

TEST_F(MaintainDlgTest, WithoutMoneyNothingChanges) {
  // Outside the garage scene the dialog is the race's: a toast, not the shop.
  setMoney(0, 1);
  open(T::ShowMaintainDlg);
  dlg->onButton("BtnRepair");
  // One diamond is below the price of 2, so this press is refused.
  dlg->onButton("BtnFinish");
  EXPECT_EQ(Maintenance::wear(0), 100);
  EXPECT_FALSE(Maintenance::isRepairing(0));
  EXPECT_EQ(bus.count(T::ShowShopDlg), 0);
  EXPECT_TRUE(shown(dlg, "Panel/BtnNext"));
  dlg->onButton("BtnNext");
  EXPECT_EQ(bus.count(T::ShowUpgradeCar), 1);
}

TEST_F(MaintainDlgTest, AWatchedVideoCompletesTheRepairTheDialogShows) {
  // A global flag that outlasts the test, so a test that depends on it sets its own value before
  // the dialog opens.
  XGlobal::canFreeRepair = true;
  open(T::ShowMaintainDlg);
  EXPECT_TRUE(shown(dlg, "Panel/BtnFreeRepair"));
  dlg->onButton("BtnFreeRepair");
  // The test raises the SDK event itself, with the id of the repair reward. No frame runs before
  // the checks, so the repair has to be complete when raise returns.
  OrvexSdkListener::OnAdEvent.raise(AdEventType::RewardAdShowFinished, Maintenance::VIDEO_REWARD_ID, "");
  EXPECT_EQ(Maintenance::wear(0), 0);
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 1);
  EXPECT_FALSE(shown(dlg, "Panel/BtnFinish"));
}

TEST_F(MaintainDlgTest, TheCountdownDialogEndsARepairStartedEarlierOnItsFirstFrame) {
  auto* timer = load<MaintainTimerDlg>("MaintainTimerDlg");
  ASSERT_NE(timer, nullptr);
  Maintenance::setRules({600, 0, 2});
  // Started without any dialog. The clock then passes the 600 seconds by one, so the repair is
  // overdue before the countdown is first shown.
  Maintenance::startGoldRepair(0);
  clock.nowSeconds += 601;  // the game was closed meanwhile
  XGlobal::canFreeRepair = false;
  // Sent directly because open would also run a second of frames, and the next check has to see
  // the dialog before its first one.
  MsgFacade::sendMsg(T::ShowMaintainTimerDlg);
  EXPECT_FALSE(shown(timer, "Panel/BtnFreeRepair"));  // this race's draw gave no free repair
  frames(0.05f);
  EXPECT_FALSE(Maintenance::isRepairing(0));
  EXPECT_EQ(Maintenance::wear(0), 0);
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 1);
  EXPECT_EQ(bus.count(T::UpdateCurCar), 1);

  frames(1);
  MsgFacade::sendMsg(T::ShowMaintainTimerDlg);  // sent for a car with no repair running
  frames(0.05f);
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 1);
  EXPECT_FALSE(timer->repairing);
}

}  // namespace
