// The platform SDK door: the rewarded flow as the game's free rewards use it,
// and the desktop cards' behaviour without rendering.
#include <gtest/gtest.h>

#include "core/sdk/orvex_sdk.h"
#include "core/sdk/orvex_sdk_listener.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace {

struct Sdk : testing::Test {
  sl::World world;
  sl::PlatformSdk& platform = sl::PlatformSdk::instance();
  int paid = 0;
  // The id of the pending reward handler, kept in the fixture so that the handler can remove
  // itself.
  MulticastEvent<AdEventType, int, std::string>::Id handler = 0;

  void SetUp() override {
    // The platform object is shared by the whole process, so it is reset on both sides of each
    // test.
    platform.reset();
    sl::SdkSettings s;
    s.headless = true;
    s.rewardedSeconds = 1;
    platform.configure(s);
  }
  void TearDown() override {
    // A video closed early leaves its handler in this static event. That handler captures the
    // fixture and must not outlive it.
    OrvexSdkListener::OnAdEvent.clear();
    platform.reset();
  }
  // A free-reward style handler: removes itself first, pays for a number above 0.
  void request(int rewardId) {
    // The handler is added before the video is requested because, with ads turned off, the success
    // is reported from inside the request itself.
    handler = OrvexSdkListener::OnAdEvent.add([this](AdEventType type, int number, const std::string&) {
      // Removing itself before paying means that a repeated success report finds no handler.
      OrvexSdkListener::OnAdEvent.remove(handler);
      if (type == AdEventType::RewardAdShowFinished && number > 0) ++paid;
    });
    OrvexSdk::Instance().ShowRewardAd(rewardId);
  }
  void run(float seconds) {
    // The time is summed in floats, so rounding can shift the number of frames by one. The tests
    // keep their checks away from the exact end of a countdown.
    for (float t = 0; t < seconds; t += 0.1f) world.frame(0.1f);
  }
};

TEST_F(Sdk, WatchedVideoPaysOnceAndTheHandlerIsGone) {
  request(2);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::Rewarded);
  ASSERT_NE(OrvexSdkListener::Instance(), nullptr);
  EXPECT_TRUE(OrvexSdkListener::Instance()->object().survivesSceneLoad());
  run(0.5f);
  EXPECT_EQ(paid, 0);
  // Together with the first 0.5 s this makes 1.2 s, past the one-second video set in SetUp.
  run(0.7f);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::None);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(OrvexSdkListener::OnAdEvent.count(), 0);
  // A second success report without a new request pays nothing.
  OrvexSdkListener::ExeOnEvent(AdEventType::RewardAdShowFinished);
  EXPECT_EQ(paid, 1);
}

TEST_F(Sdk, ClosedEarlyGrantsNothingAndKeepsTheRequestPending) {
  request(2);
  run(0.3f);
  platform.closeCard();
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::None);
  EXPECT_EQ(paid, 0);
  // Closing early raises no event, so the handler is never called and stays registered.
  EXPECT_EQ(OrvexSdkListener::OnAdEvent.count(), 1);
}

TEST_F(Sdk, CountDownRunsOnUnscaledTime) {
  request(1);
  world.clock().timeScale = 0;  // the game is paused behind the card
  run(1.2f);
  EXPECT_EQ(paid, 1);
}

// The app sent to the background mid-video: the SDK hears it through the input
// system and the video stands still until the player is back; focus changes
// alone (another window in front) do not stop it.
TEST_F(Sdk, BackgroundPausesTheVideoUntilTheAppIsBack) {
  // With no real input source, the app events come just from the calls below.
  auto* input = world.addSystem(std::make_unique<sl::Input>(world, sl::Input::Source::None));
  request(1);
  run(0.5f);
  input->injectAppEvent(sl::AppEvent::FocusLost);
  input->injectAppEvent(sl::AppEvent::Paused);
  world.frame(0.1f);
  EXPECT_TRUE(platform.paused());
  const float left = platform.cardRemaining();
  // Enough of the video must remain for the standstill below to mean something.
  ASSERT_GT(left, 0.2f);
  // Three seconds is longer than the whole video, so a countdown still running would have ended
  // it.
  run(3);
  EXPECT_EQ(platform.cardRemaining(), left);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::Rewarded);
  input->injectAppEvent(sl::AppEvent::Resumed);
  input->injectAppEvent(sl::AppEvent::FocusGained);
  world.frame(0.1f);
  EXPECT_FALSE(platform.paused());
  EXPECT_EQ(paid, 0);
  // The frame that handled the resume has not finished the video; the time left at the pause does.
  run(left);
  EXPECT_EQ(paid, 1);

  request(1);
  input->injectAppEvent(sl::AppEvent::FocusLost);
  // With focus lost but no pause event, the second video runs to its end and pays again.
  run(1.2f);
  EXPECT_FALSE(platform.paused());
  EXPECT_EQ(paid, 2);
}

TEST_F(Sdk, NoAdsFinishesARewardedVideoAtOnce) {
  sl::SdkSettings s = platform.settings();
  s.noAds = true;
  platform.configure(s);
  request(5);
  // No frame has run yet: the payment happened within the request.
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::None);
  OrvexSdk::Instance().ShowBanner();
  EXPECT_FALSE(platform.bannerShown());
}

TEST_F(Sdk, OnlyAFinishedRewardedVideoIsRaised) {
  int heard = 0;
  OrvexSdkListener::OnAdEvent.add([&](AdEventType, int, const std::string&) { ++heard; });
  for (AdEventType t :
       {AdEventType::RewardAdClosed, AdEventType::FullAdClosed, AdEventType::RewardAdShowFailed})
    OrvexSdkListener::ExeOnEvent(t);
  // ExeOnEvent filters what it is given. A closed or failed video is dropped here, so handlers
  // hear nothing of it.
  EXPECT_EQ(heard, 0);
  OrvexSdkListener::ExeOnEvent(AdEventType::RewardAdShowFinished);
  EXPECT_EQ(heard, 1);
}

TEST_F(Sdk, InterstitialBannerToastAndExit) {
  OrvexSdk::Instance().ShowAd(OrvexSdk::M_PASSLEVEL);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::Interstitial);
  // The interstitial closes by itself within this time, with no payment involved.
  run(3.1f);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::None);
  OrvexSdk::Instance().ShowBanner();
  EXPECT_TRUE(platform.bannerShown());
  OrvexSdk::Instance().CloseBanner();
  EXPECT_FALSE(platform.bannerShown());

  OrvexSdk::Instance().Toast("gold not enough", true);
  EXPECT_EQ(platform.toastText(), "gold not enough");
  run(1.5f);
  EXPECT_EQ(platform.toastText(), "gold not enough");
  // The toast is still shown after 1.5 s and has gone by about 2.1 s.
  run(0.6f);
  EXPECT_EQ(platform.toastText(), "");

  // The exit prompt asks first: closing it keeps playing, its quit ends the run.
  OrvexSdk::Instance().OnExit();
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::ExitPrompt);
  // Unlike the advert cards, the prompt has no countdown and waits for an answer.
  run(10);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::ExitPrompt);
  platform.closeCard();
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::None);
  EXPECT_FALSE(world.quitRequested());
  OrvexSdk::Instance().OnExit();
  platform.confirmExit();
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(world.exitCode(), 0);
}

TEST_F(Sdk, CardCloseButtonEndsTheVideoUnpaidAndTouchesStopAtTheCard) {
  sl::UISystem& ui = sl::UISystem::of(world);
  request(2);
  // The card's objects are looked up after a frame, once the request has had a chance to show
  // them.
  world.frame(0.1f);
  sl::SceneObject* card = world.find("PlatformSdk/AdCard");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->activeInHierarchy());
  // A point in the middle and one near a corner both have to hit the card or one of its children,
  // so that it covers the screen and not just its own buttons.
  for (sl::Vec2 p : {sl::Vec2(640, 360), sl::Vec2(20, 700)}) {  // the game behind gets no touch
    sl::SceneObject* hit = ui.raycast(p);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == card || hit->transform().isChildOf(card->transform()));
  }

  auto* close = world.find("PlatformSdk/AdCard/BtnClose")->getComponent<sl::RectTransform>();
  sl::Vec2 at = ui.screenPointOf(*close);
  ui.pointerDown(0, at);
  // Down and up at the same point make a click on the close button.
  ui.pointerUp(0, at);
  world.frame(0.1f);
  EXPECT_EQ(platform.card(), sl::PlatformSdk::Card::None);
  // The card is hidden, not destroyed, so the pointer found earlier can still be used.
  EXPECT_FALSE(card->activeInHierarchy());
  EXPECT_EQ(paid, 0);
}

TEST_F(Sdk, RateOpensOnlyAWebAddress) {
  sl::SdkSettings s = platform.settings();
  s.storeUrl = "/usr/bin/something";
  platform.configure(s);
  OrvexSdk::Instance().Rate();
  // A local path is refused before it is recorded, so the last opened address stays empty.
  EXPECT_EQ(platform.lastOpenedUrl(), "");
  s.storeUrl = "https://store.example/details?id=game.streetline";
  platform.configure(s);
  OrvexSdk::Instance().Rate();  // headless: logged, not opened
  EXPECT_EQ(platform.lastOpenedUrl(), s.storeUrl);
}

}  // namespace
