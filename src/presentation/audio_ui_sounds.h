// Sounds of UI elements, played through the audio player by name:
// UITapSound clicks when its element (a button, toggle or event trigger on the
// same object) is clicked; UIActiveSound plays one of its sounds at random
// while its element is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

class UITapSound : public sl::Component {
 public:
  std::string tapSoundName;

  void readFields(sl::FieldReader& r) override;
  // What a click does (also what the element's click handlers call).
  void onTap();

 protected:
  void start() override;  // the element's widgets all exist by now
  void onDestroy() override;

 private:
  sl::Ref<sl::Component> widget_;  // the widget whose click event it listens to
  int handler_ = 0;
};

class UIActiveSound : public sl::Component {
 public:
  float delayTime = -1;  // seconds before the sound; not above 0: at once
  std::vector<std::string> activeSoundNames;
  int randSoundIdx = -1;  // the playing entry, -1 none

  void readFields(sl::FieldReader& r) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void playChosen();
};
