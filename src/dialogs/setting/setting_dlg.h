// SettingDlg: music and sound volume, blur, shake, render quality, the control
// mode, and for the desktop the window mode, resolution, vsync and the list of
// keys and controller inputs. Every change is stored in the profile and applied
// at once; closing writes the audio settings and flushes the profile.
#pragma once

#include "dialogs/profile_popup.h"
#include "dialogs/setting/display_settings.h"
#include "platform/core/ref.h"

namespace sl {
class Slider;
class Toggle;
}  // namespace sl

class SettingDlg : public ProfilePopup {
 public:
  // Elements under "Panel/": "Music/Slider", "Sound/Slider", "Effects/Blur/Toggle",
  // "Effects/Shake/Toggle", "Quality/High", "Quality/Medium", "Control/Touch",
  // "Control/Tilt", "Window/Windowed", "Window/Fullscreen", "Resolution/Value"
  // with "Resolution/Prev" and "Next", "VSync/Toggle", "VSync/KeysReset", and
  // per race action "Bindings/Action<i>/Name" and its button "Key<i>";
  // "Bindings/Pad" lists the controller.
  sl::Ref<sl::Slider> musicSlider, soundSlider;
  sl::Ref<sl::Toggle> blurToggle, shockToggle, highQualityToggle, mediumQualityToggle;
  sl::Ref<sl::Toggle> touchToggle, tiltToggle, windowedToggle, fullscreenToggle, vsyncToggle;

  void show(Callback showCompleteEvent = nullptr) override;
  void hide(Callback hideCompleteEvent = nullptr) override;
  void onButton(const std::string& name) override;

  // The handlers of the controls (public: tests and scripts use them).
  void onMusicVolume(float v);
  void onSoundVolume(float v);
  void onBlur(bool on);
  void onShake(bool on);
  void onHighQuality(bool on);
  void onControlMode(bool tilt);
  void onFullscreen(bool on);
  void onVsync(bool on);
  void stepResolution(int step);
  // The next key pressed becomes the action's (Escape cancels).
  void listenForKey(int action);
  // A key pressed while listening (public: tests press keys by name).
  void onKeyPressed(const std::string& keyName);
  int listening() const { return listening_; }

 protected:
  bool opensOn(MsgFacade::MsgType t) const override { return t == MsgFacade::MsgType::ShowSettingDlg; }
  void created() override;
  void update() override;

 private:
  void findControls();
  void listenToControls();
  void showFromProfile();
  void showResolution();
  void applyDisplay();
  void showBindings();
  int listening_ = -1;  // the action waiting for its new key
  DisplaySettings display_;
  bool filling_ = false;  // the dialog sets its controls: no handler writes back
};
