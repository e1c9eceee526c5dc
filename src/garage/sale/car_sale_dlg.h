// CarSaleDlg: the garage panel that offers a car the player does not own: the
// car a match asks for, the car just test-driven (20 % off), or the level's
// sale car after a weak result on its sale race. It sells the car for gold or
// diamonds, or offers a free trial drive for a rewarded video. The garage
// shows it in its CarSale sub-state, on ShowCarSaleDlg (body: the origin).
#pragma once

#include <string>

#include "career/car_sale.h"
#include "core/bus/msg_facade.h"
#include "garage/ui/base_ui.h"
#include "platform/core/ref.h"

namespace sl {
class SceneObject;
class Button;
}  // namespace sl

class CarSaleDlg : public BaseUI {
 public:
  // "OnlyCarPanel", "TestDrivePanel", "LevelCarPanel" (unused by the offers),
  // each with "IconDiamond", "IconGold", "PriceAfter" (the test drive also
  // "PriceBefore") and a buy button ("OnlyCar", "TestCar"); the dialog's
  // "ads" (free trial) and "Btn-NotBuy".
  sl::Ref<sl::SceneObject> onlyCarPanel, testDrivePanel, levelCarPanel;
  int curCarIdx = -1;
  int carPriceNum = -1;

  void show(Callback cb = nullptr) override { BaseUI::show(std::move(cb)); }
  void updateContent(CarSaleFrom from, int carIdx);
  void commonClick(const std::string& btnName);
  void onGetFreeTrialCar();

  // The origin a ShowCarSaleDlg body carries (a boxed int or CarSaleFrom;
  // SelectMatch when it carries neither).
  static CarSaleFrom fromBody(const MsgFacade::Body& body);

  const CarSale::Offer& offer() const { return offer_; }

 protected:
  void awake() override;

 private:
  void bind();
  void showPrice(sl::SceneObject* panel);
  sl::SceneObject* root_ = nullptr;
  CarSale::Offer offer_;
  CarSaleFrom from_ = CarSaleFrom::SelectMatch;
};

void registerCarSaleDlg();
