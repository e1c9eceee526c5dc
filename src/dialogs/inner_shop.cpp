/*
 * Sells two sizes of gold for diamonds and keeps the window in step with the profile. Amounts and
 * prices are written once, in build; the balance and the clickable state of the boxes are
 * refreshed on opening, after an exchange click and on UpdateNums while open.
 */
#include "dialogs/inner_shop.h"

#include "career/shop.h"
#include "profile/local_db.h"

void InnerShop::build() {
  for (auto [path, box] :
       {std::pair{"Window/Box 1", Shop::GoldBox::Small}, std::pair{"Window/Box 5", Shop::GoldBox::Large}}) {
    const Shop::Exchange e = Shop::exchangeOf(box);
    setText(std::string(path) + "/Gold", groupedNumber(e.gold));
    setText(std::string(path) + "/Price", groupedNumber(e.diamonds));
  }
}

void InnerShop::show(Callback showCompleteEvent) {
  BasePopupUI::show(std::move(showCompleteEvent));
  updateBalance();
}

void InnerShop::updateBalance() {
  setText("Window/Balance/Gold", groupedNumber(LocalDB::plainGold()));
  setText("Window/Balance/Diamond", groupedNumber(LocalDB::plainDiamond()));
  // Having exactly the price is enough: at a price of 50, a balance of 50 enables the box and 49
  // disables it.
  for (auto [path, box] :
       {std::pair{"Window/Box 1", Shop::GoldBox::Small}, std::pair{"Window/Box 5", Shop::GoldBox::Large}})
    setClickable(path, LocalDB::plainDiamond() >= Shop::exchangeOf(box).diamonds);
}

void InnerShop::commonClick(sl::Button& btn) {
  const std::string& name = btn.object().name();
  if (name == "Box 1" || name == "Box 5") {
    Shop::exchangeGold(name == "Box 1" ? Shop::GoldBox::Small : Shop::GoldBox::Large);
    updateBalance();
  } else if (name == "Button") {
    hide();
  }
}

void InnerShop::onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body&, const MsgFacade::Action& action) {
  if (msgId == MsgFacade::MsgType::ShowInnerShop && !isShow) show(action);
  if (msgId == MsgFacade::MsgType::UpdateNums && isShow) updateBalance();
}
