// Shows the desktop SDK's cards on start, so that their look can be checked in
// a scene of its own (designers, screenshots) without an ad flow around them.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace sl {

class SdkCardPreview : public Component {
 public:
  // Fields: "card" ("rewarded", "interstitial" or "" for none), "banner"
  // (bool), "toast" (text; "" for none).
  void readFields(FieldReader& r) override;

  std::string card = "rewarded";
  bool banner = true;
  std::string toast = "gold not enough";

 protected:
  void start() override;
};

// Registers the SDK's components under the names scenes use.
void registerSdkComponents();

}  // namespace sl
