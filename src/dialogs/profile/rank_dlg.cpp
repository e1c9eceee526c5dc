/*
 * Shows the leaderboard and keeps it current while it is open. show fills rankInfo from the
 * profile, clones the row template on first use and writes the table into the rows; a later
 * UpdateNums message repeats the fill and the write on the same rows. created has to find the
 * list's parent and the template first, otherwise makeRows makes nothing and only the player's own
 * line is written. The buttons hide the dialog or send bus messages that open others.
 */
#include "dialogs/profile/rank_dlg.h"

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "core/helpers/tools.h"
#include "garage/ui/dialog_links.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "profile/local_db.h"

namespace {

// A missing row, child or text component is skipped silently, so a layout lacking one still opens.
void setRowText(sl::SceneObject* row, const char* path, const std::string& s) {
  sl::SceneObject* o = row ? row->find(path) : nullptr;
  if (auto* t = o ? o->getComponent<sl::Text>() : nullptr) t->setText(s);
}
void setRowShown(sl::SceneObject* row, const char* path, bool on) {
  if (sl::SceneObject* o = row ? row->find(path) : nullptr) o->setActive(on);
}
}  // namespace

void RankDlg::created() {
  if (sl::SceneObject* p = at("Panel/List/Content")) panel = p->ref();
  if (sl::SceneObject* item = at("Panel/List/Content/Item")) originItem = item->ref();
}

// The drivers the player races: named from the game's name lists as the races
// name them (a fixed pick, so the board is the same each time), else the
// configured racers.
std::vector<std::string> RankDlg::racerNames() {
  std::vector<std::string> names;
  // Both lists must hold something, because their sizes are the divisors in the picks below.
  if (const XGlobal* g = XGlobal::instance.get(); g && !g->firstNames.empty() && !g->lastNames.empty()) {
    const size_t f = g->firstNames.size(), l = g->lastNames.size();
    // localBoard drops repeated names and names that fail its check, so twice the listed places
    // are offered. With 10 first and 20 last names, i = 0 pairs indices 1 and 3, and i = 1 pairs 6
    // and 14.
    for (size_t i = 0; i < size_t(XReadOnly::RANK_LIST_COUNT) * 2; ++i)
      names.push_back(g->firstNames[(i * 5 + 1) % f] + " " + g->lastNames[(i * 11 + 3) % l]);
    return names;
  }
  if (const XGameConfigs* cfg = XGameConfigs::instance)
    for (const auto& level : cfg->matchLevels)
      for (const auto& match : level.matches)
        for (const auto& racer : match.racers) names.push_back(racer.name);
  return names;
}

// A text passed in is parsed here only to decide whether the profile keeps it. The table is then
// built from the profile in either case, so a refused text leaves the earlier stored board, or the
// local one, on show.
void RankDlg::setRankInfo(const std::optional<std::string>& json) {
  if (json) {
    std::string why;
    if (!RankBoard::parse(*json, why).empty()) {
      LocalDB::updateLocalRankData(*json);
      LocalDB::save();
    } else {
      sl::log::warn("leaderboard: a board that came in is not kept ({})", why);
    }
  }
  // This points into the profile's own string, so it is used at once and not kept; null stands for
  // no stored board.
  const char* stored = LocalDB::localRankData ? LocalDB::localRankData->c_str() : nullptr;
  rankInfo = RankBoard::build(stored, LocalDB::getDriverName(), LocalDB::totalBestScore, racerNames());
}

void RankDlg::makeRows() {
  sl::SceneObject* item = originItem.get();
  sl::SceneObject* parent = panel.get();
  // Rows are made once; later shows find rankItems filled and only rewrite the texts.
  if (!item || !parent || !rankItems.empty()) return;
  for (int k = 0; k < XReadOnly::RANK_LIST_COUNT; ++k) {
    sl::SceneObject* row = Tools::instantiateUI(*item, &parent->transform());
    row->setName("item" + std::to_string(k));
    // Rows are stacked downwards in steps of kRowHeight, so row 2 sits at y = -92.
    if (auto* rt = row->getComponent<sl::RectTransform>()) rt->anchoredPosition = {0, float(-k * kRowHeight)};
    rankItems.push_back(row->ref());
  }
  // The template is hidden only after the copies are made, so no row is cloned from an inactive
  // object.
  item->setActive(false);
  // The parent is made as tall as all its rows together, so the list's extent matches the
  // positions set above.
  if (auto* rt = parent->getComponent<sl::RectTransform>())
    rt->sizeDelta.y = float(XReadOnly::RANK_LIST_COUNT * kRowHeight);
}

void RankDlg::layoutRows() {
  setText("Panel/BG/Player/RankNum", rankInfo[0][RankBoard::RANK]);
  setText("Panel/BG/Player/Name", rankInfo[0][RankBoard::NAME]);
  setText("Panel/BG/Player/Time", rankInfo[0][RankBoard::SCORE]);
  // Table row 0 is the player's own line, so list row k shows table row k + 1.
  for (int k = 0; k < int(rankItems.size()); ++k) {
    sl::SceneObject* row = rankItems[k].get();
    const RankBoard::Row& info = rankInfo[k + 1];
    setRowText(row, "Name", info[RankBoard::NAME]);
    setRowText(row, "Time", info[RankBoard::SCORE]);
    // The first three rows write their place inside RankIcon and the others in the plain RankNum.
    // Of the three icons only number k + 1 stays on: row 1 shows Icon2 and hides Icon1 and Icon3.
    const bool medal = k < 3;
    setRowShown(row, "RankIcon", medal);
    setRowShown(row, "RankNum", !medal);
    for (int m = 1; m <= 3; ++m) setRowShown(row, ("RankIcon/Icon" + std::to_string(m)).c_str(), m == k + 1);
    setRowText(row, medal ? "RankIcon/RankNum" : "RankNum", info[RankBoard::RANK]);
  }
}

void RankDlg::show(Callback showCompleteEvent) {
  // The base class ignores a repeated show as well, but control would come back here and rebuild
  // the board, so the test is made first.
  if (shownNow()) return;
  ProfilePopup::show(std::move(showCompleteEvent));
  setRankInfo();
  makeRows();
  layoutRows();
}

void RankDlg::onButton(const std::string& name) {
  if (name == "Close") hide();
  if (name != "Change") return;
  // A level of zero or more may change the name; below zero the board is closed and the shop opens
  // on its Vip tab. The hide request is a message that onMsg answers.
  if (LocalDB::vipLv >= 0) {
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowChangeNameDlg);
    return;
  }
  MsgFacade::sendMsg(MsgFacade::MsgType::HideRankDlg);
  MsgFacade::sendMsg(MsgFacade::MsgType::ShowShopDlg, ShopTab::Vip);
}

// UpdateNums while the board is hidden needs no work, since show reads the profile afresh. It
// falls through to the base class, which acts only on ShowRankDlg here.
void RankDlg::onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action& action) {
  if (msgId == MsgFacade::MsgType::HideRankDlg) {
    if (shownNow()) hide();
    return;
  }
  // A new name shows at once when the board is open.
  if (msgId == MsgFacade::MsgType::UpdateNums && shownNow()) {
    setRankInfo();
    layoutRows();
    return;
  }
  ProfilePopup::onMsg(msgId, body, action);
}
