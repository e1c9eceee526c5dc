/*
 * Displays one car's upgrade state and turns button clicks into purchases. updateUpgradeLabs is
 * the full refresh: it fills the stat rows through fillStat, then the full-upgrade offer, the bars
 * with their current values, and the car's title. Showing the panel runs it, and so does a
 * successful purchase, which also calls onPurchased, sends UpdateNums and flashes the bought
 * stats. Widgets are looked up by path under root_ on use, so awake has to set root_ first.
 */
#include "garage/upgrade/upgrade_panel.h"

#include "career/wallet.h"
#include "core/bus/msg_facade.h"
#include "core/config/game_configs.h"
#include "garage/ui/ui_paths.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/anim/tween.h"
#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

using ui_paths::setActive;
using ui_paths::setText;

namespace {

// Path pieces and unit for one stat; list and arg join them into full paths below the layout root.
struct StatNames {
  const char* button;  // under "UpgradeList/"
  const char* next;    // "C-LB-CarArgument/NextAbility/<next>"
  const char* image;   // "C-LB-CarArgument/NextAbility/<image>"
  const char* bar;     // "C-LB-CarArgument/<bar>"
  const char* unit;
};
// The rows must stay in the numeric order of UpgradeType, because names uses the enum value as the
// index without a check.
constexpr StatNames kStats[kUpgradeTypeCount] = {
    {"Btn-TopSpeed", "TopSpd", "Image", "Prog-TOP SPD", " km/h"},
    {"Btn-Acc", "Acc", "Image (1)", "Prog-ACC", " s"},
    {"Btn-NosSpeed", "NosSpd", "Image (2)", "Prog-NOS SPD", " km/h"},
    {"Btn-Handle", "Handle", "Image (3)", "Prog-HANDLE", " Gs"},
};
const StatNames& names(UpgradeType t) { return kStats[static_cast<int>(t)]; }
std::string list(UpgradeType t, const char* child) {
  return std::string("UpgradeList/") + names(t).button + "/" + child;
}
std::string arg(const std::string& child) { return "C-LB-CarArgument/" + child; }

// Acceleration reads as a 0-100 time with two decimals, the rest plainly.
std::string statText(UpgradeType t, float value) {
  return (t == UpgradeType::Acc ? ui_paths::fixedText(value, 2) : ui_paths::floatText(value)) + names(t).unit;
}

constexpr sl::Color kAffordable{1, 1, 1, 1};
constexpr sl::Color kOutOfReach{1, 0.35f, 0.3f, 1};

}  // namespace

void UpgradePanel::hide(Callback cb) { BaseUI::hide(std::move(cb)); }

void UpgradePanel::awake() {
  root_ = ui_paths::layoutRoot(object());
  wireButtons();
  // Hidden until the garage's Upgrade sub-state shows it.
  object().setActive(false);
}

void UpgradePanel::wireButtons() {
  for (UpgradeType t : kUpgradeTypes)
    if (auto* b = ui_paths::at<sl::Button>(root_, std::string("UpgradeList/") + names(t).button))
      b->onClick.add([this, t](sl::Button&) { onUpgradeCar(static_cast<int>(t)); });
  if (auto* b = ui_paths::at<sl::Button>(root_, "Btn-FullUpgrade"))
    b->onClick.add([this](sl::Button&) { onUpgradeFull(); });
}

// Evaluated on every call rather than stored, so with a negative carIdx the panel follows a change
// of the profile's current car at the next refresh or purchase.
int UpgradePanel::shownCar() const { return carIdx >= 0 ? carIdx : LocalDB::curCarIdx; }

UIProgressBar* UpgradePanel::bar(UpgradeType type) const {
  return ui_paths::at<UIProgressBar>(root_, arg(names(type).bar));
}

void UpgradePanel::show(Callback cb) {
  BaseUI::show(std::move(cb));
  // Puts out any flash left from an earlier showing, along with its pending timer.
  for (UpgradeType t : kUpgradeTypes) resetUpgradeAnim(t, false);
  updateUpgradeLabs();
}

// Levels count from 0 but are shown from 1: at level 0 the label reads "Level 1", and the preview
// asks for the stat at level 1. An empty step means that nothing more can be bought for this stat,
// so the price icons and the preview are switched off and the text becomes "Max".
void UpgradePanel::fillStat(UpgradeType t, int car) {
  const int lv = CarUpgrade::level(car, t);
  const std::optional<CarUpgrade::Cost> step = CarUpgrade::nextStep(car, t);
  setText(root_, list(t, "Lab-Level"), "Level " + std::to_string(lv + 1));
  // At most one of the two icons is on, because a step has a single price type; with no step both
  // go off.
  setActive(root_, list(t, "Icon-Gold"), step && step->type == PriceType::Gold);
  setActive(root_, list(t, "Icon-Diamond"), step && step->type == PriceType::Diamond);
  setActive(root_, arg(std::string("NextAbility/") + names(t).image), step.has_value());
  sl::SceneObject* fill = ui_paths::object(root_, arg(std::string(names(t).bar) + "/Fill2"));
  if (fill) fill->setActive(step.has_value());
  if (!step) {
    setText(root_, arg(std::string("NextAbility/") + names(t).next), "Max");
    return;
  }
  // Each currency icon carries its own price label, so only the label under the icon switched on
  // above is written.
  const std::string priceLab =
      list(t, step->type == PriceType::Diamond ? "Icon-Diamond/Lab-Price" : "Icon-Gold/Lab-Price");
  setText(root_, priceLab, std::to_string(step->price));
  // Set in both directions, so a price that was red turns white again once the wallet can pay it.
  if (auto* text = ui_paths::at<sl::Text>(root_, priceLab))
    text->color = Wallet::canPay(step->type, static_cast<float>(step->price)) ? kAffordable : kOutOfReach;
  setText(root_, arg(std::string("NextAbility/") + names(t).next),
          statText(t, CarUpgrade::statValue(car, t, lv + 1)));
  // The preview is a second fill whose width is set directly, without the slide the bar itself
  // uses.
  if (auto* rt = fill ? fill->getComponent<sl::RectTransform>() : nullptr)
    rt->setWidth(CarUpgrade::previewWidth(car, t, lv + 1));
}

void UpgradePanel::updateUpgradeLabs() {
  const int car = shownCar();
  const XGameConfigs* c = XGameConfigs::instance;
  // Without configs or with an index outside the car list, the widgets keep what they showed
  // before.
  if (!c || car < 0 || car >= static_cast<int>(c->cars.size())) return;
  for (UpgradeType t : kUpgradeTypes) fillStat(t, car);
  const std::optional<CarUpgrade::Cost> full = CarUpgrade::fullUpgrade(car);
  setActive(root_, "Btn-FullUpgrade", full.has_value());
  setActive(root_, "Icon", full.has_value());
  // The offer's price and icons are written only while there is an offer. Without one, the button
  // and its icon are hidden and the car is handed to markFullIfDone, on every refresh and not just
  // after a purchase.
  if (full) {
    setText(root_, "Icon/Price", std::to_string(full->price));
    setActive(root_, "Icon/Icon-Gold", full->type == PriceType::Gold);
    setActive(root_, "Icon/Icon-Diamond", full->type == PriceType::Diamond);
  } else {
    CarUpgrade::markFullIfDone(car);
  }
  updateCarProperty_inupgrade(car);
  const XGameConfigs::Car& cfg = c->cars[static_cast<size_t>(car)];
  setText(root_, arg("CarTitle/Name"), cfg.name);
  if (auto* badge = ui_paths::at<sl::Image>(root_, arg("CarTitle/NotMoveNode/Range")))
    badge->setSprite(std::string("ui/icons/class_") + carRangeName(cfg.carRangeId));
  setText(root_, arg("BG-CarValue/Lab-Value"), ui_paths::floatText(CarUpgrade::performance(car)));
}

// The bars and the current values, after the levels changed.
void UpgradePanel::updateCarProperty_inupgrade(int car) {
  // Same order as UpgradeType, like kStats, since it is indexed by the enum value.
  static const char* current[] = {"TopSpd", "Acc", "NosSpd", "Handle"};
  for (UpgradeType t : kUpgradeTypes) {
    const float value = CarUpgrade::statValue(car, t, CarUpgrade::level(car, t));
    if (UIProgressBar* b = bar(t)) {
      // The maximum has to be set before the value, because Value clamps to it and scales by it:
      // with an old maximum of 1, a value of 80 meant for a maximum of 100 would be cut to 1.
      b->MaxValue(CarUpgrade::barMax(t));
      b->Value(CarUpgrade::barValue(t, value));
    }
    // The text shows the stat itself, while the bar gets the number barValue derives from it.
    setText(root_, arg(std::string("CurrentAbility/") + current[static_cast<int>(t)]), statText(t, value));
  }
}

void UpgradePanel::onUpgradeCar(int itemType) {
  // Checked before the cast because the type is later used as an index into kStats.
  if (itemType < 0 || itemType >= kUpgradeTypeCount) return;
  const auto type = static_cast<UpgradeType>(itemType);
  // Any result other than Bought ends here, with no callback, message or flash.
  if (CarUpgrade::buyStep(shownCar(), type) != CarUpgrade::BuyResult::Bought) return;
  if (onPurchased) onPurchased();
  updateUpgradeLabs();
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  resetUpgradeAnim(type, true);
}

void UpgradePanel::onUpgradeFull() {
  if (CarUpgrade::buyFull(shownCar()) != CarUpgrade::BuyResult::Bought) return;
  updateUpgradeLabs();
  if (onPurchased) onPurchased();
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  // Each call touches only its own stat's mark, so the order does not matter and all four flash
  // together.
  for (UpgradeType t : {UpgradeType::Acc, UpgradeType::Handle, UpgradeType::NosSpeed, UpgradeType::TopSpeed})
    resetUpgradeAnim(t, true);
}

void UpgradePanel::resetUpgradeAnim(UpgradeType type, bool show) {
  sl::SceneObject* mark = ui_paths::object(root_, list(type, "upgrade"));
  if (!mark) return;
  // The old timer must go first, or it would cut a new flash short: with purchases at 0 s and 0.6
  // s, the first timer would hide the mark at 1.0 s instead of 1.6 s.
  sl::tween::killAll(*mark);
  mark->setActive(false);
  if (!show) return;
  mark->setActive(true);
  // The callback holds a reference rather than the raw pointer, so a mark that is gone when the
  // delay ends is skipped.
  sl::Ref<sl::SceneObject> m = mark->ref();
  sl::tween::delay(*mark, kFlashTime).onComplete([m] {
    if (sl::SceneObject* o = m.get()) o->setActive(false);
  });
}

void registerUpgradePanel() { sl::ComponentRegistry::instance().add<UpgradePanel>("UpgradePanel"); }
