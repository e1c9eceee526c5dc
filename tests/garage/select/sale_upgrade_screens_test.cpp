// The sale offer and the two upgrade screens on the shipped layouts: prices
// and icons per offer, buying or refusing, the trial car index, the upgrade
// labels at a level and at the cap, shortages, and the after-race next step.
#include "career/car_upgrade.h"
#include "career/reward_ads_link.h"
#include "garage/sale/car_sale_dlg.h"
#include "garage/select/screens_fixture.h"
#include "garage/upgrade/upgrade_panel.h"
#include "race/upgrade/race_result_link.h"
#include "race/upgrade/upgrade_car_dlg.h"

using T = MsgFacade::MsgType;

// Follows one offer through a shortage, a purchase and a refusal on the same dialog. The steps
// share the stored gold, the unlocked cars and the message log, so their order matters: car 1 has
// to be still locked when the shortage is tried.
TEST_F(ScreensTest, SaleOfferFromAMatchSellsTheCarOrSendsToTheShop) {
  auto* sale = screen<CarSaleDlg>("CarSaleDlg");
  sl::SceneObject& root = sale->object();
  sale->updateContent(CarSaleFrom::SelectMatch, -1);  // the level's sale car: car 1, 1234 gold
  EXPECT_TRUE(activeAt(root, "OnlyCarPanel"));
  EXPECT_FALSE(activeAt(root, "TestDrivePanel"));
  EXPECT_TRUE(activeAt(root, "ads"));
  EXPECT_TRUE(activeAt(root, "OnlyCarPanel/IconGold"));
  EXPECT_FALSE(activeAt(root, "OnlyCarPanel/IconDiamond"));
  EXPECT_EQ(textAt(root, "OnlyCarPanel/PriceAfter"), "1234");
  // Making the offer already sets the trial index to the offered car, before any button is
  // pressed; the refusal at the end puts it back to -1.
  EXPECT_EQ(XGlobal::curFreeTrialCarIdx, 1);
  // 1000 is short of 1234, so the same button that sells the car asks for the shop instead and
  // leaves the car locked.
  setMoney(1000, 0);
  click(root, "OnlyCarPanel/OnlyCar");
  EXPECT_EQ(log.count(T::ShowShopDlg), 1);
  EXPECT_FALSE(LocalDB::isCarUnlocked(1));
  // Now the price is covered: 1500 - 1234 leaves the 266 checked below.
  setMoney(1500, 0);
  click(root, "OnlyCarPanel/OnlyCar");
  EXPECT_TRUE(LocalDB::isCarUnlocked(1));
  EXPECT_EQ(LocalDB::plainGold(), 266);
  EXPECT_EQ(log.count(T::ShowGarage), 1);
  click(root, "Btn-NotBuy");
  EXPECT_EQ(XGlobal::curFreeTrialCarIdx, -1);
}

TEST_F(ScreensTest, TestDriveOfferShowsBothPricesAndHasNoTrial) {
  // Has to be set before updateContent, which takes the car from the match here and not from its
  // second argument.
  XGlobal::instance->curCfgMatch.needCarIdx = 2;  // 500 diamonds
  auto* sale = screen<CarSaleDlg>("CarSaleDlg");
  sl::SceneObject& root = sale->object();
  sale->updateContent(CarSaleFrom::TestDrive, 1);  // the argument gives way to the match's car
  EXPECT_EQ(sale->curCarIdx, 2);
  EXPECT_TRUE(activeAt(root, "TestDrivePanel"));
  EXPECT_FALSE(activeAt(root, "ads"));
  EXPECT_TRUE(activeAt(root, "TestDrivePanel/IconDiamond"));
  EXPECT_EQ(textAt(root, "TestDrivePanel/PriceBefore"), "500");
  EXPECT_EQ(textAt(root, "TestDrivePanel/PriceAfter"), "400");
  // Exactly the reduced price: 400 diamonds buy the car and leave 0, so the amount charged is
  // PriceAfter and not the 500 of PriceBefore.
  setMoney(0, 400);
  click(root, "TestDrivePanel/TestCar");
  EXPECT_TRUE(LocalDB::isCarUnlocked(2));
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
}

TEST_F(ScreensTest, FreeTrialAsksForTheVideoOfTheOfferedCar) {
  // Stands in for the ads service and notes the car asked for. It starts at -1, so a 1 afterwards
  // proves both that the call came and that it named the offered car.
  struct Ads : RewardAdsLink {
    int trialCar = -1;
    void getFreeTrialCar(int carIdx) override { trialCar = carIdx; }
  } ads;
  RewardAdsLink::set(&ads);
  auto* sale = screen<CarSaleDlg>("CarSaleDlg");
  sale->updateContent(CarSaleFrom::LastLevel, -1);
  click(sale->object(), "ads");
  // The link holds a pointer to a local object, so it is cleared before that object goes out of
  // scope. A failed ASSERT inside click leaves just click, so this still runs.
  RewardAdsLink::set(nullptr);
  EXPECT_EQ(ads.trialCar, 1);
  EXPECT_FALSE(LocalDB::isCarUnlocked(1));  // a trial is no purchase
}

TEST_F(ScreensTest, AfterRaceDialogUpgradesTheCarJustRaced) {
  // The dialog is given no car of its own; it works on the current one, so this comes before show.
  LocalDB::updateCurCarIdx(0);
  auto* dlg = screen<UpgradeCarDlg>("UpgradeCarDlg");
  sl::SceneObject& root = dlg->object();
  dlg->show();
  // Labels count from one while stored levels count from zero: level 0 reads "Level 1", and level
  // 12 further down reads "Level 13".
  EXPECT_EQ(textAt(root, "Panel/TopSpeed/Lab-Level"), "Level 1");
  EXPECT_EQ(textAt(root, "Panel/TopSpeed/Icon-Gold/Lab-Price"), "500");
  EXPECT_EQ(textAt(root, "Panel/Acc/Max/Lab-Before"), "5");
  // One step of Acc takes 0.3 off: 5.0 - 0.3 = 4.7. The space in "Lab- After" belongs to the
  // object's name in the layout.
  EXPECT_EQ(textAt(root, "Panel/Acc/Lab- After"), "4.7");
  EXPECT_FALSE(activeAt(root, "Panel/TopSpeed/Icon-Diamond"));
  // Outside a race (no HUD) a shortage opens the shop.
  setMoney(100, 0);
  click(root, "Panel/TopSpeed/Btn");
  EXPECT_EQ(log.count(T::ShowShopDlg), 1);
  EXPECT_EQ(CarUpgrade::level(0, UpgradeType::TopSpeed), 0);
  // The first step costs 500, so 600 leaves 100, and the stored level goes from 0 to 1.
  setMoney(600, 0);
  click(root, "Panel/TopSpeed/Btn");
  EXPECT_EQ(CarUpgrade::level(0, UpgradeType::TopSpeed), 1);
  EXPECT_EQ(LocalDB::plainGold(), 100);
  EXPECT_EQ(textAt(root, "Panel/TopSpeed/Lab-Level"), "Level 2");
  EXPECT_TRUE(activeAt(root, "Panel/TopSpeed/upgrade"));
  // The upgrade effect is on right after the purchase and switches itself off by the time 1.1 s
  // have run.
  frames(1.1f);
  EXPECT_FALSE(activeAt(root, "Panel/TopSpeed/upgrade"));
  // At the cap: "Max", no price, the full upgrade gone once every stat is there.
  for (UpgradeType t : kUpgradeTypes) CarUpgrade::setLevel(0, t, 12);
  // setLevel changes the stored levels behind the dialog's back, so its labels have to be
  // refreshed by hand before they are read.
  dlg->updateLabs();
  EXPECT_EQ(textAt(root, "Panel/TopSpeed/Lab-Level"), "Level 13");
  EXPECT_EQ(textAt(root, "Panel/TopSpeed/Lab- After"), "Max");
  EXPECT_FALSE(activeAt(root, "Panel/TopSpeed/Icon-Gold"));
  EXPECT_FALSE(activeAt(root, "Panel/TopSpeed/Max"));
  EXPECT_FALSE(activeAt(root, "Panel/Btn-Full"));
  EXPECT_TRUE(LocalDB::isCarFullLv(0));
}

TEST_F(ScreensTest, AfterRaceNextLeadsToTheSaleOfferOnlyAfterAWeakSaleRace) {
  // Supplies the star count of the race just finished, so each case can choose it without running
  // a race.
  struct Stars : RaceResultLink {
    int n = 3;
    int curLevelStarNum() const override { return n; }
  } stars;
  RaceResultLink::set(&stars);
  auto* dlg = screen<UpgradeCarDlg>("UpgradeCarDlg");
  XGlobal::curBigLv = 0;
  XGlobal::curSubLv = 0;  // the level's sale race; its sale car (1) is locked
  // Three stars lead back to the garage; two are few enough for the sale offer.
  struct Case {
    int stars;
    T sent;
  } cases[] = {{3, T::BackToGarage}, {2, T::ShowCarSaleDlg}};
  for (const Case& c : cases) {
    stars.n = c.stars;
    // Emptied for each case, so that the last message read below comes from this click.
    log.sent.clear();
    dlg->show();
    click(dlg->object(), "Panel/Btn-Next");
    // back() on an empty vector is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(log.sent.empty());
    EXPECT_EQ(log.sent.back().first, c.sent) << c.stars;
  }
  // Reads the message left by the last case, so the two-star case has to stay last in the table.
  EXPECT_EQ(CarSaleDlg::fromBody(log.sent.back().second), CarSaleFrom::LastLevel);
  RaceResultLink::set(nullptr);
}

TEST_F(ScreensTest, GaragePanelShowsTheNextLevelAndItsPreview) {
  auto* panel = screen<UpgradePanel>("UpgradePanel");
  sl::SceneObject& root = panel->object();
  panel->carIdx = 0;
  // Set before show, so that the panel starts with level 1 as current and level 2 as next.
  CarUpgrade::setLevel(0, UpgradeType::Acc, 1);
  panel->show();
  EXPECT_EQ(textAt(root, "UpgradeList/Btn-Acc/Lab-Level"), "Level 2");
  EXPECT_EQ(textAt(root, "C-LB-CarArgument/NextAbility/Acc"), "4.40 s");  // 5.0 - 2 x 0.3
  EXPECT_EQ(textAt(root, "C-LB-CarArgument/CurrentAbility/Acc"), "4.70 s");
  auto* fill = root.find("C-LB-CarArgument/Prog-ACC/Fill2")->getComponent<sl::RectTransform>();
  // Fill2 is the preview bar: its width is that of level 2, one above the stored level.
  EXPECT_FLOAT_EQ(fill->sizeDelta.x, CarUpgrade::previewWidth(0, UpgradeType::Acc, 2));
  setMoney(10, 0);
  panel->onUpgradeCar(static_cast<int>(UpgradeType::Acc));  // too little: nothing changes
  panel->onUpgradeCar(7);                                   // no such stat
  EXPECT_EQ(CarUpgrade::level(0, UpgradeType::Acc), 1);
  // Unlike the after-race dialog, this panel does not ask for the shop when gold is short.
  EXPECT_EQ(log.count(T::ShowShopDlg), 0);
  setMoney(2000, 0);
  int effects = 0;
  // Counts purchase reports: the full upgrade raises several stats but reports once.
  panel->onPurchased = [&] { ++effects; };
  panel->onUpgradeFull();
  EXPECT_EQ(effects, 1);
  EXPECT_FALSE(activeAt(root, "Btn-FullUpgrade"));
  EXPECT_EQ(textAt(root, "C-LB-CarArgument/NextAbility/TopSpd"), "Max");
  EXPECT_FALSE(activeAt(root, "C-LB-CarArgument/Prog-TOP SPD/Fill2"));
  EXPECT_TRUE(LocalDB::isCarFullLv(0));
}
