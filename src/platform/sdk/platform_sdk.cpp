/*
 * Holds the state of one full-screen card, one toast and the banner, and counts the first two
 * down; it draws nothing itself. A show call sets the card, its remaining time and its callback,
 * then makes sure a host exists. The host calls tick() each frame, and both a run-out count-down
 * and the close button end in endCard(), which clears the state before it runs the callback.
 * Settings come from configure() or, failing that, from the data file at init(). Opening the store
 * page and quitting stand apart from the count-downs.
 */
#include "platform/sdk/platform_sdk.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sdk/sdk_card_host.h"
#include "platform/ui/rect_transform.h"

// Handed to the spawned opener so that it inherits this process's environment, such as the display
// and PATH.
extern char** environ;

namespace sl {

// Built on first use. reset() assigns over this same object, so references held elsewhere stay
// valid.
PlatformSdk& PlatformSdk::instance() {
  static PlatformSdk sdk;
  return sdk;
}

namespace {

constexpr Range kCardSeconds{0, 600};  // a card or toast up for longer looks like a hang

// A missing key leaves the default in `out`; a value that is not a number from 0 to 600 throws
// with the file and key named.
void readSeconds(const Json& j, const char* key, float& out, const char* file) {
  auto it = j.find(key);
  if (it == j.end()) return;
  std::string problem = readNumber(*it, out, kCardSeconds);
  if (!problem.empty()) throw DataError::at(file, "", key, problem);
}

}  // namespace

SdkSettings PlatformSdk::settingsFromFile() {
  SdkSettings s;
  const char* file = "data/Sdk.json";
  if (!Assets::exists(file)) return s;
  Json j = Assets::loadJson(file);
  if (!j.is_object()) throw DataError::at(file, "", "", "expected an object");
  // Unknown keys are errors, so a misspelt name is reported instead of silently leaving a default
  // in force.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "storeUrl" && it.key() != "rewardedSeconds" && it.key() != "interstitialSeconds" &&
        it.key() != "toastSeconds")
      throw DataError::at(file, "", it.key(), "unknown member");
  if (auto it = j.find("storeUrl"); it != j.end()) {
    if (!it->is_string()) throw DataError::at(file, "", "storeUrl", "expected a string");
    s.storeUrl = it->get<std::string>();
  }
  readSeconds(j, "rewardedSeconds", s.rewardedSeconds, file);
  readSeconds(j, "interstitialSeconds", s.interstitialSeconds, file);
  readSeconds(j, "toastSeconds", s.toastSeconds, file);
  return s;
}

void PlatformSdk::init() {
  if (initialised_) return;
  initialised_ = true;
  // Settings given before init() win, and the file is then not read.
  if (!configured_) configure(settingsFromFile());
  log::debug("platform SDK: init (ads {})", settings_.noAds ? "off" : "on");
}
void PlatformSdk::pause() {
  log::debug("platform SDK: pause");
  paused_ = true;
}
void PlatformSdk::resume() {
  log::debug("platform SDK: resume");
  paused_ = false;
}
void PlatformSdk::stop() { log::debug("platform SDK: stop"); }
void PlatformSdk::destroy() { log::debug("platform SDK: destroy"); }

void PlatformSdk::ensureHost() { SdkCardHost::ensure(); }

// Without ads the callback runs inside this call with Finished, so the player still gets the
// reward; callers must cope with `done` firing before this returns.
void PlatformSdk::showRewardedVideo(RewardDone done) {
  if (card_ != Card::None) endCard(AdOutcome::Closed);
  if (settings_.noAds) {
    if (done) done(AdOutcome::Finished);
    return;
  }
  card_ = Card::Rewarded;
  cardRemaining_ = settings_.rewardedSeconds;
  rewardDone_ = std::move(done);
  ensureHost();
}

void PlatformSdk::showInterstitial(std::function<void()> closed) {
  if (card_ != Card::None) endCard(AdOutcome::Closed);
  if (settings_.noAds) {
    if (closed) closed();
    return;
  }
  card_ = Card::Interstitial;
  cardRemaining_ = settings_.interstitialSeconds;
  interstitialClosed_ = std::move(closed);
  ensureHost();
}

// A canvas 1280 wide gives left = (1280 - 468) / 2 = 406, so the strip spans x 406 to 874 and y 0
// to 60.
UIRect PlatformSdk::bannerRect(Vec2 canvas) {
  const float left = (canvas.x - kBannerSize.x) * 0.5f;
  return {{left, 0}, {left + kBannerSize.x, kBannerSize.y}};
}

void PlatformSdk::toast(const std::string& text) {
  log::info("Toast: {}", text);
  toastText_ = text;
  toastRemaining_ = settings_.toastSeconds;
  ensureHost();
}

void PlatformSdk::tick(float unscaledDt) {
  if (paused_) return;
  // Stops at exactly 0, from where toastText() returns the empty string and the bar hides.
  if (toastRemaining_ > 0) toastRemaining_ = std::max(0.f, toastRemaining_ - unscaledDt);
  // The exit prompt waits for an answer, so time must not end it.
  if (card_ == Card::None || card_ == Card::ExitPrompt) return;
  cardRemaining_ -= unscaledDt;
  if (cardRemaining_ > 0) return;
  cardRemaining_ = 0;
  endCard(AdOutcome::Finished);  // watched to the end
}

void PlatformSdk::closeCard() {
  if (card_ != Card::None) endCard(AdOutcome::Closed);
}

// The exit prompt has no callback and simply goes away. An interstitial's callback is not told the
// outcome.
void PlatformSdk::endCard(AdOutcome outcome) {
  Card was = card_;
  card_ = Card::None;
  cardRemaining_ = 0;
  // Callbacks are taken out first: they may open the next card.
  if (was == Card::Rewarded) {
    RewardDone done = std::move(rewardDone_);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    rewardDone_ = nullptr;
    if (done) done(outcome);
  } else if (was == Card::Interstitial) {
    auto closed = std::move(interstitialClosed_);
    interstitialClosed_ = nullptr;
    if (closed) closed();
  }
}

void PlatformSdk::openStorePage() {
  const std::string& url = settings_.storeUrl;
  // Only web addresses go to the opener: anything else could name a local
  // program or file.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    log::warn("store page: no web address configured (data/Sdk.json \"storeUrl\")");
    return;
  }
  // Recorded before the headless check, so the address can be read back even when no browser
  // starts.
  lastOpenedUrl_ = url;
  if (settings_.headless) {
    log::info("store page: {}", url);
    return;
  }
  // No shell: the address is one argument of xdg-open.
  std::string arg = url;
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  // Searches PATH, and reports failure through its return value rather than errno.
  if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
    log::warn("store page: could not start xdg-open for {}", url);
    return;
  }
  // waitpid blocks until the opener exits, so it runs on its own thread; `pid` is captured by
  // value because this function returns first.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);  // reap the opener so it leaves no zombie
  }).detach();
}

void PlatformSdk::exitApp() {
  if (card_ == Card::ExitPrompt) {  // asked again while it is up: "no"
    card_ = Card::None;
    return;
  }
  if (card_ != Card::None) return;
  log::info("exit prompt");
  card_ = Card::ExitPrompt;
  cardRemaining_ = 0;
  ensureHost();
}

void PlatformSdk::confirmExit() {
  if (card_ == Card::ExitPrompt) card_ = Card::None;
  log::info("exit confirmed");
  // With no world running there is nothing to ask to quit.
  if (World* w = World::current()) w->requestQuit(0);
}

void PlatformSdk::reset() {
  // Copied out first because the assignment below overwrites them. `initialised_` is not kept, so
  // init() runs again, yet it does not reread the file if the SDK was configured.
  SdkSettings keep = settings_;
  bool configured = configured_;
  *this = PlatformSdk();
  settings_ = keep;
  configured_ = configured;
}

}  // namespace sl
