// The reward dialogs on their shipped layouts: each opens from its bus
// message, its buttons are clicked where a player would click them, and what
// it shows follows the profile (rows, tabs, countdowns, the calendar, the VIP
// pages).
#include <gtest/gtest.h>

#include "career/career_fixture.h"
#include "career/missions.h"
#include "career/shop.h"
#include "dialogs/free_coin_dlg.h"
#include "dialogs/inner_shop.h"
#include "dialogs/login_reward_dlg.h"
#include "dialogs/mission_dlg.h"
#include "dialogs/shop_dlg.h"
#include "platform/core/time.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {

using M = MsgFacade::MsgType;
using Pool = MissionContentType;

class DialogsTest : public CareerTest {
 protected:
  sl::Json config() const override { return sl::Assets::loadJson("config/game.json"); }

  void SetUp() override {
    CareerTest::SetUp();
    sl::UISystem::of(*world).setScreenSize({1280, 720});
    for (const char* name : {"MissionDlg", "ShopDlg", "LoginRewardDlg", "FreeCoinDlg", "InnerShop"}) {
      sl::SceneObject* canvas = world->createObject(std::string(name) + "Canvas");
      canvas->addComponent<sl::UICanvas>();
      roots[name] = sl::loadLayout(*world, name, &canvas->transform());
    }
    world->frame(1.f / 60);
  }
  template <class T>
  T* dialog(const char* name) {
    return roots[name]->getComponent<T>();
  }
  sl::SceneObject* at(const char* root, const std::string& path) { return roots[root]->find(path); }
  bool shown(const char* root, const std::string& path) {
    sl::SceneObject* o = at(root, path);
    return o && o->activeInHierarchy();
  }
  std::string textAt(const char* root, const std::string& path) {
    sl::SceneObject* o = at(root, path);
    return o ? o->getComponent<sl::Text>()->text : "<missing>";
  }
  // A tap in the middle of the element, after a frame has laid it out.
  void click(sl::SceneObject* o) {
    ASSERT_NE(o, nullptr);
    world->frame(1.f / 60);
    sl::Vec2 c = sl::UISystem::of(*world).screenPointOf(*o->getComponent<sl::RectTransform>());
    sl::UISystem::of(*world).pointerDown(0, c);
    sl::UISystem::of(*world).pointerUp(0, c);
  }
  bool clickable(sl::SceneObject* o) { return o->getComponent<sl::Button>()->interactable; }

  std::map<std::string, sl::SceneObject*> roots;
};

TEST_F(DialogsTest, MissionRowsCollectAndTheAchievementTabScrollsToTheFirstReward) {
  auto* dlg = dialog<MissionDlg>("MissionDlg");
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(roots["MissionDlg"]->activeSelf());  // at rest a dialog is hidden
  const int achievements = static_cast<int>(XGameConfigs::instance->achievements.size());
  ASSERT_EQ(dlg->taskItems.size(), 4u);
  ASSERT_EQ(static_cast<int>(dlg->achieveItems.size()), achievements);
  EXPECT_FALSE(dlg->originItem->activeSelf());

  Missions::onEvent(MissionType::TotalMatch, 3);  // task 1 "Warm Up" and some achievement progress
  MsgFacade::sendMsg(M::ShowMissionDlg);
  frames(0.5f);  // the pop-in
  ASSERT_TRUE(dlg->isShow);
  EXPECT_TRUE(dlg->taskBtn->isOn());
  EXPECT_TRUE(shown("MissionDlg", "Window/Scroll/TaskPanel"));
  EXPECT_FALSE(shown("MissionDlg", "Window/Scroll/AchievePanel"));
  EXPECT_TRUE(shown("MissionDlg", "Window/Tabs/TaskBtn/Arrow"));

  MissionItem* warmUp = dlg->taskItems[1];
  EXPECT_EQ(warmUp->itemId, 1);
  EXPECT_TRUE(warmUp->completed);
  EXPECT_EQ(warmUp->progressTxt->getComponent<sl::Text>()->text, "3/3");
  EXPECT_TRUE(warmUp->completeObj->activeSelf());
  EXPECT_TRUE(clickable(warmUp->getRewardBtn));
  EXPECT_FALSE(clickable(dlg->taskItems[0]->getRewardBtn));  // the day's count: 1/3
  setGold(0);
  click(warmUp->getRewardBtn);
  EXPECT_EQ(LocalDB::plainGold(), 600);
  EXPECT_TRUE(warmUp->rewardGetted);
  EXPECT_TRUE(warmUp->gettedObj->activeSelf());
  EXPECT_FALSE(warmUp->getRewardBtn->activeSelf());
  EXPECT_FALSE(warmUp->gold->activeSelf());

  // No achievement waits: the tab leaves the list at its top.
  auto* panel = dlg->achievePanel->getComponent<sl::RectTransform>();
  click(at("MissionDlg", "Window/Tabs/AchieveBtn"));
  EXPECT_TRUE(shown("MissionDlg", "Window/Scroll/AchievePanel"));
  frames(0.3f);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0.f);

  // One waits far down the list: the tab scrolls to it 0.15 s later.
  LocalDB::updateVipLevel(0);  // "VIP 1"
  const int first = XGlobal::firstAchieveRewardNoGettedIdx;
  ASSERT_GT(first, 10);
  click(at("MissionDlg", "Window/Tabs/TaskBtn"));
  click(at("MissionDlg", "Window/Tabs/AchieveBtn"));
  frames(0.3f);
  EXPECT_NEAR(panel->anchoredPosition.y, MissionDlg::kRowHeight * first, 1.f);

  click(at("MissionDlg", "Window/BtnClose"));
  frames(0.5f);  // the shrink-out
  EXPECT_FALSE(dlg->isShow);
  EXPECT_FALSE(dlg->taskBtn->isOn());
}

TEST_F(DialogsTest, ShopExchangesRefuseWithAToastAndVipPagesFollowTheLevel) {
  auto* shop = dialog<ShopDlg>("ShopDlg");
  MsgFacade::sendMsg(M::ShowShopDlg, ShopDlg::ShopTabState::Diamond);
  frames(0.5f);  // the pop-in
  ASSERT_TRUE(shop->isShow);
  EXPECT_TRUE(shown("ShopDlg", "Window/DiamondContent"));
  EXPECT_FALSE(shown("ShopDlg", "Window/VipContent"));

  setDiamonds(10);
  setGold(0);
  click(at("ShopDlg", "Window/DiamondContent/Box 1"));
  EXPECT_EQ(sl::PlatformSdk::instance().toastText(), "Diamond not enough!");
  EXPECT_EQ(LocalDB::plainDiamond(), 10);
  setDiamonds(230);
  click(at("ShopDlg", "Window/DiamondContent/Box 5"));
  EXPECT_EQ(LocalDB::plainGold(), 25000);
  EXPECT_EQ(LocalDB::plainDiamond(), 30);

  // The VIP tab: no level yet, page 1 of 5, no left arrow.
  click(at("ShopDlg", "Window/Tabs/VipTg"));
  EXPECT_TRUE(shown("ShopDlg", "Window/VipContent"));
  EXPECT_FALSE(shown("ShopDlg", "Window/DiamondContent"));
  EXPECT_EQ(shop->curVipPage, 0);
  EXPECT_FALSE(shown("ShopDlg", "Window/VipContent/Btn-ArrowL"));
  EXPECT_FALSE(shown("ShopDlg", "Window/VipContent/Card/VipIcon"));
  EXPECT_EQ(textAt("ShopDlg", "Window/VipContent/Card/NO.X").rfind("NO.", 0), 0u);
  click(at("ShopDlg", "Window/VipContent/Btn-ArrowR"));
  EXPECT_EQ(shop->curVipPage, 1);
  EXPECT_TRUE(shown("ShopDlg", "Window/VipContent/BG/Vip2"));
  EXPECT_FALSE(shown("ShopDlg", "Window/VipContent/BG/Vip1"));

  // Too few diamonds for VIP: back to the diamond tab.
  click(at("ShopDlg", "Window/VipContent/BG/Btn/VipBuy"));
  EXPECT_EQ(LocalDB::vipLv, -1);
  EXPECT_TRUE(shop->diamondTg->isOn());
  EXPECT_TRUE(shown("ShopDlg", "Window/DiamondContent"));

  // Each level bought shows its page; at the fifth the buy button goes.
  setDiamonds(Shop::vipPrice() * 5);
  MsgFacade::sendMsg(M::ShowShopDlg, ShopDlg::ShopTabState::Vip);
  frames(0.5f);  // the pop-in
  for (int lv = 0; lv < 5; ++lv) {
    ASSERT_TRUE(shown("ShopDlg", "Window/VipContent/BG/Btn")) << lv;
    click(at("ShopDlg", "Window/VipContent/BG/Btn/VipBuy"));
    EXPECT_EQ(LocalDB::vipLv, lv);
    EXPECT_EQ(shop->curVipPage, lv);
    EXPECT_EQ(textAt("ShopDlg", "Window/VipContent/Card/VipLv"), "VIP " + std::to_string(lv + 1));
  }
  EXPECT_FALSE(shown("ShopDlg", "Window/VipContent/BG/Btn"));
  EXPECT_FALSE(shown("ShopDlg", "Window/VipContent/Btn-ArrowR"));
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
}

TEST_F(DialogsTest, LoginRewardCollectsTodayAndTicksTheDay) {
  auto* dlg = dialog<LoginRewardDlg>("LoginRewardDlg");
  ASSERT_TRUE(LocalDB::hasLoginReward);
  setGold(0);
  BusRecorder bus;
  MsgFacade::sendMsg(M::ShowLoginRewardDlg);
  frames(0.5f);  // the pop-in
  ASSERT_TRUE(dlg->isShow);
  EXPECT_TRUE(shown("LoginRewardDlg", "Window/Btn-Reward"));
  EXPECT_FALSE(shown("LoginRewardDlg", "Window/Btn-Continue"));
  EXPECT_TRUE(shown("LoginRewardDlg", "Window/Day/Day 1/Selected"));
  EXPECT_FALSE(shown("LoginRewardDlg", "Window/Day/Day 2/Selected"));
  EXPECT_TRUE(shown("LoginRewardDlg", "Window/Day/Day 3/Reward1"));  // the car, not owned yet
  EXPECT_EQ(textAt("LoginRewardDlg", "Window/Day/Day 3/Reward1/Num"), "Onyx Drifter");

  click(at("LoginRewardDlg", "Window/Btn-Reward"));
  frames(0.5f);  // the shrink-out
  EXPECT_EQ(LocalDB::plainGold(), 500);
  EXPECT_EQ(bus.count(M::HideLoginRewardDlg), 1);
  EXPECT_FALSE(dlg->isShow);

  // Opened again the same day: day 1 ticked, nothing to collect.
  MsgFacade::sendMsg(M::ShowLoginRewardDlg);
  frames(0.5f);  // the pop-in
  EXPECT_TRUE(shown("LoginRewardDlg", "Window/Day/Day 1/Get"));
  EXPECT_FALSE(shown("LoginRewardDlg", "Window/Btn-Reward"));
  EXPECT_TRUE(shown("LoginRewardDlg", "Window/Btn-Continue"));
  LocalDB::updateCarUnlocked(6, true);
  dlg->updateRewardState();
  EXPECT_TRUE(shown("LoginRewardDlg", "Window/Day/Day 3/Reward2"));  // owned: the replacement
  click(at("LoginRewardDlg", "Window/Btn-Continue"));
  frames(0.5f);  // the shrink-out
  EXPECT_FALSE(dlg->isShow);
  EXPECT_EQ(LocalDB::plainGold(), 500);
}

TEST_F(DialogsTest, FreeCoinButtonsCountDownAndTheDailyCapDisablesBoth) {
  auto* dlg = dialog<FreeCoinDlg>("FreeCoinDlg");
  LocalDB::startFreeCoinTime();
  clock.nowSeconds += 100;
  MsgFacade::sendMsg(M::ShowFreeCoinDlg);
  frames(0.5f);  // the pop-in
  ASSERT_TRUE(dlg->isShow);
  EXPECT_TRUE(dlg->goldCounting);
  EXPECT_FALSE(dlg->diamondCounting);
  EXPECT_FALSE(clickable(dlg->freeCoinBtn));
  EXPECT_TRUE(clickable(dlg->freeDiamondBtn));
  EXPECT_TRUE(dlg->goldCountDownTxt->activeSelf());
  EXPECT_EQ(dlg->goldCountDownTxt->getComponent<sl::Text>()->text, "00:00:20");
  frames(20.5f);
  EXPECT_FALSE(dlg->goldCounting);
  EXPECT_TRUE(clickable(dlg->freeCoinBtn));
  EXPECT_FALSE(dlg->goldCountDownTxt->activeSelf());

  // Watching the diamond video restarts its countdown when it pays.
  setDiamonds(0);
  click(dlg->freeDiamondBtn);
  EXPECT_FALSE(clickable(dlg->freeDiamondBtn));
  frames(1.2f);
  EXPECT_EQ(LocalDB::plainDiamond(), 5);
  EXPECT_TRUE(dlg->diamondCounting);

  LocalDB::updateFreeCoinCount(XReadOnly::MAX_FREE_COIN_COUNT);
  dlg->onDiamondTab(true);
  for (sl::SceneObject* b : {dlg->freeCoinBtn, dlg->freeDiamondBtn}) {
    EXPECT_FALSE(clickable(b));
    EXPECT_FALSE(b->find("Time")->activeSelf());
    EXPECT_TRUE(b->find("Text")->activeSelf());
  }
  EXPECT_FALSE(dlg->goldCounting || dlg->diamondCounting);
  MsgFacade::sendMsg(M::HideFreeCoinDlg);
  frames(0.5f);  // the shrink-out
  EXPECT_FALSE(dlg->isShow);
}

TEST_F(DialogsTest, InnerShopExchangesQuietlyAndCloses) {
  auto* shop = dialog<InnerShop>("InnerShop");
  bool opened = false;
  sl::Time::setTimeScale(0);  // a paused race: the shop still pops in
  MsgFacade::sendMsg(M::ShowInnerShop, {}, [&opened] { opened = true; });
  ASSERT_TRUE(shop->isShow);
  EXPECT_FALSE(opened);
  frames(0.5f);  // the race's callback runs once the shop has popped in
  sl::Time::setTimeScale(1);
  EXPECT_TRUE(opened);
  setDiamonds(30);
  setGold(0);
  MsgFacade::sendMsg(M::UpdateNums);
  EXPECT_EQ(textAt("InnerShop", "Window/Balance/Diamond"), "30");
  click(at("InnerShop", "Window/Box 5"));  // 200 diamonds: nothing, and no toast
  EXPECT_EQ(LocalDB::plainDiamond(), 30);
  EXPECT_EQ(sl::PlatformSdk::instance().toastText(), "");
  click(at("InnerShop", "Window/Box 1"));
  EXPECT_EQ(LocalDB::plainDiamond(), 5);
  EXPECT_EQ(LocalDB::plainGold(), 2500);
  EXPECT_EQ(textAt("InnerShop", "Window/Balance/Gold"), "2,500");
  click(at("InnerShop", "Window/Button"));
  frames(0.5f);  // the shrink-out
  EXPECT_FALSE(shop->isShow);
}

}  // namespace
