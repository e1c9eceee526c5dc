// The free gold and free diamond dialog: a video button for each, counting
// down until it may be watched again. Opens on ShowFreeCoinDlg.
#pragma once

#include "dialogs/popup_dialog.h"

class FreeCoinDlg : public PopupDialog {
 public:
  sl::SceneObject* diamondContent = nullptr;
  sl::SceneObject* freeCoinBtn = nullptr;  // children "Text" and "Time"
  sl::SceneObject* freeDiamondBtn = nullptr;
  float goldRemainTime = 0, diamondRemainTime = 0;  // s
  bool goldCounting = false, diamondCounting = false;
  sl::SceneObject* goldCountDownTxt = nullptr;  // the "Time" texts
  sl::SceneObject* diamondCountDownTxt = nullptr;

  void show(Callback showCompleteEvent = nullptr) override;
  // Shows or hides the diamond card and recomputes both buttons.
  void onDiamondTab(bool state);
  void commonClick(sl::Button& btn) override;
  void getFreeMoneySuccess() { onDiamondTab(true); }

 protected:
  void build() override;
  void update() override;
  void onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;
};

// A free-video button (children "Text" and "Time"), shared by the free dialog
// and the shop: available (clickable, "Text"), counting down (not clickable,
// "Time"), or used up for today (not clickable, "Text", no countdown).
namespace FreeAdButton {
// Sets the button's state; returns whether it counts down.
bool apply(sl::SceneObject* button, float remaining, bool exhausted);
void showTime(sl::SceneObject* button, float remaining);
}  // namespace FreeAdButton
