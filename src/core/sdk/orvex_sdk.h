// The game's door to the phone platform's advertising and store services. The
// game relies on these operations only; the platform layer decides what they
// look like (cards on the desktop).
#pragma once

#include <string>

#include "platform/core/math.h"

namespace sl {
struct UIRect;
}

class OrvexSdk {
 public:
  // Interstitial placements: race end, rating and race loading pass M_PASSLEVEL.
  static constexpr const char* M_PASSLEVEL = "1";
  static constexpr const char* M_CUSTOM = "1";

  static OrvexSdk& Instance();

  // Remembers rewardId and plays a rewarded video; the result comes back
  // through OrvexSdkListener::ExeOnEvent.
  void ShowRewardAd(int rewardId);
  void ShowAd(const std::string& tag);
  void ShowBanner();
  void CloseBanner();
  // Whether the banner is up, and the part of a UI canvas `canvas` units
  // large (y up) it covers: screens keep their widgets out of it.
  bool BannerShown() const;
  sl::UIRect BannerRect(sl::Vec2 canvas) const;
  void Toast(const std::string& val, bool show = true);
  void Rate();
  void OnExit();

  int lastRewardId() const { return rewardId_; }

 private:
  OrvexSdk() = default;
  int rewardId_ = 0;
};
