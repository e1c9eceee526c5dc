/*
 * Turns a sale origin and a car index into an offer, draws it on one of two panels and acts on the
 * tapped button. updateContent stores the offer that showPrice and commonClick read afterwards, so
 * it has to run before a buy tap can do anything useful. The free trial instead passes its car
 * through XGlobal::curFreeTrialCarIdx. Results leave as bus messages that ask for the garage or
 * the shop.
 */
#include "garage/sale/car_sale_dlg.h"

#include "career/reward_ads_link.h"
#include "core/global/xglobal.h"
#include "garage/ui/ui_paths.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

using ui_paths::setActive;
using ui_paths::setText;

void CarSaleDlg::awake() {
  bind();
  object().setActive(false);
}

void CarSaleDlg::bind() {
  // Both awake and updateContent come through here, whichever is first. Without this check a
  // second pass would add the click handlers again and one tap would be handled twice.
  if (root_) return;
  root_ = ui_paths::layoutRoot(object());
  auto objRef = [this](const char* path) {
    sl::SceneObject* o = ui_paths::object(root_, path);
    return o ? o->ref() : sl::Ref<sl::SceneObject>();
  };
  onlyCarPanel = objRef("OnlyCarPanel");
  testDrivePanel = objRef("TestDrivePanel");
  levelCarPanel = objRef("LevelCarPanel");
  // Every button reports its name to commonClick.
  for (const char* path : {"Btn-NotBuy", "OnlyCarPanel/OnlyCar", "TestDrivePanel/TestCar"})
    if (auto* b = ui_paths::at<sl::Button>(root_, path))
      b->onClick.add([this](sl::Button& btn) { commonClick(btn.object().name()); });
  if (auto* b = ui_paths::at<sl::Button>(root_, "ads"))
    b->onClick.add([this](sl::Button&) { onGetFreeTrialCar(); });
}

CarSaleFrom CarSaleDlg::fromBody(const MsgFacade::Body& body) {
  if (const int* i = std::any_cast<int>(&body)) return static_cast<CarSaleFrom>(*i);
  if (const CarSaleFrom* f = std::any_cast<CarSaleFrom>(&body)) return *f;
  return CarSaleFrom::SelectMatch;
}

void CarSaleDlg::showPrice(sl::SceneObject* panel) {
  if (!panel) return;
  panel->setActive(true);
  setActive(panel, "IconDiamond", offer_.type == PriceType::Diamond);
  // Everything that is not priced in diamonds gets the gold icon, so exactly one of the two is on.
  setActive(panel, "IconGold", offer_.type != PriceType::Diamond);
  setText(panel, "PriceAfter", std::to_string(carPriceNum));
  // The index is cast to size_t below, where -1 would turn into a huge position, so a negative one
  // skips the car's details.
  if (const XGameConfigs* c = XGameConfigs::instance; c && offer_.carIdx >= 0) {
    const XGameConfigs::Car& car = c->cars[static_cast<size_t>(offer_.carIdx)];
    setText(panel, "CarName", car.name);
    setText(panel, "Stats",
            ui_paths::floatText(car.topSpeed) + " KM/H    0-100 " + ui_paths::floatText(car.acc) +
                " S    NITRO +" + ui_paths::floatText(car.nosSpeed));
    if (auto* badge = ui_paths::at<sl::Image>(panel, "Class"))
      badge->setSprite(std::string("ui/icons/class_") + carRangeName(car.carRangeId));
  }
  // A car whose price is not in gold or diamonds is shown but cannot be bought.
  for (const char* buy : {"OnlyCar", "TestCar"})
    if (auto* b = ui_paths::at<sl::Button>(panel, buy)) b->setInteractable(offer_.canBuy());
}

void CarSaleDlg::updateContent(CarSaleFrom from, int carIdx) {
  bind();
  from_ = from;
  // Clearing all panels and the ads button first means that an early return leaves nothing of the
  // previous offer on screen.
  for (auto* p : {onlyCarPanel.get(), testDrivePanel.get(), levelCarPanel.get()})
    if (p) p->setActive(false);
  setActive(root_, "ads", false);
  // A test drive ignores the caller's index and takes the car the current match needs, or -1
  // without a global object.
  if (from == CarSaleFrom::TestDrive) {
    const XGlobal* g = XGlobal::instance.get();
    carIdx = g ? g->curCfgMatch.needCarIdx : -1;
  }
  offer_ = CarSale::offerFor(from, carIdx);
  curCarIdx = offer_.carIdx;
  carPriceNum = offer_.price;
  if (offer_.carIdx < 0) return;
  if (from == CarSaleFrom::TestDrive) {
    setText(testDrivePanel.get(), "PriceBefore", std::to_string(offer_.priceBefore));
    showPrice(testDrivePanel.get());
    // Leaving here keeps the ads button hidden and the trial index untouched: a test drive comes
    // with no free trial.
    return;
  }
  setActive(root_, "ads", true);
  XGlobal::curFreeTrialCarIdx = offer_.carIdx;
  // The one layout says why the car is offered.
  setText(onlyCarPanel.get(), "Title", from == CarSaleFrom::LastLevel ? "LEVEL SALE" : "THIS RACE NEEDS");
  showPrice(onlyCarPanel.get());
}

void CarSaleDlg::commonClick(const std::string& name) {
  if (name == "Btn-NotBuy") {
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowGarage);
    // Declining also withdraws the car from the free trial; -1 means no car.
    XGlobal::curFreeTrialCarIdx = -1;
    return;
  }
  if (name != "OnlyCar" && name != "TestCar") return;
  if (!offer_.canBuy()) return;
  // Ownership is tested first, and the short circuit then skips the purchase, so a car already
  // unlocked is not paid for again.
  if (LocalDB::isCarUnlocked(offer_.carIdx) || CarSale::buy(offer_)) {
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowGarage);
    return;
  }
  // Too little money of the price's kind.
  MsgFacade::sendMsg(MsgFacade::MsgType::ShowShopDlg);
}

void CarSaleDlg::onGetFreeTrialCar() {
  RewardAdsLink::current().getFreeTrialCar(XGlobal::curFreeTrialCarIdx);
}

void registerCarSaleDlg() { sl::ComponentRegistry::instance().add<CarSaleDlg>("CarSaleDlg"); }
