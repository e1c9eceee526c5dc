// The desktop SDK's cards as UI: a full-screen "advertisement" card with its
// count-down and close button, the exit prompt, the banner strip and the toast bar. Built in
// code under the card host and kept in step with PlatformSdk every frame.
#pragma once

#include <string>

#include "platform/core/ref.h"

namespace sl {

class PlatformSdk;
class SceneObject;
class Text;

class SdkCardView {
 public:
  // Builds the (hidden) elements under `host`, which becomes their canvas.
  explicit SdkCardView(SceneObject& host);
  // Shows what the SDK's state says; texts change only when their value does.
  void refresh(const PlatformSdk& sdk);

  static constexpr int kSortOrder = 1000;  // above every screen of the game

 private:
  void buildCard(SceneObject& root);
  void buildExitPrompt(SceneObject& root);
  void buildBanner(SceneObject& root);
  void buildToast(SceneObject& root);

  Ref<SceneObject> card_, exitPrompt_, banner_, toast_;
  Ref<Text> cardTitle_, cardLine_, countdown_, toastText_;
  int shownCard_ = -1;
  int shownSeconds_ = -1;
  std::string shownToast_;
};

}  // namespace sl
