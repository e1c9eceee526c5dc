/*
 * Sets up the shop window and keeps its two tabs, the VIP pages and their texts in step with the
 * player's level. build() caches the widgets, writes the prices and fills the VIP pages; a
 * ShowShopDlg message opens the window and picks a tab through setShopTab. Clicks arrive by button
 * name in commonClick, which buys, starts a free reward or turns a page. LocalDB::vipLv is
 * zero-based and negative without VIP, while curVipPage is the page on view, which need not be the
 * player's level.
 */
#include "dialogs/shop_dlg.h"

#include <any>
#include <cmath>

#include "career/free_ads.h"
#include "career/shop.h"
#include "core/global/xglobal.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/core/random.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

namespace {

std::string percent(float v) {
  // Drops the sign, since perks() writes its own, and rounds to a whole number: 0.15 becomes "15%"
  // and -0.2 becomes "20%".
  return std::to_string(static_cast<int>(std::lround(std::fabs(v) * 100))) + "%";
}

// The perks of one VIP level, a line each.
std::string perks(const VipSet& v) {
  std::string s = "Race gold +" + percent(v.levelReward) + "\n";
  s += "Cars and upgrades -" + percent(v.carBuyOff) + "\n";
  s += "Race wear -" + percent(v.carDamageOff) + "\n";
  // The three lines above appear even at zero; from here on a line appears only when the level
  // grants the perk.
  if (v.taskReward > 0) s += "Daily task rewards +" + percent(v.taskReward) + "\n";
  if (v.achievementReward > 0) s += "Achievement rewards +" + percent(v.achievementReward) + "\n";
  if (v.paintForFree) s += "Free paint jobs\n";
  return s;
}

}  // namespace

void ShopDlg::build() {
  diamondTg = refAt<sl::Toggle>("Window/Tabs/DiamondTg");
  vipTg = refAt<sl::Toggle>("Window/Tabs/VipTg");
  diamondContent = child("Window/DiamondContent");
  vipContent = child("Window/VipContent");
  vipLeftBtn = child("Window/VipContent/Btn-ArrowL");
  vipRightBtn = child("Window/VipContent/Btn-ArrowR");
  curVipLvTxt = child("Window/VipContent/CurVipLv");
  cardVipLvTxt = child("Window/VipContent/Card/VipLv");
  vipIcon = child("Window/VipContent/Card/VipIcon");
  vipRank = child("Window/VipContent/Card/NO.X");
  for (int p = 0; p < kVipPages; ++p) {
    vipItems[p] = child("Window/VipContent/BG/Vip" + std::to_string(p + 1));
    // Index 0 holds vip_1, so a zero-based level or page picks its picture directly. The list must
    // be filled before fillVipPages reads it.
    vipIconSprites.push_back("ui/rewards/vip_" + std::to_string(p + 1));
  }
  for (auto [path, box] : {std::pair{"Window/DiamondContent/Box 1", Shop::GoldBox::Small},
                           std::pair{"Window/DiamondContent/Box 5", Shop::GoldBox::Large}}) {
    const Shop::Exchange e = Shop::exchangeOf(box);
    setText(std::string(path) + "/Gold", groupedNumber(e.gold));
    setText(std::string(path) + "/Price", groupedNumber(e.diamonds));
  }
  setText("Window/DiamondContent/WatchGoldCard/Amount",
          "+" + groupedNumber(unsalted(XReadOnly::FREE_GOLD_NUM)));
  setText("Window/DiamondContent/WatchDiaCard/Amount",
          "+" + groupedNumber(unsalted(XReadOnly::FREE_DIAMOND_NUM)));
  setText("Window/VipContent/BG/Btn/VipBuy/Price", groupedNumber(Shop::vipPrice()));
  fillVipPages();
  if (diamondTg) diamondTg->onValueChanged.add([this](bool on) { onDiamondTab(on); });
  if (vipTg) vipTg->onValueChanged.add([this](bool on) { onVipTab(on); });
}

void ShopDlg::fillVipPages() {
  const std::vector<VipSet>* table = XGlobal::instance ? &XGlobal::instance->vipSet : nullptr;
  for (int p = 0; p < kVipPages; ++p) {
    const std::string page = "Window/VipContent/BG/Vip" + std::to_string(p + 1);
    setText(page + "/Title", "VIP " + std::to_string(p + 1));
    setSprite(page + "/Badge", vipIconSprites[p]);
    // Without the global object, or with a table shorter than kVipPages, the perks text stays as
    // it was.
    if (table && p < static_cast<int>(table->size())) setText(page + "/Perks", perks((*table)[p]));
  }
}

void ShopDlg::show(Callback showCompleteEvent) { BasePopupUI::show(std::move(showCompleteEvent)); }

// The diamond tab is the default; only Vip opens the other one (None and the
// reserved CarGift land on diamonds).
void ShopDlg::setShopTab(ShopTabState state) {
  const bool vip = state == ShopTabState::Vip;
  sl::Toggle* on = vip ? vipTg.get() : diamondTg.get();
  sl::Toggle* off = vip ? diamondTg.get() : vipTg.get();
  // The panels are switched by the direct handler calls below, so the right one shows even when a
  // toggle is missing or already in that state.
  if (off) off->setIsOn(false, false);
  if (on) on->setIsOn(true, false);
  if (vip) {
    onDiamondTab(false);
    onVipTab(true);
  } else {
    onVipTab(false);
    onDiamondTab(true);
  }
}

void ShopDlg::showTab(sl::SceneObject* panel, sl::Toggle* toggle, bool state) {
  if (panel) panel->setActive(state);
  if (!toggle) return;
  if (sl::SceneObject* arrow = toggle->object().find("Arrow")) arrow->setActive(state);
  if (auto* img = toggle->object().getComponent<sl::Image>())
    img->setSprite(state ? "ui/icons/btn_orange" : "ui/icons/btn_gray");
}

void ShopDlg::onDiamondTab(bool state) {
  showTab(diamondContent, diamondTg.get(), state);
  if (!state) return;
  // Read again each time the tab opens; getFreeMoneySuccess reruns this method for the same
  // refresh.
  goldRemainTime = FreeAds::remainingSeconds(FreeAds::Kind::Gold);
  diamondRemainTime = FreeAds::remainingSeconds(FreeAds::Kind::Diamond);
}

void ShopDlg::onVipTab(bool state) {
  showTab(vipContent, vipTg.get(), state);
  if (!state) return;
  curVipPage = -1;
  // The tab opens on the first page whatever the level; buyVipSuccess goes to the level's own
  // page.
  updateVipPage(0);
  if (vipRank)
    if (auto* t = vipRank->getComponent<sl::Text>())
      t->setText("NO." + groupedNumber(Shop::vipRankNumber(LocalDB::vipLv, sl::Random::global())));
}

void ShopDlg::updateVipPage(int page) {
  // The arrows pass curVipPage - 1 or + 1 unchecked, so the limits are kept here: -1 becomes 0 and
  // 5 becomes 4.
  page = std::clamp(page, 0, kVipPages - 1);
  const int lv = LocalDB::vipLv;
  setShown("Window/VipContent/BG/Btn", Shop::canBuyVip());
  for (int p = 0; p < kVipPages; ++p)
    if (vipItems[p]) vipItems[p]->setActive(p == page);
  // Level 2 reads "VIP 3" and takes the sprite vip_3 below. Level -1 gives "VIP 0", which stays
  // unseen because both texts are switched off.
  const std::string level = "VIP " + std::to_string(lv + 1);
  for (sl::SceneObject* t : {curVipLvTxt, cardVipLvTxt}) {
    if (!t) continue;
    t->setActive(lv >= 0);
    if (auto* text = t->getComponent<sl::Text>())
      text->setText(t == curVipLvTxt ? "YOUR LEVEL: " + level : level);
  }
  if (vipLeftBtn) vipLeftBtn->setActive(page > 0);
  if (vipRightBtn) vipRightBtn->setActive(page < kVipPages - 1);
  if (vipIcon) {
    vipIcon->setActive(lv >= 0);
    if (auto* img = vipIcon->getComponent<sl::Image>(); img && lv >= 0 && lv < kVipPages)
      img->setSprite(vipIconSprites[lv]);
  }
  setShown("Window/VipContent/Card/NoVip", lv < 0);
  setText("Window/VipContent/Card/Name", LocalDB::getDriverName());
  curVipPage = page;
}

// Counts on Shop::buyVip having stored the new level already; as a level is also its page index,
// level 1 opens the page titled "VIP 2".
void ShopDlg::buyVipSuccess() { updateVipPage(LocalDB::vipLv); }

void ShopDlg::getFreeMoneySuccess() {
  if (diamondTg && diamondTg->isOn()) onDiamondTab(true);
}

void ShopDlg::commonClick(sl::Button& btn) {
  const std::string& name = btn.object().name();
  if (name == "Box 1" || name == "Box 5") {
    if (!Shop::exchangeGold(name == "Box 1" ? Shop::GoldBox::Small : Shop::GoldBox::Large))
      OrvexSdk::Instance().Toast("Diamond not enough!");
  } else if (name == "WatchGold") {
    XGlobal::getFreeGold();
  } else if (name == "WatchDia") {
    XGlobal::getFreeDiamond();
  } else if (name == "VipBuy") {
    if (Shop::buyVip())
      buyVipSuccess();
    else
      setShopTab(ShopTabState::Diamond);
  } else if (name == "Btn-ArrowL") {
    updateVipPage(curVipPage - 1);
  } else if (name == "Btn-ArrowR") {
    updateVipPage(curVipPage + 1);
  } else if (name == "BtnClose") {
    hide();
  }
}

void ShopDlg::onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action&) {
  using M = MsgFacade::MsgType;
  if (msgId == M::ShowShopDlg) {
    ShopTabState tab = ShopTabState::Diamond;
    // any_cast matches the exact type only, so the enum and an int are tried apart. An empty body
    // or another type leaves the diamond tab, and so does a number that names no tab, since
    // setShopTab tests for Vip alone.
    if (const auto* t = std::any_cast<ShopTabState>(&body)) tab = *t;
    if (const auto* i = std::any_cast<int>(&body)) tab = static_cast<ShopTabState>(*i);
    if (!isShow) show();
    // Runs also when the shop is already open, so the message can switch tabs.
    setShopTab(tab);
  } else if (msgId == M::GetFreeMoneySuccess && isShow) {
    getFreeMoneySuccess();
  }
}
