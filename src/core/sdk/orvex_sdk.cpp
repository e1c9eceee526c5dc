/*
 * Passes the game's ad, banner, toast and store requests to the platform SDK and brings rewarded
 * results back as a static event. A rewarded video stores its reward number first; its callback
 * then goes through ExeOnEvent, which raises OnAdEvent with that number. The listener is a
 * component in the current world: awake starts the platform SDK, update forwards life-cycle
 * changes, and onDestroy shuts the SDK down.
 */
#include "core/sdk/orvex_sdk.h"

#include "core/sdk/orvex_sdk_listener.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/ui/rect_transform.h"

// ---- OrvexSdk ----------------------------------------------------------------

OrvexSdk& OrvexSdk::Instance() {
  static OrvexSdk sdk;
  return sdk;
}

void OrvexSdk::ShowRewardAd(int rewardId) {
  // Must be stored before the video starts: the callback brings only an outcome, and ExeOnEvent
  // reads the number back from here.
  rewardId_ = rewardId;
  OrvexSdkListener::Instance();  // the listener must exist to hear the result
  sl::PlatformSdk::instance().showRewardedVideo([](sl::PlatformSdk::AdOutcome outcome) {
    OrvexSdkListener::ExeOnEvent(outcome == sl::PlatformSdk::AdOutcome::Finished
                                     ? AdEventType::RewardAdShowFinished
                                     : AdEventType::RewardAdClosed);
  });
}

void OrvexSdk::ShowAd(const std::string& tag) {
  sl::log::debug("interstitial ({})", tag);
  // ExeOnEvent drops FullAdClosed, so subscribers of OnAdEvent hear nothing about an interstitial.
  sl::PlatformSdk::instance().showInterstitial(
      [] { OrvexSdkListener::ExeOnEvent(AdEventType::FullAdClosed); });
}

void OrvexSdk::ShowBanner() { sl::PlatformSdk::instance().showBanner(); }
void OrvexSdk::CloseBanner() { sl::PlatformSdk::instance().hideBanner(); }
bool OrvexSdk::BannerShown() const { return sl::PlatformSdk::instance().bannerShown(); }
sl::UIRect OrvexSdk::BannerRect(sl::Vec2 canvas) const { return sl::PlatformSdk::bannerRect(canvas); }

void OrvexSdk::Toast(const std::string& val, bool show) {
  if (show) sl::PlatformSdk::instance().toast(val);
}

void OrvexSdk::Rate() { sl::PlatformSdk::instance().openStorePage(); }
void OrvexSdk::OnExit() { sl::PlatformSdk::instance().exitApp(); }

// ---- OrvexSdkListener ---------------------------------------------------------

MulticastEvent<AdEventType, int, std::string> OrvexSdkListener::OnAdEvent;
sl::Ref<OrvexSdkListener> OrvexSdkListener::instance_;

OrvexSdkListener* OrvexSdkListener::Instance() {
  sl::World* w = sl::World::current();
  // With a current world, a listener is reused only if it belongs to that world; with none, an
  // existing listener is returned as it is.
  if (OrvexSdkListener* l = instance_.get(); l && (!w || &l->world() == w)) return l;
  if (!w) return nullptr;
  sl::SceneObject* o = w->createObject("OrvexSdkListener");
  o->setSurvivesSceneLoad(true);
  return o->addComponent<OrvexSdkListener>();
}

void OrvexSdkListener::ExeOnEvent(AdEventType curType) {
  if (curType != AdEventType::RewardAdShowFinished) return;
  OnAdEvent.raise(curType, OrvexSdk::Instance().lastRewardId(), std::string());
}

void OrvexSdkListener::awake() {
  // A second listener in the same world removes itself before it reaches init. One left from
  // another world does not block this one, which takes its place.
  if (instance_ && instance_.get() != this && &instance_->world() == &world()) {
    object().world().destroy(&object());  // one listener per run
    return;
  }
  instance_ = ref<OrvexSdkListener>();
  object().setSurvivesSceneLoad(true);
  sl::PlatformSdk::instance().init();
}

void OrvexSdkListener::onDestroy() {
  // A duplicate turned away in awake is not instance_, so its destruction must not stop the SDK
  // that the real listener still uses.
  if (instance_.get() != this) return;
  OnApplicationQuit();
  instance_.reset();
}

void OrvexSdkListener::update() {
  const sl::Input* input = sl::Input::current();
  if (!input) return;
  for (sl::AppEvent e : input->appEvents()) {
    if (e == sl::AppEvent::Paused || e == sl::AppEvent::Resumed)
      OnApplicationPause(e == sl::AppEvent::Paused);
    else
      OnApplicationFocus(e == sl::AppEvent::FocusGained);
  }
}

void OrvexSdkListener::OnApplicationPause(bool paused) {
  // Back in the foreground resumes too, so a return that brings no focus
  // event (the window kept it) cannot leave the SDK paused.
  if (paused)
    sl::PlatformSdk::instance().pause();
  else
    sl::PlatformSdk::instance().resume();
}

void OrvexSdkListener::OnApplicationFocus(bool focused) {
  // Losing focus does nothing here; only going to the background pauses the SDK.
  if (focused) sl::PlatformSdk::instance().resume();
}

void OrvexSdkListener::OnApplicationQuit() {
  sl::PlatformSdk::instance().stop();
  sl::PlatformSdk::instance().destroy();
}
