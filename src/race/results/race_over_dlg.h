// RaceOverDlg: the race-over list shown at game over before the rating:
// every racer's position, name, car and time, the player in green as "You".
// Cars still racing keep their clocks running on the list. Its "BtnNext"
// slides the list out and brings the rating dialog.
//
// Layout: assets/ui/RaceOverDlg.json, whose root carries the dialog (rows "Panel/List/Row1".."Row6", each
// with "Lab-Rank", "Lab-Player", "Lab-Car", "Lab-Time"; the animation state "RaceOverOut" on the panel's
// animator).
#pragma once

#include <string>
#include <vector>

#include "garage/ui/base_ui.h"
#include "platform/core/ref.h"

namespace sl {
class SceneObject;
}

class RaceOverDlg : public BasePopupUI {
 public:
  static constexpr float kOutTime = 0.5f;       // s of "RaceOverOut"
  static constexpr float kAutoplayWait = 1.0f;  // s an autoplay run looks at the list
  static inline sl::Ref<RaceOverDlg> instance;

  std::vector<sl::Ref<sl::SceneObject>> rankList;
  bool hiding = false;

  void readFields(sl::FieldReader& r) override;
  void show(Callback cb = nullptr) override;
  void hide(Callback cb = nullptr) override;
  void onClick(const std::string& name);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void bindLayout();
  void fillRow(sl::SceneObject& row, size_t position);
  void refreshTimes();

  sl::Ref<sl::SceneObject> panel_;
  std::string time_;  // scratch for the per-frame clocks
};
