// The phone platform's services as the desktop provides them: rewarded videos,
// interstitials and the banner are "advertisement" cards drawn over the game,
// toasts are a bar at the bottom, the store page opens a configured address and
// exit ends the program. The card logic runs on unscaled time (an ad plays on
// while the game is paused) and works headless; the cards' visuals are a
// separate view that follows this state.
#pragma once

#include <functional>
#include <string>

#include "platform/core/math.h"

namespace sl {

struct UIRect;

struct SdkSettings {
  bool noAds = false;             // --no-ads: no cards; a rewarded video finishes at once
  bool headless = false;          // never opens a browser, only logs the address
  std::string storeUrl;           // the game's page in the store (assets/data/Sdk.json)
  float rewardedSeconds = 5;      // length of a rewarded "video"
  float interstitialSeconds = 3;  // an interstitial closes itself after this long
  float toastSeconds = 2;         // how long a toast stays up
};

class PlatformSdk {
 public:
  enum class AdOutcome { Finished, Closed };
  using RewardDone = std::function<void(AdOutcome)>;

  // Which full-screen card is up. None: nothing covers the game. Rewarded: the
  // count-down runs; it ends Finished by itself, or Closed by the close button.
  // Interstitial: closes by its button or after interstitialSeconds.
  // ExitPrompt: "quit the game?" waits for the player's answer, no count-down.
  enum class Card { None, Rewarded, Interstitial, ExitPrompt };

  static PlatformSdk& instance();

  // The store address and card lengths of assets/data/Sdk.json (defaults where
  // it is absent; a DataError when a value is wrong). Start-up adds the
  // command line's choices and configures the SDK with the result; an SDK
  // never configured reads the file at init().
  static SdkSettings settingsFromFile();
  void configure(const SdkSettings& s) {
    settings_ = s;
    configured_ = true;
  }
  const SdkSettings& settings() const { return settings_; }

  // Life-cycle notifications of the application (logged on the desktop).
  // Between pause and resume the app is in the background: a card's
  // count-down and the toast stand still, as a phone's video stops.
  void init();
  void pause();
  void resume();
  void stop();
  void destroy();
  bool paused() const { return paused_; }

  // Starts a rewarded video; `done` hears once how it ended. A video asked for
  // while another card is up closes that card first (a rewarded one as Closed).
  void showRewardedVideo(RewardDone done);
  void showInterstitial(std::function<void()> closed = {});
  void showBanner() { bannerShown_ = !settings_.noAds; }
  void hideBanner() { bannerShown_ = false; }
  // Where the banner sits on a UI canvas `canvas` units large (y up): a
  // standard 468 x 60 strip centred on the bottom edge, as phones place one.
  // Narrow enough to leave the screen's bottom corners free on every canvas
  // (at least 1280 units wide), where games keep their thumbs' controls;
  // screens lift what else they draw there while the banner shows.
  static constexpr Vec2 kBannerSize{468, 60};
  static UIRect bannerRect(Vec2 canvas);
  void toast(const std::string& text);
  // Opens the store address (http or https only) in the desktop's browser.
  void openStorePage();
  // The platform's exit prompt: a confirm card over the game (closing it, or
  // the back key's second press answering no, keeps playing). A rewarded video
  // or interstitial in progress is left alone.
  void exitApp();
  // The prompt's "quit": ends the program at the end of the running frame,
  // which commits and saves the profile as every quit does.
  void confirmExit();

  // Advances count-downs and the toast; the card host calls it every frame.
  void tick(float unscaledDt);
  // The card's close button.
  void closeCard();

  Card card() const { return card_; }
  float cardRemaining() const { return cardRemaining_; }
  bool bannerShown() const { return bannerShown_; }
  const std::string& toastText() const { return toastRemaining_ > 0 ? toastText_ : empty_; }
  float toastRemaining() const { return toastRemaining_; }
  const std::string& lastOpenedUrl() const { return lastOpenedUrl_; }

  // Back to a fresh state (tests).
  void reset();

 private:
  void endCard(AdOutcome outcome);
  void ensureHost();

  SdkSettings settings_;
  Card card_ = Card::None;
  float cardRemaining_ = 0;
  RewardDone rewardDone_;
  std::function<void()> interstitialClosed_;
  bool bannerShown_ = false;
  std::string toastText_;
  float toastRemaining_ = 0;
  std::string lastOpenedUrl_;
  std::string empty_;
  bool initialised_ = false;
  bool configured_ = false;
  bool paused_ = false;
};

}  // namespace sl
