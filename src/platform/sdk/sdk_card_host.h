// The scene-persistent object that runs the desktop SDK's cards: it advances
// their count-downs every frame in unscaled time and keeps their view in step.
#pragma once

#include "platform/core/component.h"

namespace sl {

class SdkCardView;

class SdkCardHost : public Component {
 public:
  SdkCardHost();
  ~SdkCardHost() override;

  // The host of the running world, created on first use.
  static SdkCardHost* ensure();

 protected:
  void update() override;
  void onDestroy() override;

 private:
  SdkCardView* view_ = nullptr;
};

}  // namespace sl
