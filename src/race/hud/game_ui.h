// GameUI: the race scene's heads-up display and its only bus receiver. It
// binds the player's car to the on-screen controls of the chosen control mode
// (touch or tilt), shows speed, time, best time, lap, rank, the car ahead, the
// wrong way, nitro, the elimination timer and the time-trial targets, runs the
// count-down digits, the bonus tips (game_ui_bonus.h) and the white and black
// flashes (game_ui_flash.cpp), and owns the pause.
//
// Its statics gate the per-frame and per-step work of every race component:
// `gamePause` (paused by the pause dialog or a tutorial step; scene loads keep
// it), `isReady` (the race is live: set by the count-down) and `levelComplete`
// (game over has happened). The HUD and the race director clear the last two
// when a race is built; cars read them through their race context's HUD.
//
// The layout is designer data (assets/ui/GameUI.json); elements are found by
// name, and a missing one leaves its binding empty.
#pragma once

#include <string>
#include <vector>

#include "core/bus/msg_facade.h"
#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "race/director/race_hud.h"
#include "race/hud/game_ui_bonus.h"
#include "race/hud/hud_hooks.h"
#include "vehicle/race_link.h"

namespace sl {
class Image;
class Text;
class Slider;
class RectTransform;
class SceneObject;
class UICanvas;
}  // namespace sl
class XCarButtonInput;
class XCarInput;
class XCarController;
class BaseUI;
class HudControls;

class GameUI : public sl::Component, public RaceHud, public CarHudLink, public MsgMediator {
 public:
  static inline bool gamePause = false;
  static inline bool isReady = false;
  static inline bool levelComplete = false;
  static inline sl::Ref<GameUI> instance;

  static constexpr float kNitroTweenTime = 0.3f;   // s
  static constexpr float kEliminationTipTime = 1;  // s the notice stays
  static constexpr float kFrontCarLift = 1.5f;     // m above the car ahead

  // ---- designer references (paths in the layout; found by name when empty) --
  std::string layout = "GameUI";  // assets/ui/<layout>.json, built under the HUD
  sl::Ref<sl::SceneObject> baseUI;
  sl::Ref<BaseUI> ratingDlg, pauseDlg, raceOverDlg, maintainDlg, upgradeCarDlg, innerShop;
  sl::Ref<sl::Text> lap, rank, speed, totalTime, bestTime, rankIdx, rankTip, frontCarDis, vsCarDis;
  sl::Ref<sl::Slider> nitroBar;
  sl::Ref<sl::SceneObject> reverseDirTip, frontCarTip, vsCarTip, moneyPanel;

  // ---- bound by name when the HUD is created ---------------------------------
  sl::Ref<sl::Image> bgMask;
  sl::Ref<sl::SceneObject> driftTip, flyTimeTip, perfectNitroTip, cityBreakTip, safeDriveTip, brushPastTip,
      perfectDriftTip;
  sl::Ref<sl::Text> driftTipNum, flyTimeNum;
  float firstTipY = 0;
  sl::Ref<sl::SceneObject> ctrlTilt, ctrlTouch, guideHandL, guideHandR, guideTips;
  sl::Ref<sl::SceneObject> eliminationObj, eliminationTipObj;
  sl::Ref<sl::Text> eliminationTimeTip;
  sl::Ref<sl::RectTransform> canvasTrans;
  sl::Ref<sl::SceneObject> countDown;

  // ---- race state ---------------------------------------------------------------
  float readyEliminateTime = 20;  // s
  float eliminationTime = 20;     // s
  float curLvBestTime = 0;        // s; 0: no record yet
  bool totalTimeColorChanged = false;
  sl::TweenHandle nitroTween;
  // The player's inputs as the current control set binds them.
  sl::Ref<XCarInput> inputSteerL, inputSteerR, inputBrake, inputNitro;

  GameUI();
  ~GameUI() override;
  void readFields(sl::FieldReader& r) override;

  void init();
  void reset();
  void updateState();
  // The HUD buttons, by the clicked object's name.
  void onClick(sl::SceneObject& obj);
  void onClick(const std::string& name);
  void updateCarCtrl();
  void pauseGame(float delayTime);
  void resumeGame();
  void showRankTip(int rank);
  void updateVsTip(bool show);
  void updateVsCarDis(int dis);
  void updateNums();
  void hideGuide();
  // The buttons of the shown control set, for the desktop devices (null: none).
  XCarButtonInput* steerLButton() const;
  XCarButtonInput* steerRButton() const;
  XCarButtonInput* brakeButton() const;
  XCarButtonInput* nitroButton() const;
  bool tiltMode() const;
  // Paused through the HUD (not by a dialog or a tutorial step): a second
  // press of pause resumes.
  bool pausedByHud() const { return pausedByHud_; }

  // The seams of the tips and the tutorial (null: silent).
  void setTips(HudTips* tips) { tips_ = tips; }
  void setGuide(HudGuide* guide) { guide_ = guide; }

  // ---- RaceHud ----------------------------------------------------------------
  void setCountDown(const std::string& num, bool show) override;
  void showWhiteBgMask(float delayShow, float showTime, Action showComplete, float delayHide, float hideTime,
                       Action hideComplete) override;
  // The same flash in black; at its end the mask stays on, fully transparent.
  void showBlackBgMask(float delayShow, float showTime, Action showComplete, float delayHide, float hideTime,
                       Action hideComplete);
  void showRaceUI() override;
  void resetGuideBtn(bool show) override;
  void showGuide(int guideType) override;
  void bindPlayerCar(XCarController& car) override;
  void updateReverseState(bool show) override;
  void updateLap(int curLap) override;
  void updateRankIdx(int idx, bool showTip) override;
  void resetFrontCar(bool show, const std::string& carName, const sl::Vec3& pos, int dis) override;
  void updateFrontCarTip(const sl::Vec3& pos, int dis) override;
  void showEliminationTip(int rankIdx) override;
  void updateEliminationTimer(int seconds) override;
  void gameOver() override;

  // ---- CarHudLink -------------------------------------------------------------
  RaceSwitches switches() const override { return {gamePause, isReady, levelComplete}; }
  void updateNitroBar(float nitroNum, bool tween) override;
  void updateDriftDis(float dis) override;
  void resetTip(TipType type, bool show) override;
  void showNitro1Bg(bool show) override;
  void showNitro2Bg(bool show) override;
  void updateFlyTime(float seconds) override;
  sl::SceneObject* hudBase() override { return baseUI.get(); }
  // Game over: a random one of `effects` on every point under "FxPos" of the
  // camera the HUD is seen through.
  void showCompleteFx(const std::vector<std::string>& effects) override;
  HudBonusTips& bonusTips() { return bonusTips_; }

  // ---- MsgMediator --------------------------------------------------------------
  void handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;

  // The elimination notice's text for a racer count ("5th  Eliminated").
  static std::string eliminationText(int rankIdx);
  // "<color=#ffaf00>n</color>/of", the lap and rank markup.
  static std::string markup(int n, int of);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void bindByName();
  void findDesignerRefs();
  XCarButtonInput* setButton(const char* name) const;
  void paintButtons();
  void leaveScene();
  void registerForRace();
  void flash(const sl::Color& colour, bool hideAtEnd, float delayShow, float showTime, Action showComplete,
             float delayHide, float hideTime, Action hideComplete);

  sl::Ref<XCarController> player_;
  sl::Ref<sl::SceneObject> root_;  // the built layout
  HudControls* controls_ = nullptr;
  HudTips* tips_ = nullptr;
  HudGuide* guide_ = nullptr;
  HudTips silentTips_;
  HudBonusTips bonusTips_;
  HudGuide silentGuide_;
  bool pausedByHud_ = false;
  bool registered_ = false;
  std::string text_;  // scratch for per-frame texts
};

// Registers the race HUD's components ("GameUI").
void registerHudComponents();
