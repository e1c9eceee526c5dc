// The scene-persistent object that runs the desktop SDK's cards: it advances
// their count-downs every frame in unscaled time and keeps their view in step.
#pragma once

#include <memory>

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

 private:
  std::unique_ptr<SdkCardView> view_;  // its elements are this object's children
};

}  // namespace sl
