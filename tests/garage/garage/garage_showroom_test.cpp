// The showroom on the real garage scene: stepping through the cars, the lock
// and price with the VIP factor, buying (refused with nothing changed when
// money is short), the buy-car offer, the maintenance badges, painting for
// diamonds, free for VIP and after a video, and the race start's choice of car.
#include <gtest/gtest.h>

#include "core/bus/msg_facade.h"
#include "core/config/read_only.h"
#include "core/sdk/orvex_sdk_listener.h"
#include "garage/showroom/car_in_garage.h"
#include "garage_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace {

struct Showroom : GarageFixture {
  int cars() const { return static_cast<int>(XGameConfigs::instance->cars.size()); }
  void vip(float carBuyOff, bool freePaint) {
    // Prices read the designers' table; the paint rule the global object's copy.
    const_cast<XGameConfigs*>(XGameConfigs::instance)->globalData.vipSet[0].carBuyOff = carBuyOff;
    XGlobal::instance->vipSet[0].carBuyOff = carBuyOff;
    XGlobal::instance->vipSet[0].paintForFree = freePaint;
    LocalDB::updateVipLevel(0);
  }
  sl::Color shownPaint() { return garage->currentCar->bodyRenderer->material->color; }
};

TEST_F(Showroom, StepsRoundTheListAndShowsOneModel) {
  open();
  garage->OnLeft();  // from the first car to the last
  EXPECT_EQ(garage->curCarIdx, cars() - 1);
  EXPECT_EQ(textAt("OperateMenu/CarIndex"), std::to_string(cars()) + "/" + std::to_string(cars()));
  EXPECT_EQ(textAt("CarTitle/Name"), XGameConfigs::instance->cars[cars() - 1].name);
  garage->OnRight();  // and on round to the first
  EXPECT_EQ(garage->curCarIdx, 0);
  frames(1);
  EXPECT_EQ(garage->carRoot->transform().childCount(), 1u);  // replaced, never stacked
  ASSERT_TRUE(garage->currentCar);
  const sl::Color c = XUser::instance->cars[0].color;
  EXPECT_FLOAT_EQ(shownPaint().r, c.r);
}

TEST_F(Showroom, LockedCarShowsItsVipPriceAndBuysAtIt) {
  open([] { LocalDB::updateGold(1000); });
  setCarPrice(1, PriceType::Gold, 1000);
  vip(-0.1f, false);
  garage->updateCurCar(1, true);
  EXPECT_TRUE(shown("OperateMenu/CarLocked"));
  EXPECT_TRUE(shown("OperateMenu/CarLocked/Icon-Gold"));
  EXPECT_FALSE(shown("OperateMenu/CarLocked/Icon-Diamond"));
  EXPECT_FALSE(shown("OperateMenu/MenuList"));
  EXPECT_EQ(textAt("OperateMenu/CarLocked/Text"), "900");
  EXPECT_EQ(LocalDB::curCarIdx, 0);  // browsing a locked car keeps the current one
  EXPECT_FALSE(shown("CarTitle/Tag")) << "a car for sale is not the player's ride";
  garage->onBuyCar();
  EXPECT_TRUE(LocalDB::isCarUnlocked(1));
  EXPECT_EQ(LocalDB::plainGold(), 100);
  EXPECT_EQ(textAt("TOP/BG/Gold/Text"), "100");
  EXPECT_EQ(LocalDB::curCarIdx, 1);
  EXPECT_TRUE(shown("OperateMenu/MenuList"));
  EXPECT_TRUE(shown("CarTitle/Tag"));
}

TEST_F(Showroom, TooLittleMoneyChangesNothing) {
  open([] {
    LocalDB::updateGold(899);
    LocalDB::updateDiamond(5);
  });
  setCarPrice(1, PriceType::Gold, 900);
  setCarPrice(2, PriceType::Diamond, 6);
  for (int car : {1, 2}) {
    garage->updateCurCar(car, true);
    garage->onBuyCar();
    EXPECT_FALSE(LocalDB::isCarUnlocked(car));
  }
  EXPECT_EQ(LocalDB::plainGold(), 899);
  EXPECT_EQ(LocalDB::plainDiamond(), 5);
  EXPECT_EQ(garage->curPopupState, PopupState::None);
}

TEST_F(Showroom, LoginRewardCarOpensTheLoginRewardInsteadOfSelling) {
  open([] { LocalDB::hasLoginReward = false; });
  setCarPrice(3, PriceType::Other, 0);
  garage->updateCurCar(3, true);
  EXPECT_FALSE(shown("OperateMenu/CarLocked/Text"));
  garage->onBuyCar();
  EXPECT_EQ(garage->curPopupState, PopupState::LoginReward);
  EXPECT_FALSE(LocalDB::isCarUnlocked(3));
}

TEST_F(Showroom, BuyCarOfferIsTwentyPercentOffTheVipPrice) {
  open([] {
    LocalDB::updateGold(720);
    LocalDB::hasLoginReward = false;
  });
  setCarPrice(1, PriceType::Gold, 1000);
  vip(-0.1f, false);
  LocalDB::updateCurCarIdx(1);
  MsgFacade::sendMsg(MsgFacade::MsgType::ShowBuyCarTip);
  EXPECT_EQ(textAt("TOP/BuyCarTip/Price"), "720");
  EXPECT_TRUE(shown("TOP/BuyCarTip/Gold"));
  EXPECT_FALSE(shown("TOP/BuyCarTip/Diamond"));
  garage->commonClick("GetNow");
  EXPECT_TRUE(LocalDB::isCarUnlocked(1));
  EXPECT_EQ(LocalDB::plainGold(), 0);
  EXPECT_EQ(garage->curPopupState, PopupState::None);
}

TEST_F(Showroom, ShortOfMoneyTheOfferComesBackAfterTheShop) {
  open([] {
    LocalDB::updateGold(10);
    LocalDB::hasLoginReward = false;
  });
  setCarPrice(1, PriceType::Gold, 1000);
  LocalDB::updateCurCarIdx(1);
  garage->setPopupState(PopupState::BuyCarTip);
  garage->commonClick("GetNow");
  EXPECT_EQ(LocalDB::plainGold(), 10);
  garage->setPopupState(PopupState::Shop);
  garage->setPopupState(PopupState::None);  // the shop hides...
  seconds(0.2f);
  EXPECT_EQ(garage->curPopupState, PopupState::BuyCarTip);  // ...and the offer returns
}

TEST_F(Showroom, WearAndRepairDecideTheRaceButtonAndBadges) {
  open();
  struct Case {
    int wear;
    bool repairing;
    bool next, needs, badge;
  } cases[] = {{0, false, true, false, false},
               {60, false, true, false, true},
               {100, false, false, true, true},
               {10, true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wear);
    LocalDB::updateCarReducedMaintainNum(0, c.wear);
    if (c.repairing) LocalDB::startMaintainCar(0);
    garage->updateCurCar(0, true);
    EXPECT_EQ(shown("OperateMenu/MenuList/Btn-Next"), c.next);
    EXPECT_EQ(shown("OperateMenu/NeedsMaintain"), c.needs);
    EXPECT_EQ(shown("OperateMenu/MenuList/Btn-Maintain/New"), c.badge);
    EXPECT_FALSE(shown("OperateMenu/MenuList/Btn-Upgrade/New"));
  }
}

TEST_F(Showroom, StatTextsShowTheBarsClampedValues) {
  open();
  auto& car = const_cast<XGameConfigs::Car&>(XGameConfigs::instance->cars[0]);
  car.topSpeed = XGameConfigs::instance->maxTopSpeed + 100;
  garage->updateCurCar(0, true);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%g km/h",
                static_cast<double>(XGameConfigs::instance->maxTopSpeed));
  EXPECT_EQ(textAt("CarArgument/TopSpd"), expected);
  EXPECT_NE(textAt("CarArgument/BG-CarValue/Lab-Value"), "0");
}

struct Paint : Showroom {
  int other = 0;  // a colour car 0 does not have yet
  void SetUp() override {
    Showroom::SetUp();
    open([] { LocalDB::hasLoginReward = false; });
    garage->OnOperateColor();
    const int current = LocalDB::getCarCurColor(0);
    for (int i = 0; i < static_cast<int>(XGlobal::instance->carColors.size()); ++i)
      if (i != current && !LocalDB::isColorUnlocked(0, i)) {
        other = i;
        break;
      }
  }
};

TEST_F(Paint, TwoDiamondsPaintOnceThenTheShopOpens) {
  LocalDB::updateDiamond(2);
  garage->selectColor(other);
  EXPECT_EQ(textAt("OperateColor/Btn-Painting/Icon/Price"), "2");
  EXPECT_TRUE(shown("OperateColor/ads"));
  EXPECT_NE(LocalDB::getCarCurColor(0), other);  // a preview only
  garage->onPaintColor();
  EXPECT_EQ(LocalDB::getCarCurColor(0), other);
  EXPECT_TRUE(LocalDB::isColorUnlocked(0, other));
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
  EXPECT_EQ(textAt("TOP/BG/Diamond/Text"), "0");
  // The next new colour finds no diamonds: the shop on its diamond tab.
  int third = -1;
  for (int i = 0; i < static_cast<int>(XGlobal::instance->carColors.size()); ++i)
    if (!LocalDB::isColorUnlocked(0, i)) third = i;
  ASSERT_GE(third, 0);
  garage->selectColor(third);
  garage->onPaintColor();
  EXPECT_EQ(garage->curPopupState, PopupState::Shop);
  EXPECT_EQ(dlg("ShopDlg").tab, ShopTab::Diamond);
  EXPECT_EQ(LocalDB::getCarCurColor(0), other);
}

TEST_F(Paint, TheCurrentColourDoesNothingAndOwnedColoursAreFree) {
  LocalDB::updateDiamond(10);
  garage->selectColor(LocalDB::getCarCurColor(0));
  garage->onPaintColor();
  EXPECT_EQ(LocalDB::plainDiamond(), 10);
  LocalDB::updateColorUnlocked(0, other, true);
  garage->selectColor(other);
  EXPECT_EQ(textAt("OperateColor/Btn-Painting/Icon/Price"), "0");
  garage->onPaintColor();
  EXPECT_EQ(LocalDB::getCarCurColor(0), other);
  EXPECT_EQ(LocalDB::plainDiamond(), 10);
}

TEST_F(Paint, VipPaintsForFree) {
  vip(0, true);
  garage->OnOperateUpgrade();
  garage->OnOperateColor();  // re-entered: the locks reflect the VIP level
  EXPECT_FALSE(garage->colorItems[other]->find("Icon-Lock")->activeSelf());
  garage->selectColor(other);
  EXPECT_EQ(textAt("OperateColor/Btn-Painting/Icon/Price"), "0");
  garage->onPaintColor();
  EXPECT_EQ(LocalDB::getCarCurColor(0), other);
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
}

TEST_F(Paint, AWatchedVideoPaintsAndAClosedOneDoesNot) {
  // A video closed early grants nothing.
  sl::SdkSettings sdk = sl::PlatformSdk::instance().settings();
  sdk.noAds = false;
  sl::PlatformSdk::instance().configure(sdk);
  garage->selectColor(other);
  garage->onGetFreeColor();
  EXPECT_EQ(sl::PlatformSdk::instance().card(), sl::PlatformSdk::Card::Rewarded);
  sl::PlatformSdk::instance().closeCard();
  EXPECT_NE(LocalDB::getCarCurColor(0), other);
  EXPECT_FALSE(LocalDB::isColorUnlocked(0, other));
  // One watched to the end unlocks and applies the colour, without diamonds.
  sdk.noAds = true;
  sl::PlatformSdk::instance().configure(sdk);
  garage->onGetFreeColor();
  EXPECT_EQ(LocalDB::getCarCurColor(0), other);
  EXPECT_TRUE(LocalDB::isColorUnlocked(0, other));
  EXPECT_EQ(XGlobal::curFreeColorIdx, -1);
}

// ---- the race start --------------------------------------------------------

struct RaceStart : Showroom {
  XGameConfigs::Match& match() {
    auto& m = const_cast<XGameConfigs::Match&>(XGameConfigs::instance->matchLevels[0].matches[0]);
    return m;
  }
  std::vector<int> carsOf(CarRange r) {
    std::vector<int> out;
    for (int i = 0; i < cars(); ++i)
      if (XGameConfigs::instance->cars[i].carRangeId == r) out.push_back(i);
    return out;
  }
  void SetUp() override {
    Showroom::SetUp();
    open([] { LocalDB::hasLoginReward = false; });
    XGlobal::curBigLv = 0;
    XGlobal::curSubLv = 0;
  }
};

TEST_F(RaceStart, AClassMatchTakesTheHighestUsableCarOfThatClass) {
  const std::vector<int> b = carsOf(CarRange::B);
  ASSERT_GE(b.size(), 2u);
  match().needCarRange = CarRange::B;
  match().needCarIdx = -1;
  match().type = MatchType::Classic;
  LocalDB::updateCarUnlocked(b[0], true);
  EXPECT_EQ(GarageScene::chooseRaceCar(match()), b[0]);
  LocalDB::updateCarUnlocked(b[1], true);
  EXPECT_EQ(GarageScene::chooseRaceCar(match()), b[1]);
  LocalDB::updateCarReducedMaintainNum(b[1], 100);  // worn out: the next one down
  EXPECT_EQ(GarageScene::chooseRaceCar(match()), b[0]);
  garage->OnRaceNow();
  EXPECT_EQ(garage->curState, State::Loading);
  EXPECT_EQ(LocalDB::curCarIdx, b[0]);
  EXPECT_EQ(XGlobal::instance->curCfgMatch.scene, match().scene);
  EXPECT_TRUE(LocalDB::getSubLevelNewRace(0, 0));  // played once: its new-race badge goes
}

TEST_F(RaceStart, ALockedClassShowsItsBestCarWithTheSaleOffer) {
  const std::vector<int> b = carsOf(CarRange::B);
  match().needCarRange = CarRange::B;
  match().needCarIdx = -1;
  match().type = MatchType::Classic;
  int highest = b.back();
  setCarPrice(highest, PriceType::Gold, 5000);
  garage->OnNext();
  garage->OnRaceNow();
  EXPECT_EQ(garage->curState, State::Garage);
  EXPECT_EQ(garage->curCarIdx, highest);
  EXPECT_EQ(garage->curGarageState, GarageState::CarSale);
  EXPECT_TRUE(sale().isShow);
  EXPECT_EQ(sale().curCarIdx, highest);
  // With a trial car pending the race starts with it instead.
  XGlobal::curFreeTrialCarIdx = highest;
  garage->OnRaceNow();
  EXPECT_EQ(garage->curState, State::Loading);
  EXPECT_EQ(LocalDB::curCarIdx, highest);
}

// The whole trial: the sale offer's video, the race with the car, and the next
// garage (a new scene, as after any race) where the car is still for sale.
TEST_F(RaceStart, ATrialDriveIsOneRaceAndTheCarStaysForSale) {
  const std::vector<int> b = carsOf(CarRange::B);
  match().needCarRange = CarRange::B;
  match().needCarIdx = -1;
  match().type = MatchType::Classic;
  const int car = b.back();
  setCarPrice(car, PriceType::Gold, 5000);
  LocalDB::updateGold(100);
  const int owned = LocalDB::curCarIdx;
  garage->OnNext();
  garage->OnRaceNow();
  ASSERT_EQ(garage->curGarageState, GarageState::CarSale);
  sale().onGetFreeTrialCar();  // the desktop's video plays to its end at once
  EXPECT_EQ(garage->curState, State::Loading);
  EXPECT_EQ(LocalDB::curCarIdx, car);          // raced with the trial car
  EXPECT_EQ(XGlobal::curFreeTrialCarIdx, -1);  // the reward is spent
  EXPECT_FALSE(LocalDB::isCarUnlocked(car));
  EXPECT_EQ(LocalDB::plainGold(), 100);

  // Back from the race: a new world and garage on the same profile.
  world.reset();
  world = std::make_unique<sl::World>();
  world->addSystem(sl::RenderSystem::createNull(*world));
  open([] { LocalDB::hasLoginReward = false; });
  match().needCarRange = CarRange::B;  // the new world read the configuration again
  match().needCarIdx = -1;
  setCarPrice(car, PriceType::Gold, 5000);
  EXPECT_EQ(garage->curCarIdx, car);  // shown with its price, the owned car kept
  EXPECT_TRUE(shown("OperateMenu/CarLocked"));
  EXPECT_TRUE(LocalDB::isCarUnlocked(owned));
  garage->OnNext();  // a locked car goes nowhere
  EXPECT_EQ(garage->curState, State::Garage);
  garage->OnRaceNow();
  EXPECT_EQ(garage->curState, State::Garage);
  EXPECT_EQ(garage->curGarageState, GarageState::CarSale);
  EXPECT_EQ(sale().curCarIdx, car);
  EXPECT_FALSE(LocalDB::isCarUnlocked(car));
}

TEST_F(RaceStart, ALoginRewardCarIsShownWithoutAnOffer) {
  match().needCarIdx = 3;
  match().type = MatchType::Classic;
  setCarPrice(3, PriceType::Other, 0);
  garage->OnRaceNow();
  EXPECT_EQ(garage->curState, State::Garage);
  EXPECT_EQ(garage->curCarIdx, 3);
  EXPECT_FALSE(sale().isShow);
}

TEST_F(RaceStart, ATestDriveRacesTheLockedCar) {
  match().needCarIdx = 5;
  match().type = MatchType::TestDrive;
  ASSERT_FALSE(LocalDB::isCarUnlocked(5));
  garage->OnRaceNow();
  EXPECT_EQ(garage->curState, State::Loading);
  EXPECT_EQ(LocalDB::curCarIdx, 5);
}

TEST_F(RaceStart, TheTutorialMessageKeepsCarZeroAsItIs) {
  LocalDB::updateCarUnlocked(1, true);
  LocalDB::updateCurCarIdx(1);
  XGlobal::instance->guideMatch.needCarIdx = 0;
  MsgFacade::sendMsg(MsgFacade::MsgType::ShowGuideScene);
  EXPECT_EQ(garage->curState, State::Loading);
  EXPECT_EQ(LocalDB::curCarIdx, 1);
  EXPECT_EQ(XGlobal::instance->curCfgMatch.scene, XGlobal::instance->guideMatch.scene);
}

TEST_F(RaceStart, TheAutoplayCareerGoesThroughTheLevelScreen) {
  RaceRunOptions::autoplay = true;
  open([] { LocalDB::updateForceGuide(false); });
  frames(2);
  EXPECT_EQ(garage->curState, State::SelectLevel);
  EXPECT_GE(dlg("UISelectLevel").shows, 1);
  RaceRunOptions::autoplay = false;
}

}  // namespace

namespace {

// A self-playing career whose car has worn out repairs it before choosing the
// next race; before, every match but the test drive was closed to the worn car
// and a soak career replayed the test drive for hundreds of races.
TEST_F(Showroom, TheAutoplayCareerRepairsAWornOutCarBeforeItsNextRace) {
  open([] {
    LocalDB::hasLoginReward = false;
    LocalDB::hasForceGuide = false;
    RaceRunOptions::autoplay = true;
    LocalDB::updateDiamond(20);
    LocalDB::updateCarReducedMaintainNum(0, XReadOnly::MAX_MAINTAIN_NUM);
    XGlobal::curBigLv = 0;
    XGlobal::curSubLv = -1;
  });
  frames(2);
  EXPECT_EQ(LocalDB::getCarReducedMaintainNum(0), 0);
  EXPECT_GE(dlg("UISelectLevel").shows, 1) << "the choice comes after the repair";
  RaceRunOptions::autoplay = false;
}

}  // namespace
