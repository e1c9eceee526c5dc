// The showroom of the garage's car list: which car stands on the turntable,
// its title, stats, lock state and price, and buying it with gold or diamonds
// (the VIP factor and the discounted buy-car offer included). Every purchase
// goes through the wallet and is granted in the same frame, so the profile
// commits the money and the car together.
#include <cmath>

#include "career/car_upgrade.h"
#include "career/maintenance.h"
#include "career/vip_price.h"
#include "career/wallet.h"
#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "core/helpers/tools.h"
#include "garage/garage/garage_scene.h"
#include "garage/garage/garage_text.h"
#include "garage/showroom/car_in_garage.h"
#include "garage/showroom/showroom_model.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/button_to_gray.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "profile/local_db.h"
#include "profile/xuser.h"

namespace {
constexpr float kTipDiscount = 0.8f;     // the buy-car offer: 20 % off the player's price
constexpr float kTipReopenDelay = 0.1f;  // s after the shop hides before the offer returns

void grey(sl::SceneObject* o, bool greyed) {
  if (!o) return;
  if (auto* g = o->getComponent<ButtonToGray>()) greyed ? g->SetGray() : g->ResetBtn();
}
}  // namespace

bool GarageScene::paintForFree() {
  const XGlobal* g = XGlobal::instance.get();
  return g && LocalDB::vipLv >= 0 && LocalDB::vipLv < static_cast<int>(g->vipSet.size()) &&
         g->vipSet[LocalDB::vipLv].paintForFree;
}

// Configured prices are salted; the player pays the whole number of the plain
// price times the VIP factor.
int GarageScene::carPrice(int carIdx) {
  const auto& cfg = XGameConfigs::instance->cars[carIdx];
  const float plain = std::trunc(cfg.unlockPrice.price - static_cast<float>(SALT));
  return vipPrice(plain);
}

int GarageScene::buyCarTipPrice(int carIdx) {
  return Wallet::wholePrice(kTipDiscount * static_cast<float>(carPrice(carIdx)));
}

int GarageScene::getColorIdx(const sl::Color& color) {
  const XGlobal* g = XGlobal::instance.get();
  if (!g) return -1;
  for (size_t i = 0; i < g->carColors.size(); ++i) {
    const sl::Color& c = g->carColors[i];
    if (std::fabs(c.r - color.r) < 0.02f && std::fabs(c.g - color.g) < 0.02f &&
        std::fabs(c.b - color.b) < 0.02f)
      return static_cast<int>(i);
  }
  return -1;
}

// ---- showing a car ----------------------------------------------------------------

void GarageScene::updateCurCar(int idx, bool force) {
  const XGameConfigs* cfgs = XGameConfigs::instance;
  XUser* user = XUser::instance;
  if (!cfgs || !user || cfgs->cars.empty()) return;
  if (!force && idx == curCarIdx) return;
  const int n = static_cast<int>(cfgs->cars.size());
  if (idx < 0) idx = n - 1;
  if (idx >= n) idx = 0;
  const XGameConfigs::Car& cfg = cfgs->cars[idx];
  if (sl::SceneObject* table = carRoot.get()) {
    // Gone from view at once; freed at the end of the frame.
    if (sl::SceneObject* old = currentCarTrans.get()) {
      old->setActive(false);
      world().destroy(old);
    }
    sl::SceneObject* model = createShowroomModel(cfg, table->transform());
    currentCarTrans = model->ref();
    currentCar = model->getComponent<CarInGarage>()->ref<CarInGarage>();
  }
  curCarIdx = idx;
  ShowCarTitle(cfg);
  if (sl::Text* t = uiCarIndex.get()) t->setText(std::to_string(idx + 1) + "/" + std::to_string(n));
  if (CarInGarage* car = currentCar.get()) car->setPaint(user->cars[idx].color);
  const bool unlocked = LocalDB::isCarUnlocked(idx);
  setUiActive("OperateMenu/MenuList", unlocked);
  for (const char* b : {"OperateMenu/MenuList/Btn-Next", "OperateMenu/MenuList/Btn-Upgrade",
                        "OperateMenu/MenuList/Btn-ChangeColor"})
    grey(uiAt(b), !unlocked);
  setUiActive("OperateMenu/CarLocked", !unlocked);
  setUiActive("OperateMenu/Others/Icon-Lock", !unlocked);
  updateCarProperty(idx, -1);
  if (unlocked) {
    LocalDB::updateCurCarIdx(idx);
    const int factory = getColorIdx(cfg.color);
    if (factory >= 0 && !LocalDB::isColorUnlocked(idx, factory))
      LocalDB::updateColorUnlocked(idx, factory, true);
  } else {
    const PriceType type = cfg.unlockPrice.priceType;
    setUiActive("OperateMenu/CarLocked/Icon-Gold", type == PriceType::Gold);
    setUiActive("OperateMenu/CarLocked/Icon-Diamond", type == PriceType::Diamond);
    setUiActive("OperateMenu/CarLocked/Text", type != PriceType::Other);
    setUiText("OperateMenu/CarLocked/Text", floatText(static_cast<float>(carPrice(idx))));
    setUiActive("OperateMenu/CarLocked/LoginOnly", type == PriceType::Other);
  }
  // "YOUR RIDE" marks the car the player owns and drives, never one for sale.
  if (sl::SceneObject* title = uiCarTitle.get())
    if (sl::SceneObject* tag = title->find("Tag")) tag->setActive(unlocked && LocalDB::curCarIdx == idx);
  if (Maintenance::isRepairing(idx)) {
    showDlg(maintainTimerDlg, "MaintainTimerDlg", true);
    setUiActive("OperateMenu/MenuList/Btn-Next", false);
    setUiActive("OperateMenu/NeedsMaintain", false);
  } else {
    if (maintainTimerDlg) maintainTimerDlg->hide(nullptr);
    setUiActive("OperateMenu/MenuList/Btn-Next", !Maintenance::needsRepair(idx));
    setUiActive("OperateMenu/NeedsMaintain", Maintenance::needsRepair(idx));
  }
  setUiActive("OperateMenu/MenuList/Btn-Maintain/New", Maintenance::showsBadge(idx));
  setUiActive("OperateMenu/MenuList/Btn-Upgrade/New", false);
}

void GarageScene::ShowCarTitle(const XGameConfigs::Car& cfg) {
  if (sl::SceneObject* title = uiCarTitle.get()) {
    // Off and on again restarts the banner's entrance.
    title->setActive(false);
    title->setActive(true);
    if (sl::SceneObject* name = title->find("Name"))
      if (auto* t = name->getComponent<sl::Text>()) t->setText(cfg.name);
  }
  setClassBadge(carRange.get(), cfg);
}

void GarageScene::updateCarProperty(int carIdx, float performance) {
  XUser* user = XUser::instance;
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!user || !cfg) return;
  const XUser::CarData& data = user->cars[carIdx];
  auto bar = [](const sl::Ref<UIProgressBar>& b, float v) -> float {
    UIProgressBar* p = b.get();
    if (!p) return v;
    // A bar set while the garage UI was hidden (behind the title) kept the
    // value but not the fill: slide it from empty now that it shows.
    if (const sl::RectTransform* fill = p->valueTransform.get())
      if (std::fabs(fill->width() - p->valueToSize(p->Value())) > 0.5f) p->Value(0);
    p->Value(v);
    return p->Value();
  };
  const float top = bar(uiTopSpd, data.TopSpeed());
  const float acc = bar(uiAcc, ACC_SHOWN_SPEED / data.Acc());
  const float nos = bar(uiNosSpd, data.NosSpeed());
  const float handle = bar(uiHandle, data.Handle());
  if (performance < 0) performance = CarUpgrade::performance(carIdx);
  curPerformance = performance;
  setUiText("CarArgument/BG-CarValue/Lab-Value", fixedText(performance, 1));
  setUiText("CarArgument/TopSpd", floatText(top) + " km/h");
  // The bar fills with the acceleration (bigger is better); the label is the
  // 0-100 km/h time the player knows, so the quicker car shows fewer seconds.
  setUiText("CarArgument/Acc", fixedText(acc > 0 ? ACC_SHOWN_SPEED / acc : data.Acc(), 2) + " s");
  setUiText("CarArgument/NosSpd", floatText(nos) + " km/h");
  setUiText("CarArgument/Handle", floatText(handle) + " Gs");
}

void GarageScene::showCarEffect() {
  sl::SceneObject* table = carRoot.get();
  if (carUnlockEffect.empty() || !table) return;
  Tools::Instantiate(carUnlockEffect, &table->transform(), sl::Vec3(0), sl::Quat(1, 0, 0, 0), sl::Vec3(1));
}

// ---- buying --------------------------------------------------------------------

bool GarageScene::doBuy(PriceType priceType, float price, const BuyAction& buySuccess,
                        const BuyAction& buyFailed) {
  if (!Wallet::pay(priceType, price)) {
    if (buyFailed) buyFailed();
    return false;
  }
  updateNums();
  if (buySuccess) buySuccess();
  return true;
}

void GarageScene::onBuyCar() {
  if (curCarIdx < 0 || LocalDB::isCarUnlocked(curCarIdx)) return;
  const PriceType type = XGameConfigs::instance->cars[curCarIdx].unlockPrice.priceType;
  if (type == PriceType::Other) {
    setPopupState(PopupState::LoginReward);
    return;
  }
  if (type != PriceType::Gold && type != PriceType::Diamond) return;
  const int car = curCarIdx;
  doBuy(
      type, static_cast<float>(carPrice(car)), [this, car] { grantCar(car); }, nullptr);
}

// What a purchase gives, in the frame the money was taken.
void GarageScene::grantCar(int carIdx) {
  showCarEffect();
  LocalDB::updateCarUnlocked(carIdx, true);
  updateCurCar(curCarIdx, true);
}

void GarageScene::showBuyCarTip() {
  sl::SceneObject* tip = buyCarTip.get();
  if (!tip || !XGameConfigs::instance) return;
  tip->setActive(true);
  const int car = LocalDB::curCarIdx;
  const PriceType type = XGameConfigs::instance->cars[car].unlockPrice.priceType;
  if (sl::SceneObject* d = tip->find("Diamond")) d->setActive(type == PriceType::Diamond);
  if (sl::SceneObject* g = tip->find("Gold")) g->setActive(type == PriceType::Gold);
  if (sl::SceneObject* p = tip->find("Price"))
    if (auto* t = p->getComponent<sl::Text>()) t->setText(std::to_string(buyCarTipPrice(car)));
}

// Too little money shows nothing; the offer comes back 0.1 s after the shop
// (where the player may top up) next finishes hiding.
void GarageScene::onBuyCarTipGetNow() {
  const int car = LocalDB::curCarIdx;
  const PriceType type = XGameConfigs::instance->cars[car].unlockPrice.priceType;
  sl::Ref<GarageScene> self = ref<GarageScene>();
  doBuy(
      type, static_cast<float>(buyCarTipPrice(car)),
      [this, car] {
        grantCar(car);
        setPopupState(PopupState::None);
      },
      [this, self] {
        if (BaseUI* shop = shopDlg.get())
          shop->setHideEvent([self] {
            DelayInvoke::delayDo(
                [self] {
                  if (GarageScene* g = self.get()) g->setPopupState(PopupState::BuyCarTip);
                },
                kTipReopenDelay);
          });
      });
}
