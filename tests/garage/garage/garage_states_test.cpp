// The garage's three state machines on the real garage scene: every screen
// state and garage sub-state with what entering and leaving it does, one
// popup at a time, the arrival popups, the back key at each level, the bus
// messages and the counters with the salt removed.
#include <gtest/gtest.h>

#include "core/bus/msg_facade.h"
#include "garage/showroom/drag_rotate.h"
#include "garage_fixture.h"

using T = MsgFacade::MsgType;

namespace {

struct GarageStates : GarageFixture {};

TEST_F(GarageStates, StartsInTheCarListWithTheProfilesCarAndPlainCounters) {
  open([] {
    LocalDB::updateGold(12345);
    LocalDB::updateDiamond(67);
    LocalDB::updateCurCarIdx(0);
  });
  EXPECT_EQ(garage->curState, State::Garage);
  EXPECT_EQ(garage->curGarageState, GarageState::CarList);
  EXPECT_EQ(garage->curPopupState, PopupState::None);
  EXPECT_EQ(garage->curCarIdx, 0);
  EXPECT_TRUE(LocalDB::isCarUnlocked(0));
  // Gold and diamonds are held salted; the screen shows the plain amounts.
  EXPECT_NE(LocalDB::gold, 12345.f);
  EXPECT_EQ(textAt("TOP/BG/Gold/Text"), "12345");
  EXPECT_EQ(textAt("TOP/BG/Diamond/Text"), "67");
  EXPECT_EQ(title(), "SELECT CAR");
  EXPECT_FALSE(shown("TOP/BG/BtnBack"));
  EXPECT_TRUE(shown("OperateMenu"));
  EXPECT_TRUE(shown("CarArgument"));
  EXPECT_EQ(textAt("OperateMenu/CarIndex"), "1/" + std::to_string(XGameConfigs::instance->cars.size()));
}

TEST_F(GarageStates, ScreenStatesShowAndHideTheirScreens) {
  open();
  FakeDlg& match = dlg("UISelectMatch");
  FakeDlg& level = dlg("UISelectLevel");
  garage->OnNext();  // the car is owned: on to the match list
  EXPECT_EQ(garage->curState, State::SelectMatch);
  EXPECT_EQ(match.shows, 1);
  EXPECT_FALSE(garage->uiGarage->activeSelf());
  EXPECT_EQ(title(), "SELECT LEVEL");
  // Entering the same state again does nothing; force runs leave and enter.
  garage->SetState(State::SelectMatch);
  EXPECT_EQ(match.shows, 1);
  garage->SetState(State::SelectMatch, true);
  EXPECT_EQ(match.hides, 1);
  EXPECT_EQ(match.shows, 2);
  MsgFacade::sendMsg(T::ShowSelectLevel);
  EXPECT_EQ(garage->curState, State::SelectLevel);
  EXPECT_EQ(match.hides, 2);
  EXPECT_EQ(level.shows, 1);
  MsgFacade::sendMsg(T::ShowGarage);
  EXPECT_EQ(garage->curState, State::Garage);
  EXPECT_EQ(level.hides, 1);
  EXPECT_TRUE(garage->uiGarage->activeSelf());
  EXPECT_EQ(title(), "SELECT CAR");
  MsgFacade::sendMsg(T::ShowMainMenu);
  EXPECT_EQ(garage->curState, State::MainMenu);
  EXPECT_TRUE(world->find("UIMainMenuCanvas/UIMainMenu")->activeSelf());
}

TEST_F(GarageStates, SubStatesRunTheirEnterAndLeaveSteps) {
  open();
  DragRotate* table = garage->turntable();
  ASSERT_NE(table, nullptr);
  // Painting: the paint panel instead of the car list.
  garage->OnOperateColor();
  EXPECT_EQ(garage->curGarageState, GarageState::Painting);
  EXPECT_TRUE(shown("OperateColor"));
  EXPECT_FALSE(shown("OperateMenu"));
  EXPECT_EQ(title(), "COLOR");
  EXPECT_TRUE(shown("TOP/BG/BtnBack"));
  garage->OnBack();
  EXPECT_EQ(garage->curGarageState, GarageState::CarList);
  EXPECT_FALSE(shown("OperateColor"));
  EXPECT_TRUE(shown("OperateMenu"));
  EXPECT_FALSE(shown("TOP/BG/BtnBack"));
  // Upgrade: the car turned to 145 degrees and held, its drag area off.
  garage->OnOperateUpgrade();
  EXPECT_TRUE(upgradePanelShown());
  EXPECT_TRUE(shown("CarArgument"));
  EXPECT_EQ(title(), "UPGRADE");
  EXPECT_TRUE(table->manualRot);
  EXPECT_FALSE(table->dragRegion()->activeSelf());
  EXPECT_GE(dlg("MaintainTimerDlg").hides, 1);
  garage->OnBack();
  EXPECT_FALSE(upgradePanelShown());
  EXPECT_FALSE(table->manualRot);  // the common return frees the turntable
  EXPECT_TRUE(table->dragRegion()->activeSelf());
  // Maintain: the maintenance dialog over the list.
  garage->OnOperateMaintain();
  EXPECT_EQ(dlg("MaintainDlg").shows, 1);
  garage->OnBack();
  EXPECT_EQ(dlg("MaintainDlg").hides, 1);
  // Car sale: the top bar goes while the offer is up and comes back after.
  garage->SetGarageState(GarageState::CarSale);
  EXPECT_TRUE(sale().isShow);
  EXPECT_FALSE(shown("TOP"));
  EXPECT_TRUE(table->manualRot);
  garage->OnBack();
  seconds(1);  // the hide animation
  EXPECT_FALSE(sale().object().activeSelf());
  EXPECT_TRUE(shown("TOP"));
  EXPECT_FALSE(table->manualRot);
}

TEST_F(GarageStates, OnePopupAtATimeAndTheSameOneIsNotShownAgain) {
  open();
  FakeDlg& shop = dlg("ShopDlg");
  FakeDlg& mission = dlg("MissionDlg");
  garage->setPopupState(PopupState::Shop, ShopTab::Vip);
  EXPECT_EQ(shop.shows, 1);
  EXPECT_EQ(shop.tab, ShopTab::Vip);
  garage->setPopupState(PopupState::Shop, ShopTab::Diamond);  // already open: no re-show, no tab change
  EXPECT_EQ(shop.shows, 1);
  EXPECT_EQ(shop.tab, ShopTab::Vip);
  garage->commonClick("BtnMission");
  EXPECT_EQ(garage->curPopupState, PopupState::Mission);
  EXPECT_EQ(shop.hides, 1);
  EXPECT_EQ(mission.shows, 1);
  garage->commonClick("GIFTS");
  EXPECT_EQ(shop.tab, ShopTab::CarGift);
  garage->onDriverInfo();
  EXPECT_EQ(garage->curPopupState, PopupState::DriverInfo);
  garage->onDriverInfo();  // the driver button toggles
  EXPECT_EQ(garage->curPopupState, PopupState::None);
  garage->onFreeGold();
  EXPECT_EQ(dlg("FreeCoinDlg").shows, 1);
  MsgFacade::sendMsg(T::HideFreeCoinDlg);
  EXPECT_EQ(garage->curPopupState, PopupState::None);
  garage->commonClick("Btn-MoneyAdd");  // a name the garage leaves alone
  EXPECT_EQ(garage->curPopupState, PopupState::None);
}

TEST_F(GarageStates, MissingDialogsAreSkippedNotFatal) {
  open([] {}, /*withDialogs=*/false);
  garage->setPopupState(PopupState::Shop);
  EXPECT_EQ(garage->curPopupState, PopupState::None);  // nothing shown, nothing to close
  garage->OnOperateMaintain();
  MsgFacade::sendMsg(T::ShowSettingDlg);
  MsgFacade::sendMsg(T::ShowNoticeDlg, std::string("hi"));
  garage->OnNext();
  EXPECT_EQ(garage->curState, State::SelectMatch);
  garage->OnBack();
  EXPECT_EQ(garage->curState, State::Garage);
}

TEST_F(GarageStates, FirstVisitWithANoticeAndALoginRewardShowsBothInOrder) {
  open([] {
    XGlobal::hasNotice = true;
    LocalDB::hasLoginReward = true;
    XGlobal::isPlayerHappy = true;
  });
  FakeDlg& login = dlg("LoginRewardDlg");
  // The real notice opens on its message, at once, with no text ("No Message").
  EXPECT_TRUE(world->find("NoticeDlg/NoticeDlg")->activeSelf());
  EXPECT_FALSE(XGlobal::hasNotice);
  EXPECT_EQ(login.shows, 0);
  seconds(0.25f);
  EXPECT_EQ(login.shows, 1);  // 0.2 s later
  EXPECT_EQ(garage->curPopupState, PopupState::LoginReward);
  EXPECT_EQ(tips.ratePushes, 0);  // not considered on this arrival
  EXPECT_TRUE(XGlobal::isPlayerHappy);
}

TEST_F(GarageStates, AHappyReturnAsksForARatingOnceUnlessRated) {
  open([] {
    LocalDB::hasLoginReward = false;
    XGlobal::isPlayerHappy = true;
  });
  // The prompt came before the test's presenter was plugged in; the flag is spent.
  EXPECT_FALSE(XGlobal::isPlayerHappy);
  XGlobal::isPlayerHappy = true;
  garage->SetState(State::Garage, true);
  EXPECT_EQ(tips.ratePushes, 1);
  EXPECT_FALSE(XGlobal::isPlayerHappy);
  LocalDB::updatePlayerRated(true);
  XGlobal::isPlayerHappy = true;
  garage->SetState(State::Garage, true);
  EXPECT_EQ(tips.ratePushes, 1);
}

TEST_F(GarageStates, BackKeyAtEveryLevel) {
  open();
  // A popup over the upgrade view: closed, the back button and title kept.
  garage->OnOperateUpgrade();
  garage->setPopupState(PopupState::Shop);
  MsgFacade::sendMsg(T::OnBack);
  EXPECT_EQ(garage->curPopupState, PopupState::None);
  EXPECT_EQ(garage->curGarageState, GarageState::Upgrade);
  EXPECT_EQ(title(), "UPGRADE");
  EXPECT_TRUE(shown("TOP/BG/BtnBack"));
  MsgFacade::sendMsg(T::OnBack);
  EXPECT_EQ(garage->curGarageState, GarageState::CarList);
  // A popup over the car list: closed, back button hidden again.
  garage->onFreeGold();
  EXPECT_TRUE(shown("TOP/BG/BtnBack"));
  MsgFacade::sendMsg(T::OnBack);
  EXPECT_FALSE(shown("TOP/BG/BtnBack"));
  EXPECT_EQ(title(), "SELECT CAR");
  // The match list goes back to the garage.
  garage->OnNext();
  MsgFacade::sendMsg(T::OnBack);
  EXPECT_EQ(garage->curState, State::Garage);
  // On the car list a rating prompt is closed first; then back leads to the title.
  tips.promptOpen = true;
  MsgFacade::sendMsg(T::OnBack);
  EXPECT_EQ(garage->curState, State::Garage);
  MsgFacade::sendMsg(T::OnBack);
  EXPECT_EQ(garage->curState, State::MainMenu);
  // Loading and the title's own back are not the garage's.
  MsgFacade::sendMsg(T::OnBack);
  EXPECT_EQ(garage->curState, State::MainMenu);
}

TEST_F(GarageStates, MessagesReachTheirDialogs) {
  open();
  MsgFacade::sendMsg(T::ShowBuyCarTip);
  EXPECT_EQ(garage->curPopupState, PopupState::BuyCarTip);
  EXPECT_TRUE(shown("TOP/BuyCarTip"));
  garage->commonClick("Later");
  EXPECT_FALSE(shown("TOP/BuyCarTip"));
  XGlobal::missionRewardNoGettedCount = 2;
  MsgFacade::sendMsg(T::UpdateNewMissionRewardTip);
  EXPECT_TRUE(shown("TOP/BG/BtnMission/New"));
  XGlobal::missionRewardNoGettedCount = 0;
  MsgFacade::sendMsg(T::UpdateNewMissionRewardTip);
  EXPECT_FALSE(shown("TOP/BG/BtnMission/New"));
  LocalDB::updateGold(500);
  MsgFacade::sendMsg(T::UpdateNums);
  EXPECT_EQ(textAt("TOP/BG/Gold/Text"), std::to_string(LocalDB::plainGold()));
  // The sale offer of a map level's last race shows that level's sale car.
  MsgFacade::sendMsg(T::ShowCarSaleDlg, CarSaleFrom::LastLevel);
  const int saleCar = XGameConfigs::instance->matchLevels[XGlobal::curBigLv].saleCarIdx;
  EXPECT_EQ(garage->curGarageState, GarageState::CarSale);
  EXPECT_EQ(garage->curCarIdx, saleCar);
  EXPECT_TRUE(sale().isShow);
  EXPECT_EQ(sale().curCarIdx, saleCar);
}

}  // namespace
