/*
 * Fills four stat panels and a buy-everything button from CarUpgrade's numbers for the current
 * car, and turns button presses into purchases. `awake` resolves the configured paths into refs,
 * wires the buttons and leaves the dialog hidden; `show` refreshes the labels and decides on the
 * free coin button. A purchase looks up its cost first, buys, then refreshes the labels and
 * flashes the stats that rose, while a refused one goes to `reportShortage`. Parts that a scene
 * lacks stay as empty refs, which the methods skip.
 */
#include "race/upgrade/upgrade_car_dlg.h"

#include "career/car_sale.h"
#include "career/reward_ads_link.h"
#include "career/wallet.h"
#include "core/bus/msg_facade.h"
#include "core/config/read_only.h"
#include "core/global/xglobal.h"
#include "core/sdk/orvex_sdk.h"
#include "garage/ui/ui_paths.h"
#include "platform/anim/tween.h"
#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "race/hud/game_ui.h"
#include "race/upgrade/race_result_link.h"

using ui_paths::setActive;
using ui_paths::setText;

void UpgradeCarDlg::readFields(sl::FieldReader& r) {
  BasePopupUI::readFields(r);
  // The order here must match `paths_` in the header and `refs` in `awake`: index i means the same
  // part in all three.
  static const char* names[] = {"topSpeedPanel", "accPanel", "nosSpeedPanel",
                                "handlePanel",   "fullBtn",  "freeCoinBtn"};
  for (int i = 0; i < 6; ++i) r.field(names[i], paths_[i]);
}

void UpgradeCarDlg::awake() {
  sl::SceneObject* root = ui_paths::layoutRoot(object());
  sl::Ref<sl::SceneObject>* refs[] = {&topSpeedPanel, &accPanel, &nosSpeedPanel,
                                      &handlePanel,   &fullBtn,  &freeCoinBtn};
  // A path that finds no object leaves its ref empty, so the part is simply left out later.
  for (int i = 0; i < 6; ++i)
    if (sl::SceneObject* o = ui_paths::object(root, paths_[i])) *refs[i] = o->ref();
  // Needs the refs filled above, because the stat buttons are looked up through `panel`.
  wireButtons();
  // The race HUD shows this dialog on ShowUpgradeCar; a scene that names no
  // other upgrade dialog gets this one.
  if (GameUI* hud = GameUI::instance.get(); hud && !hud->upgradeCarDlg) hud->upgradeCarDlg = ref<BaseUI>();
  object().setActive(false);
}

void UpgradeCarDlg::wireButtons() {
  auto onClick = [](sl::SceneObject* o, std::function<void()> f) {
    // A missing object or one without a Button is passed over, so a layout may omit buttons.
    if (auto* b = o ? o->getComponent<sl::Button>() : nullptr) b->onClick.add([f](sl::Button&) { f(); });
  };
  for (UpgradeType t : kUpgradeTypes)
    if (sl::SceneObject* p = panel(t)) onClick(p->find("Btn"), [this, t] { onUpgrade(t); });
  onClick(fullBtn.get(), [this] { onFullUpgrade(); });
  onClick(freeCoinBtn.get(), [this] { onFreeGold(); });
  onClick(ui_paths::object(ui_paths::layoutRoot(object()), "Panel/Btn-Next"), [this] { onNext(); });
}

// Null when the scene has no such panel or the value is outside the enum; callers must check.
sl::SceneObject* UpgradeCarDlg::panel(UpgradeType type) const {
  switch (type) {
    case UpgradeType::TopSpeed:
      return topSpeedPanel.get();
    case UpgradeType::Acc:
      return accPanel.get();
    case UpgradeType::NosSpeed:
      return nosSpeedPanel.get();
    case UpgradeType::Handle:
      return handlePanel.get();
  }
  return nullptr;
}

void UpgradeCarDlg::show(Callback cb) {
  BasePopupUI::show(std::move(cb));
  // Done on each showing, since the current car, its levels and the prices may differ from last
  // time.
  updateLabs();
  if (sl::SceneObject* btn = freeCoinBtn.get()) {
    // The button appears only while the count is below the limit and the full interval has passed
    // since the stored start time; a wait of exactly the interval is enough.
    const int64_t waited = LocalDB::clock().now() - LocalDB::getFreeCoinStartTime();
    btn->setActive(LocalDB::freeCoinCount < XReadOnly::MAX_FREE_COIN_COUNT &&
                   waited >= XReadOnly::FREE_COIN_INTERVAL);
  }
}

void UpgradeCarDlg::hide(Callback cb) { BasePopupUI::hide(std::move(cb)); }

void UpgradeCarDlg::fillPanel(UpgradeType type, int carIdx) {
  sl::SceneObject* p = panel(type);
  if (!p) return;
  // Levels count from 0 in the data and from 1 on screen: level 0 reads "Level 1".
  const int lv = CarUpgrade::level(carIdx, type);
  const std::optional<CarUpgrade::Cost> step = CarUpgrade::nextStep(carIdx, type);
  setText(p, "Lab-Level", "Level " + std::to_string(lv + 1));
  setActive(p, "Icon-Gold", step && step->type == PriceType::Gold);
  setActive(p, "Icon-Diamond", step && step->type == PriceType::Diamond);
  // Despite its name, "Max" is shown while a step is still for sale, as it holds the value before
  // the upgrade. At the top level it goes off and the after label reads "Max".
  setActive(p, "Max", step.has_value());
  if (step) {
    // The price goes under the icon that was just switched on, so the currency test must agree
    // with the two icon lines above.
    setText(p, step->type == PriceType::Diamond ? "Icon-Diamond/Lab-Price" : "Icon-Gold/Lab-Price",
            std::to_string(step->price));
    setText(p, "Max/Lab-Before", ui_paths::floatText(CarUpgrade::statValue(carIdx, type, lv)));
    setText(p, "Lab- After", ui_paths::floatText(CarUpgrade::statValue(carIdx, type, lv + 1)));
  } else {
    setText(p, "Lab- After", "Max");
  }
}

void UpgradeCarDlg::updateLabs() {
  const int carIdx = LocalDB::curCarIdx;
  for (UpgradeType t : kUpgradeTypes) fillPanel(t, carIdx);
  // Empty when there is no full upgrade to offer, which hides the button and leads to the check
  // for a finished car below.
  const std::optional<CarUpgrade::Cost> full = CarUpgrade::fullUpgrade(carIdx);
  if (sl::SceneObject* btn = fullBtn.get()) {
    btn->setActive(full.has_value());
    if (full) {
      setText(btn, "Price", std::to_string(full->price));
      setActive(btn, "Icon-Gold", full->type == PriceType::Gold);
      setActive(btn, "Icon-Diamond", full->type == PriceType::Diamond);
    }
  }
  if (!full) CarUpgrade::markFullIfDone(carIdx);
  // The index comes from the profile, so it is checked against the configured cars before it is
  // used; out of range, the old name stays.
  if (const XGameConfigs* c = XGameConfigs::instance;
      c && carIdx >= 0 && carIdx < static_cast<int>(c->cars.size()))
    setText(ui_paths::layoutRoot(object()), "Panel/CarName", c->cars[static_cast<size_t>(carIdx)].name);
}

void UpgradeCarDlg::reportShortage(PriceType priceType) {
  if (priceType != PriceType::Gold && priceType != PriceType::Diamond) return;
  // An existing race HUD is what counts as being inside a race.
  if (!GameUI::instance) {
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowShopDlg);
    return;
  }
  OrvexSdk::Instance().Toast(priceType == PriceType::Diamond ? kDiamondShort : kGoldShort, false);
}

// The level-up flash: each stat's "upgrade" child on for kFlashTime, timed by
// an empty tween on `tweenOn` (a new purchase restarts it).
void UpgradeCarDlg::flash(sl::SceneObject& tweenOn, std::initializer_list<UpgradeType> types) {
  sl::tween::killAll(tweenOn);
  std::vector<sl::Ref<sl::SceneObject>> marks;
  for (UpgradeType t : types)
    if (sl::SceneObject* p = panel(t))
      if (sl::SceneObject* m = p->find("upgrade")) {
        // Off and on again, so a mark still lit from the previous purchase is activated afresh
        // instead of staying as it was.
        m->setActive(false);
        m->setActive(true);
        // Refs rather than pointers are kept, because a mark may be destroyed before the delay
        // ends.
        marks.push_back(m->ref());
      }
  sl::tween::delay(tweenOn, kFlashTime).onComplete([marks] {
    for (const auto& m : marks)
      if (sl::SceneObject* o = m.get()) o->setActive(false);
  });
}

void UpgradeCarDlg::onUpgrade(UpgradeType type) {
  const int carIdx = LocalDB::curCarIdx;
  // Read before buying, since a refusal has to report the currency of the step that was asked for.
  const std::optional<CarUpgrade::Cost> step = CarUpgrade::nextStep(carIdx, type);
  if (!step) return;
  if (CarUpgrade::buyStep(carIdx, type) != CarUpgrade::BuyResult::Bought) {
    reportShortage(step->type);
    return;
  }
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  // The level has risen, so the price, the values and the offer of a full upgrade are all out of
  // date until this runs.
  updateLabs();
  if (sl::SceneObject* p = panel(type)) flash(*p, {type});
}

void UpgradeCarDlg::onFullUpgrade() {
  const int carIdx = LocalDB::curCarIdx;
  // As with a single step, the currency must be known before the purchase is tried; no full
  // upgrade on offer means nothing to do.
  const std::optional<CarUpgrade::Cost> full = CarUpgrade::fullUpgrade(carIdx);
  if (!full) return;
  if (CarUpgrade::buyFull(carIdx) != CarUpgrade::BuyResult::Bought) {
    reportShortage(full->type);
    return;
  }
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  updateLabs();
  // One delay serves all four marks, and the top speed panel carries it; without that panel
  // nothing flashes.
  if (sl::SceneObject* p = panel(UpgradeType::TopSpeed))
    flash(*p, {UpgradeType::TopSpeed, UpgradeType::Acc, UpgradeType::NosSpeed, UpgradeType::Handle});
}

void UpgradeCarDlg::onNext() {
  // The profile is saved first, before either message can lead away from this dialog.
  LocalDB::save();
  hide();
  const int stars = RaceResultLink::current().curLevelStarNum();
  // The stars and the current level together decide between the sale dialog and the garage;
  // exactly one of the two messages goes out.
  if (CarSale::offersAfterRace(stars, XGlobal::curBigLv, XGlobal::curSubLv))
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowCarSaleDlg, static_cast<int>(CarSaleFrom::LastLevel));
  else
    MsgFacade::sendMsg(MsgFacade::MsgType::BackToGarage);
}

void UpgradeCarDlg::onFreeGold() {
  // Hidden at once so that it cannot be pressed twice; the next `show` decides again whether it is
  // due.
  if (sl::SceneObject* btn = freeCoinBtn.get()) btn->setActive(false);
  RewardAdsLink::current().getFreeGold();
}

void registerUpgradeCarDlg() { sl::ComponentRegistry::instance().add<UpgradeCarDlg>("UpgradeCarDlg"); }
