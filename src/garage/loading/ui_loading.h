// UILoading: the game's one loading screen, kept across scenes. Going to a
// race it lists the coming match's racers and a tip while the scene loads,
// then waits for a tap that starts the race; going to the garage it hides by
// itself once the scene is in and runs the caller's completion action.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/render_system.h"

namespace sl {
class SceneLoad;
class SceneObject;
class Text;
class Image;
}  // namespace sl

class UILoading : public sl::Component {
 public:
  using Action = std::function<void()>;
  static constexpr const char* GARAGE_SCENE = "Garage_new";

  // The live loading screen; none until the first one is created.
  static inline sl::Ref<UILoading> instance;
  // The mode of the running load: true while a race loads, false for the garage.
  static inline bool gotoGame = true;

  // Layout elements, found by child path under this object when it is created.
  sl::Ref<sl::Text> tipsTxt;                           // "Loading/Tips/Text"
  sl::Ref<sl::SceneObject> loadOkTip;                  // "Loading/Ready": tap to start
  sl::Ref<sl::SceneObject> loadCircleTip;              // "Loading/Busy": loading
  sl::Ref<sl::Text> levelTxt, sceneTxt;                // "Loading/Title/Level", "Loading/Title/Scene"
  std::vector<sl::Ref<sl::SceneObject>> playerList;    // "Loading/Player/Slot<i>", each with "Car", "Name"
  sl::Ref<sl::Image> progressFill;                     // "Loading/Progress/Fill" (filled image)
  std::string loadCompleteClip = "sfx_load_complete";  // field "loadCompleteClip"

  bool loadingComplete = false;
  std::shared_ptr<sl::SceneLoad> loadingOperation;
  Action completeAction;
  bool taped = false;

  static void LoadGameLevel(const std::string& levelName);
  static void LoadGarageLevel(const std::string& levelName, Action action);
  // Bound to the full-screen tap area "Loading/TapArea".
  void OnTap();

  // Fills the tip, the titles and the racer slots for the coming load.
  void init();
  // The render settings of the profile's quality: high draws the 3D scene at
  // 0.9 of the window's size without anti-aliasing, low at 0.5 with 4 samples.
  static sl::RenderSettings qualitySettings(bool highQuality);

  void readFields(sl::FieldReader& r) override;

 protected:
  void awake() override;
  void physicsStep() override;
  void update() override;
  void onDestroy() override;

 private:
  void bindLayout();
  void fillRacerSlots();
  void centreShownSlots(int shown);
  void onLoaded();
  void startLoad(const std::string& levelName);
  std::vector<float> slotX_;  // each slot's designed x, for centring a short grid
  float shownProgress_ = 0;
  float pulse_ = 0;
};
