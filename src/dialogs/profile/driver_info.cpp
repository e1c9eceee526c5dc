/*
 * Summarises the driver's progress and handles renaming. Each opening has mission progress brought
 * up to date, then count recomputes the totals from the configuration and profile, and fill writes
 * them out. A successful rename updates only the name, without a recount.
 */
#include "dialogs/profile/driver_info.h"

#include "core/config/game_configs.h"
#include "dialogs/profile/player_text.h"
#include "garage/ui/dialog_links.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"

namespace {
std::string fraction(int cur, int total) { return std::to_string(cur) + "/" + std::to_string(total); }
}  // namespace

void DriverInfo::count() {
  // The counters are added to below, so they must start from zero or each opening would add to the
  // last. Without a configuration they all stay zero.
  curMatch = totalMatch = curStar = totalStar = curCar = totalCar = curAchieve = totalAchieve = 0;
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!cfg) return;
  for (int b = 0; b < int(cfg->matchLevels.size()); ++b)
    for (int s = 0; s < int(cfg->matchLevels[b].matches.size()); ++s) {
      // Each match can give three stars and counts as done from one star. Three matches with 3, 1
      // and 0 stars give 2/3 matches and 4/9 stars.
      const int stars = LocalDB::getSubLevelStar(b, s);
      totalMatch += 1;
      totalStar += 3;
      curStar += stars;
      curMatch += stars > 0 ? 1 : 0;
    }
  totalCar = int(cfg->cars.size());
  for (int c = 0; c < totalCar; ++c) curCar += LocalDB::isCarUnlocked(c) ? 1 : 0;
  totalAchieve = int(cfg->achievements.size());
  for (int i = 0; i < totalAchieve; ++i) {
    // An achievement counts once its progress reaches completeNum, whether or not its reward was
    // collected; the index i serves as its id.
    const XGameConfigs::MissionSet& m = cfg->achievements[i];
    curAchieve +=
        LocalDB::getMissionProgress(m.type, MissionContentType::Achieve, i) >= m.completeNum ? 1 : 0;
  }
}

void DriverInfo::fill() {
  setText("Panel/Career/Value", fraction(curMatch, totalMatch));
  setText("Panel/Star/Value", fraction(curStar, totalStar));
  setText("Panel/Car/Value", fraction(curCar, totalCar));
  setText("Panel/Achieve/Value", fraction(curAchieve, totalAchieve));
  setText("Panel/Name", LocalDB::getDriverName());
  setText("Panel/Status", "");
}

void DriverInfo::show(Callback showCompleteEvent) {
  if (shownNow()) return;
  ProfilePopup::show(std::move(showCompleteEvent));
  // Must precede count, which reads the mission progress this call updates.
  LocalDB::hooks().checkMissionProgress();
  count();
  fill();
}

void DriverInfo::hide(Callback hideCompleteEvent) {
  // Closing a dialog that is not shown does nothing, and the callback is not called.
  if (!shownNow()) return;
  ProfilePopup::hide(std::move(hideCompleteEvent));
}

// Renaming is a VIP privilege; other drivers are shown the VIP page.
void DriverInfo::onChangeName() {
  auto* input = get<sl::InputField>("Panel/Input");
  // A negative level means no VIP; level 0 already may rename.
  if (LocalDB::vipLv < 0) {
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowShopDlg, ShopTab::Vip);
    return;
  }
  const PlayerText::Problem p = PlayerText::renameDriver(input ? input->text() : std::string());
  // An empty field does nothing; other refusals say why.
  setText("Panel/Status", p == PlayerText::Problem::Empty ? "" : PlayerText::message(p, true));
  if (p != PlayerText::Problem::None) return;
  // Read back from the profile, so the label shows the name as stored, not as typed.
  setText("Panel/Name", LocalDB::getDriverName());
  if (input) input->setText("");
}

void DriverInfo::onButton(const std::string& name) {
  if (name == "Btn-ChangeName") onChangeName();
  if (name == "Btn-Rank") MsgFacade::sendMsg(MsgFacade::MsgType::ShowRankDlg);
  if (name == "Btn-Close") hide();
}

// The message's action becomes the completion callback of whichever of show or hide is run.
void DriverInfo::onMsg(MsgFacade::MsgType msgId, const MsgFacade::Body&, const MsgFacade::Action& action) {
  if (msgId != MsgFacade::MsgType::ShowDriverInfo) return;
  if (shownNow())
    hide(action);
  else
    show(action);
}
