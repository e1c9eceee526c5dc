// RankDlg: the leaderboard: the player's own line and a scrolling list of the
// first RANK_LIST_COUNT places, medals on the first three. Its table comes from
// the profile's "RankDt" text, or from the local board (RankBoard).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/profile/rank_board.h"
#include "dialogs/profile_popup.h"

class RankDlg : public ProfilePopup {
 public:
  RankBoard::Table rankInfo;
  // Elements: "Panel/List/Content" (panel, the rows' parent), its "Item"
  // (originItem, the row template), "Panel/BG/Player/RankNum", "Name", "Time".
  sl::Ref<sl::SceneObject> panel, originItem;
  std::vector<sl::Ref<sl::SceneObject>> rankItems;

  // No text: the board from the profile (its stored text, else the local
  // board). With a text (a board that came from outside): kept in the profile
  // when it parses, and shown.
  void setRankInfo(const std::optional<std::string>& json = std::nullopt);
  void show(Callback showCompleteEvent = nullptr) override;
  void onButton(const std::string& name) override;

  static constexpr int kRowHeight = 46;

 protected:
  bool opensOn(MsgFacade::MsgType t) const override { return t == MsgFacade::MsgType::ShowRankDlg; }
  void onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body, const MsgFacade::Action& action) override;
  void created() override;

 private:
  void makeRows();
  void layoutRows();
  static std::vector<std::string> racerNames();
};
