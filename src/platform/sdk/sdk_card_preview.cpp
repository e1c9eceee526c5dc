/*
 * Turns three scene fields into SDK calls at start-up, so a scene can show a card, the banner and
 * a toast by data alone.
 */
#include "platform/sdk/sdk_card_preview.h"

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/sdk/platform_sdk.h"

namespace sl {

void SdkCardPreview::readFields(FieldReader& r) {
  r.field("card", card);
  r.field("banner", banner);
  r.field("toast", toast);
}

void SdkCardPreview::start() {
  PlatformSdk& sdk = PlatformSdk::instance();
  // Any other value shows no card. With ads off the video callback logs "finished" at once, and no
  // card appears.
  if (card == "rewarded")
    sdk.showRewardedVideo([](PlatformSdk::AdOutcome o) {
      log::info("preview video {}", o == PlatformSdk::AdOutcome::Finished ? "finished" : "closed");
    });
  else if (card == "interstitial")
    sdk.showInterstitial();
  if (banner) sdk.showBanner();
  if (!toast.empty()) sdk.toast(toast);
}

void registerSdkComponents() { ComponentRegistry::instance().add<SdkCardPreview>("SdkCardPreview"); }

}  // namespace sl
