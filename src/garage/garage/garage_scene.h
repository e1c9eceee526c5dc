// GarageScene: the controller of the garage, the hub between races. It holds
// the garage's panels and dialogs (found by name in the scene), runs the
// screen state, the garage sub-state and the popup state, receives the
// garage's bus messages, routes named button clicks, greets the player with
// the arrival popups and starts a race. The showroom (showing, buying and
// painting cars) is in garage_showroom.cpp and garage_paint.cpp.
#pragma once

#include <string>
#include <vector>

#include "career/car_sale.h"
#include "core/bus/msg_facade.h"
#include "core/config/game_configs.h"
#include "garage/garage/garage_links.h"
#include "garage/garage/garage_states.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/dialog_links.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace sl {
class Button;
class Image;
class SceneObject;
class Text;
class Transform;
}  // namespace sl
class CarInGarage;
class DragRotate;
class UIButton;
class UIProgressBar;
class UpgradePanel;

class GarageScene : public sl::Component, public MsgMediator {
 public:
  static inline sl::Ref<GarageScene> instance;
  static inline AntiAliasingLevel curAntiLevel = AntiAliasingLevel::X0;
  // The title menu greets the first arrival of a run, not the returns from races.
  static inline bool titleShown = false;
  static constexpr int PAINT_PRICE = 2;             // diamonds per colour
  static constexpr float ACC_SHOWN_SPEED = 27.78f;  // m/s: acceleration shows as 0..100 km/h time
  static constexpr float kSwatchSpacing = 80;       // canvas units between paint swatches

  // ---- settings -------------------------------------------------------------
  std::string bgMusicName = "BGM-Garage";
  AntiAliasingLevel antiLevel = AntiAliasingLevel::X0;  // not read: the garage draws without AA
  float curPerformance = 0;
  std::string carUnlockEffect;  // template spawned on a purchase or an upgrade ("" none)

  // ---- scene roots, screens, dialogs, panels (found by name when created) ----
  sl::Ref<sl::SceneObject> sceneRoot, carRoot, uiGarage, uiLoadingCanvas;
  sl::Ref<BaseUI> uiSelectMatch, uiSelectLevel, uiMainMenu;
  sl::Ref<BaseUI> driverInfo, maintainTimerDlg, missionDlg, shopDlg, loginRewardDlg, freeCoinDlg, setting,
      rankDlg, changeNameDlg, maintainDlg, noticeDlg, cdKeyDlg, carSaleDlg;
  sl::Ref<sl::SceneObject> uiOperateMenu, uiOperateColor, uiCarColors, uiOperateUpgrade, uiCarArgument,
      uiCarTitle;
  sl::Ref<UpgradePanel> upgradePanel;  // on uiOperateUpgrade
  sl::Ref<sl::Text> uiCarIndex;
  sl::Ref<sl::Image> carRange;
  sl::Ref<UIProgressBar> uiTopSpd, uiAcc, uiNosSpd, uiHandle;
  sl::Ref<UIProgressBar> uiTopSpd_upgrade, uiAcc_upgrade, uiNosSpd_upgrade, uiHandle_upgrade;
  sl::Ref<sl::Text> goldNum, diamondNum, totalStar;
  sl::Ref<sl::SceneObject> waitMask;

  // ---- runtime ---------------------------------------------------------------
  int curCarIdx = -1;
  sl::Ref<sl::SceneObject> currentCarTrans;
  sl::Ref<CarInGarage> currentCar;
  bool carTweening = false;
  State curState = State::Garage;
  GarageState curGarageState = GarageState::CarList;
  PopupState curPopupState = PopupState::None;
  int curColorIdx = -1;
  std::vector<sl::Ref<sl::SceneObject>> colorItems;
  sl::Ref<sl::SceneObject> buyCarTip, topUiPanel;

  // ---- state operations --------------------------------------------------------
  void SetState(State st, bool force = false);
  void SetGarageState(GarageState st, bool force = false);
  void setPopupState(PopupState popupSt, ShopTab shopState = ShopTab::Diamond);
  void SetLabTitle(const std::string& val);
  void updateNums();

  // ---- designer-bound handlers -------------------------------------------------
  void OnBack();
  void OnOperateColor() { SetGarageState(GarageState::Painting); }
  void OnOperateUpgrade() { SetGarageState(GarageState::Upgrade); }
  void OnOperateMaintain() { SetGarageState(GarageState::Maintain); }
  void OnNext();
  void OnRaceNow();
  void onDriverInfo();
  void onFreeGold();
  void onSetting();
  void commonClick(sl::Button& btn);
  void commonClick(const std::string& name);

  // ---- showroom, purchase and paint (garage_showroom.cpp, garage_paint.cpp) ----
  void updateCurCar(int idx, bool force = false);
  void OnLeft() { updateCurCar(curCarIdx - 1); }
  void OnRight() { updateCurCar(curCarIdx + 1); }
  void ShowCarTitle(const XGameConfigs::Car& cfg);
  void updateCarProperty(int carIdx, float performance = -1);
  static int getColorIdx(const sl::Color& color);
  void showCarEffect();
  using BuyAction = std::function<void()>;
  bool doBuy(PriceType priceType, float price, const BuyAction& buySuccess, const BuyAction& buyFailed);
  void onBuyCar();
  // The shown car's price for this player (VIP factor applied), and the buy-car
  // offer's (20 % off that, truncated twice).
  static int carPrice(int carIdx);
  static int buyCarTipPrice(int carIdx);
  static float vipFactor();
  void OnColorSelected(UIButton& button);
  void selectColor(int colorIdx);
  void onPaintColor();
  void onGetFreeColor();
  // The player's VIP level paints for free.
  static bool paintForFree();

  // ---- bus ------------------------------------------------------------------------
  void handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                 const MsgFacade::Action& action) override;
  static void getNameAction(bool state, const std::string& nameData);

  // The car a race of `match` uses (see OnRaceNow): -1 when no car has the class.
  static int chooseRaceCar(const XGameConfigs::Match& match);
  static bool isCarUsable(int carIdx);

  // The seams to screens built elsewhere (silent defaults until set).
  void setTips(GarageTips* tips) { tips_ = tips ? tips : &GarageTips::silent(); }
  DragRotate* turntable() const;

  void readFields(sl::FieldReader& r) override;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void bindScene();
  void bindLayout(sl::SceneObject& ui);
  void bindButtons(sl::SceneObject& ui);
  void init();
  void createSwatches();
  void applyStoredColours();
  void setBarMaxima();
  void enterState(State st);
  void leaveState(State st);
  void enterGarageState(GarageState st, GarageState previous);
  void leaveGarageState(GarageState st);
  void commonReturn();
  void showPopup(PopupState p, ShopTab shopState);
  void hidePopup(PopupState p);
  BaseUI* popupDialog(PopupState p) const;
  void arrivalPopups();
  void showBuyCarTip();
  void onBuyCarTipGetNow();
  void grantCar(int carIdx);
  void lowerCamera(bool down);
  void playStatPanel(const char* state);
  void showBackButton(bool on);
  void enterPainting();
  void applyPaint(int colorIdx);
  void onCarSaleMsg(const MsgFacade::Body& body);
  void showCarSale(CarSaleFrom from, int carIdx);
  void showUpgradePanel(bool on);
  void startRace(int carIdx);
  void loadRace();
  void startAutoplayRace();
  void retryAutoplay();
  // Shows or hides a dialog found by name; one log line when it is not in the scene.
  static void showDlg(const sl::Ref<BaseUI>& dlg, const char* name, bool show,
                      std::function<void()> callback = nullptr);
  template <class Link>
  static Link* linkOf(const sl::Ref<BaseUI>& dlg, const char* name);
  static void logMissingLink(const char* name);
  sl::SceneObject* uiAt(const char* path) const;
  void setUiActive(const char* path, bool on) const;
  void setUiText(const char* path, const std::string& text) const;

  GarageTips* tips_ = &GarageTips::silent();
  bool loadTutorial_ = false;  // the Loading state loads the tutorial, not the selected match
  int autoplayTries_ = 0;
  bool holdArrivalPopups_ = false;
};

template <class Link>
Link* GarageScene::linkOf(const sl::Ref<BaseUI>& dlg, const char* name) {
  BaseUI* d = dlg.get();
  Link* link = d ? d->object().template getComponent<Link>() : nullptr;
  if (d && !link) logMissingLink(name);
  return link;
}
