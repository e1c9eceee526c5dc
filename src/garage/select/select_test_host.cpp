/*
 * Runs the selection, sale and upgrade screens one at a time, hiding the whole set before it shows
 * the next. Number keys go through open, while the screens' own requests arrive in handleMsg; a
 * sale opened by key is sent over the bus too, so both ways end in the same code. The profile and
 * the map level are set before the first screen opens. Screens are looked up by object name at
 * each use, and one the scene lacks is skipped.
 */
#include "garage/select/select_test_host.h"

#include "career/car_sale.h"
#include "career/match_select.h"
#include "core/global/xglobal.h"
#include "garage/sale/car_sale_dlg.h"
#include "garage/select/match_start.h"
#include "garage/select/ui_select_level.h"
#include "garage/select/ui_select_match.h"
#include "garage/upgrade/upgrade_panel.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "profile/local_db.h"
#include "race/upgrade/upgrade_car_dlg.h"

void SelectTestHost::readFields(sl::FieldReader& r) {
  r.field("start", firstScreen);
  r.field("level", level);
  r.field("saleFrom", saleFrom);
  r.field("saleCar", saleCar);
  r.field("gold", gold);
  r.field("stars", stars);
}

void SelectTestHost::awake() { MsgFacade::registorMediator(this); }
void SelectTestHost::onDestroy() { MsgFacade::removeMediator(this); }

template <class T>
T* SelectTestHost::screen(const char* name) {
  sl::SceneObject* o = world().find(name);
  return o ? o->getComponent<T>() : nullptr;
}

void SelectTestHost::prepareProfile() {
  // Gold is only ever raised: a balance of 3000 with gold at 5000 gets 2000 more, and a balance of
  // 6000 stays.
  if (gold > LocalDB::plainGold()) LocalDB::updateGold(static_cast<float>(gold - LocalDB::plainGold()));
  const XGameConfigs::MatchLevel* first = MatchSelect::levelCfg(0);
  // Fills the first map's matches in order, up to 3 stars each, until the total is reached. The
  // value passed is the match's new count, so its present stars are added back to the shortfall.
  // From nothing with a target of 4, match 0 gets min(3, 4) = 3 and match 1 gets min(3, 1) = 1.
  // The loop also ends when the map has no more matches.
  for (int i = 0; first && i < static_cast<int>(first->matches.size()) && LocalDB::totalStar < stars; ++i)
    LocalDB::updateSubLevelStar(0, i,
                                std::min(3, stars - LocalDB::totalStar + LocalDB::getSubLevelStar(0, i)));
}

void SelectTestHost::start() {
  prepareProfile();
  XGlobal::curBigLv = level;
  open(firstScreen);
}

// A name that matches none of the branches, a mistyped "start" field included, opens the level
// screen.
void SelectTestHost::open(const std::string& which) {
  hideAll();
  if (which == "match") {
    if (auto* s = screen<UISelectMatch>("UISelectMatch")) s->show();
  } else if (which == "sale") {
    // The int travels as the message body, and CarSaleDlg::fromBody turns it back into an origin
    // in handleMsg.
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowCarSaleDlg, saleFrom);
  } else if (which == "upgrade") {
    if (auto* s = screen<UpgradePanel>("uiOperateUpgrade")) s->show();
  } else if (which == "upgradeDlg") {
    if (auto* s = screen<UpgradeCarDlg>("UpgradeCarDlg")) s->show();
  } else if (auto* s = screen<UISelectLevel>("UISelectLevel")) {
    s->show();
  }
}

void SelectTestHost::update() {
  const sl::Input* in = sl::Input::current();
  if (!in) return;
  // G: 5000 gold more; S: three more stars on the first map (demo profiles only).
  if (in->keyDown("G")) {
    // The target is set 5000 above the present balance, so that prepareProfile's difference comes
    // to exactly 5000.
    gold = LocalDB::plainGold() + 5000;
    prepareProfile();
    MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  }
  if (in->keyDown("S")) {
    stars = LocalDB::totalStar + 3;
    prepareProfile();
  }
  static const char* screens[] = {"level", "match", "sale", "sale", "sale", "upgrade", "upgradeDlg"};
  for (int k = 0; k < 7; ++k) {
    if (!in->keyDown(std::to_string(k + 1))) continue;
    if (k >= 2 && k <= 4) {
      // Maps keys 3, 4 and 5 to origins 0, 1 and 2: key 4 has k = 3 and gives 1. The keys
      // therefore have to follow the order of CarSaleFrom's values.
      saleFrom = k - 2;
      // A test drive offers the match's own car: pretend the current match is one.
      if (XGlobal* g = XGlobal::instance.get(); g && saleFrom == static_cast<int>(CarSaleFrom::TestDrive))
        g->curCfgMatch.needCarIdx = saleCar >= 0 ? saleCar : 4;
    }
    open(screens[k]);
  }
}

void SelectTestHost::hideAll() {
  for (const char* name :
       {"UISelectLevel", "UISelectMatch", "CarSaleDlg", "uiOperateUpgrade", "UpgradeCarDlg"})
    if (sl::SceneObject* o = world().find(name)) o->setActive(false);
}

// Works on the indices the screens left in XGlobal: the level card's tap sets curBigLv and the
// match entry's ClickRace sets curSubLv.
void SelectTestHost::raceNow() {
  const XGameConfigs::Match* m = MatchSelect::matchCfg(XGlobal::curBigLv, XGlobal::curSubLv);
  if (!m) return;
  if (!MatchSelect::carMeetsRequirement(*m, LocalDB::curCarIdx)) {
    // The garage's answer: the car the match asks for is offered instead.
    hideAll();
    if (auto* dlg = screen<CarSaleDlg>("CarSaleDlg")) {
      // The offer is filled in before the dialog is shown, so it does not come up with the last
      // car's panel.
      dlg->updateContent(CarSaleFrom::SelectMatch, MatchSelect::requiredCarOffer(*m));
      dlg->show();
    }
    return;
  }
  // A refusal is only logged, and the current screen stays up.
  if (auto problem = startMatch(XGlobal::curBigLv, XGlobal::curSubLv))
    sl::log::warn("race now: {}", *problem);
}

void SelectTestHost::handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                               const MsgFacade::Action&) {
  using T = MsgFacade::MsgType;
  switch (msgId) {
    case T::ShowSelectLevel:
      hideAll();
      if (auto* s = screen<UISelectLevel>("UISelectLevel")) s->show();
      break;
    case T::ShowSelectMatch:
      hideAll();
      if (auto* s = screen<UISelectMatch>("UISelectMatch")) s->show();
      break;
    case T::ShowGarage:
      // There is no garage to return to in this scene, so going back just leaves every screen
      // hidden.
      hideAll();
      break;
    case T::ShowCarSaleDlg:
      hideAll();
      if (auto* dlg = screen<CarSaleDlg>("CarSaleDlg")) {
        // saleCar counts for the other origins only; for a test drive updateContent replaces it
        // with the current match's car.
        dlg->updateContent(CarSaleDlg::fromBody(body), saleCar);
        dlg->show();
      }
      break;
    case T::RaceNow:
      raceNow();
      break;
    case T::ShowShopDlg:
      sl::log::info("the shop would open here");
      break;
    default:
      break;
  }
}

void registerSelectTestHost() { sl::ComponentRegistry::instance().add<SelectTestHost>("SelectTestHost"); }
