// PauseDlg: the race's pause dialog. Time stops the moment it opens; it holds
// the music and sound volumes (heard at once), the blur and shake switches,
// the two quality choices (applied to the renderer when it closes), the
// controls, and continue, restart and exit. Opened by the HUD's pause button,
// Escape, P, a controller's Start and the window losing focus; a second
// press continues.
//
// Layout: assets/ui/PauseDlg.json, whose root carries the dialog.
#pragma once

#include <string>

#include "garage/ui/base_ui.h"
#include "platform/core/ref.h"

namespace sl {
class Slider;
class Toggle;
class SceneObject;
}  // namespace sl

class PauseDlg : public BasePopupUI {
 public:
  static inline sl::Ref<PauseDlg> instance;

  sl::Ref<sl::SceneObject> settingContent, helpContent;
  sl::Ref<sl::Slider> musicSlider, soundSlider;
  sl::Ref<sl::Toggle> blurToggle, shockToggle, highQualityToggle, mediumQualityToggle;

  void show(Callback cb = nullptr) override;
  void hide(Callback cb = nullptr) override;
  // The widgets from the profile.
  void init();
  void onClick(const std::string& name);

  void musicValueChange(float v);
  void soundValueChange(float v);
  void blurValueChange(bool on);
  void shockValueChange(bool on);
  void highQualityValueChange(bool on);
  void mediumQualityValueChange(bool on);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void bindLayout();
  void wireWidgets();
  bool initing_ = false;  // the widgets are being set from the profile: no writes back
};
