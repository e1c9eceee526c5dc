// Carries the ad service's callbacks back into the game as the static event
// OnAdEvent, and forwards the application's life cycle (the input system's
// focus and background changes, and the end of the run) to the SDK. One
// scene-persistent object "OrvexSdkListener" holds it.
#pragma once

#include <string>

#include "core/helpers/multicast_event.h"
#include "core/sdk/ad_event_type.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class OrvexSdkListener : public sl::Component {
 public:
  // (type, number, text): a rewarded video watched to the end raises
  // (RewardAdShowFinished, the rewardId of the last ShowRewardAd, "").
  static MulticastEvent<AdEventType, int, std::string> OnAdEvent;

  // The existing listener, or a new scene-persistent one (null with no world).
  static OrvexSdkListener* Instance();

  // Entry point of the ad service. Only a finished rewarded video is raised;
  // closed, failed or skipped ads grant nothing.
  static void ExeOnEvent(AdEventType curType);

  // paused: the app went to the background (true) or came back (false).
  void OnApplicationPause(bool paused);
  // focused: the window got (true) or lost (false) the player's input.
  void OnApplicationFocus(bool focused);
  void OnApplicationQuit();

 protected:
  void awake() override;
  // Hands the frame's life-cycle changes to the calls above, in order.
  void update() override;
  void onDestroy() override;

 private:
  static sl::Ref<OrvexSdkListener> instance_;
};
