// UISelectLevel: the grid of map levels, one card per level in its own
// colours: the stars earned of all, the lock with the stars it needs, and
// "New". A tap on an open level shows its match list.
#pragma once

#include <vector>

#include "garage/ui/base_ui.h"
#include "platform/core/ref.h"

namespace sl {
class SceneObject;
}

class UISelectLevel : public BaseUI {
 public:
  static constexpr float kAutoTapDelay = 0.4f;  // s an autoplay career looks at the levels before its tap

  // "Levels/Level0".."Levels/LevelN": one card per map level, each with
  // "AllStar/Text", "BlackMask", "UnlockStar" (with "Text"), "New", a Button.
  std::vector<sl::Ref<sl::SceneObject>> levelItems;

  void show(Callback cb = nullptr) override;
  void hide(Callback cb = nullptr) override { BaseUI::hide(std::move(cb)); }
  void HideAnimationEnd() override { BaseUI::HideAnimationEnd(); }
  void init();
  // Only an open level: becomes the current level, then the match list shows.
  void onClickLevelBtn(int levelId);

 protected:
  void awake() override;

 private:
  void bind();
  void autoplayStep();
  bool bound_ = false;
};
