// TipManager: the game-wide tip presenter, in both scenes. A short toast for
// messages such as coins received or a task completed (a new one replaces the
// one showing and gets its full time), a card announcing a newly obtained car
// (its class badge and name, behind a full-screen blocker), the prompt asking
// the player to rate the game, and a suggestion panel nothing opens yet.
//
// The layout is designer data (assets/ui/TipManager.json): "NormalTip/Text",
// "GetCarTip" with "carkey/levels" and "Image/Text", "RatePushTip",
// "Suggestion" and the blocker "MaskBtn"; the buttons report by name ("BtnOk",
// "BtnRate", "BtnLater", "BtnSubmit").
#pragma once

#include <cstdint>
#include <string>

#include "core/global/xglobal_hooks.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class SceneObject;
}

class TipManager : public sl::Component, public ProfileTipPresenter {
 public:
  enum class TipMode : int32_t { Normal = 0, GetCar = 1, RatePush = 3 };
  static constexpr float kNormalTipTime = 2.5f;  // s a toast stays

  static inline sl::Ref<TipManager> instance;

  std::string layout = "TipManager";  // assets/ui/<layout>.json, built under this object
  sl::Ref<sl::SceneObject> normalTip, getCarTip, ratePushTip, suggestion, maskBtn;

  // Normal: the text; GetCar: the car's index; RatePush: nothing. Does nothing
  // without an instance.
  static void showTip(TipMode type, const std::string& text);
  static void showTip(TipMode type, int carIdx = -1);
  // Closes the rating prompt if it is showing (the back key).
  // Closes the rating prompt when it is up; true when it did.
  static bool onBack();

  void setNormalTip(bool show, const std::string& content = "");
  void setGetCarTip(bool show, int carIdx = -1);
  void setRatePushTip(bool show);
  // Button handlers.
  void onGetCarTipOk();
  void goToRate();
  void notGoRate();
  void submitSuggestion();
  void onClick(const std::string& name);

  // ---- ProfileTipPresenter ------------------------------------------------
  void showTip(const std::string& text) override { setNormalTip(true, text); }
  void showCarTip(int carIdx) override { setGetCarTip(true, carIdx); }

  void readFields(sl::FieldReader& r) override;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void bind();
  void setMask(bool show);
};

void registerTipManager();
