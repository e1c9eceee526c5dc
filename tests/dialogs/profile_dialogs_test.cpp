// The profile dialogs on their shipped layouts: renaming, gift codes, the
// notice, the driver profile's counts and the leaderboard's rows.
#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "dialogs/dialog_fixture.h"
#include "dialogs/profile/cd_key_dlg.h"
#include "dialogs/profile/change_name_dlg.h"
#include "dialogs/profile/driver_info.h"
#include "dialogs/profile/notice_dlg.h"
#include "dialogs/profile/rank_dlg.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

namespace {

using T = MsgFacade::MsgType;

// A missing object or Text yields a marker with the path, such as "<missing Panel/Name>", so a
// failed comparison names the broken layout path instead of crashing on null.
std::string textOf(sl::Component* dlg, const std::string& path) {
  sl::SceneObject* o = dlg->object().find(path);
  sl::Text* t = o ? o->getComponent<sl::Text>() : nullptr;
  return t ? t->text : "<missing " + path + ">";
}

using ProfileDialogs = DialogTest;

// A refused name must leave the stored one alone, keep the dialog open and give a reason in
// Status. An accepted one is stored, empties the field and starts the closing.
TEST_F(ProfileDialogs, RenamingKeepsOnlyANameAPlayerCanHave) {
  auto* dlg = load<ChangeNameDlg>("ChangeNameDlg");
  ASSERT_NE(dlg, nullptr);
  open(T::ShowChangeNameDlg);
  auto* input = part<sl::InputField>(dlg, "Panel/Input");
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->maxLength, 16);  // the field itself stops at the limit
  // The first two are empty once trimmed, the last two hold a control character. A tab is trimmed
  // at the ends of a name but refused inside it.
  for (const char* bad : {"", "   ", "tab\tinside", "bell\a"}) {
    input->setText(bad);
    dlg->onButton("Submit");
    EXPECT_EQ(LocalDB::getDriverName(), "NewPlayer") << bad;
    EXPECT_TRUE(dlg->shownNow()) << bad;
    EXPECT_NE(textOf(dlg, "Panel/Status"), "") << bad;
  }
  // Trimming leaves 11 characters, tags included, which is within the limit of 16.
  input->setText("  <i>Mara</i> ");
  dlg->onButton("Submit");
  EXPECT_EQ(LocalDB::getDriverName(), "<i>Mara</i>");  // trimmed, and kept as typed, tags and all
  EXPECT_EQ(input->text(), "");
  // No frame has run since the press, so the dialog may still be in its closing delay. Either that
  // or being hidden already counts as closing.
  EXPECT_FALSE(dlg->isShow && !dlg->isDelay);  // closing
  // The name has to survive the restart, so a change held only by the dialog would fail here.
  restart();
  EXPECT_EQ(LocalDB::getDriverName(), "<i>Mara</i>");
}

TEST_F(ProfileDialogs, AGiftCodeIsNeverConfirmedAndTheDialogSaysWhy) {
  auto* dlg = load<CDKeyDlg>("CDKeyDlg");
  ASSERT_NE(dlg, nullptr);
  open(T::ShowCDKeyDlg);
  EXPECT_FALSE(shown(dlg, "Panel/FaceBook"));
  auto* input = part<sl::InputField>(dlg, "Panel/Input");
  auto* confirm = part<sl::Button>(dlg, "Panel/Confirm");
  // The hyphen makes the code malformed. Confirm stays usable, so the player can correct the text
  // at once.
  input->setText("GIFT-2026");
  dlg->onButton("Confirm");
  EXPECT_TRUE(confirm->interactable);
  EXPECT_NE(textOf(dlg, "Panel/Status").find("letters"), std::string::npos);
  // Taken before the well-formed code is sent, to show that even such a code pays nothing.
  const int gold = LocalDB::plainGold();
  input->setText("GIFT2026");
  dlg->onButton("Confirm");
  EXPECT_EQ(textOf(dlg, "Panel/Status"), CDKeyDlg::kOffline);
  EXPECT_FALSE(confirm->interactable);  // rests a second
  EXPECT_EQ(LocalDB::plainGold(), gold);
  dlg->onButton("Btn-Close");
  EXPECT_EQ(bus.count(T::HideCDKeyDlg), 1);
}

TEST_F(ProfileDialogs, ANoticeWithoutTextSaysNoMessage) {
  auto* dlg = load<NoticeDlg>("NoticeDlg");
  ASSERT_NE(dlg, nullptr);
  XGlobal::hasNotice = true;
  open(T::ShowNoticeDlg);
  EXPECT_EQ(textOf(dlg, "Panel/Text"), "No Message");
  EXPECT_FALSE(XGlobal::hasNotice);
  // Sent while the notice is still open: the new text replaces the old one, and the dialog does
  // not close as the driver profile does on a repeated message.
  open(T::ShowNoticeDlg, std::string("Servers are down for the night"));
  EXPECT_EQ(textOf(dlg, "Panel/Text"), "Servers are down for the night");
}

TEST_F(ProfileDialogs, TheDriverProfileCountsTheCareer) {
  auto* dlg = load<DriverInfo>("DriverInfo");
  ASSERT_NE(dlg, nullptr);
  // Two matches with 3 and 1 stars give 2/5 and 4/15, the 15 being 5 matches of 3 stars. Cars 0
  // and 2 give 2/3.
  LocalDB::updateSubLevelStar(0, 0, 3);
  LocalDB::updateSubLevelStar(0, 1, 1);
  LocalDB::updateCarUnlocked(0, true);
  LocalDB::updateCarUnlocked(2, true);
  const auto& achievements = XGameConfigs::instance->achievements;
  // Progress equal to the configured goal completes the achievement. Reading the goal from the
  // configuration keeps the test valid when that number changes.
  LocalDB::updateMissionProgress(achievements[0].type, MissionContentType::Achieve, 0,
                                 achievements[0].completeNum);
  LocalDB::updateDriverName("Mara");
  open(T::ShowDriverInfo);
  EXPECT_EQ(textOf(dlg, "Panel/Career/Value"), "2/5");  // matches with a star, of all
  EXPECT_EQ(textOf(dlg, "Panel/Star/Value"), "4/15");
  EXPECT_EQ(textOf(dlg, "Panel/Car/Value"), "2/3");
  EXPECT_EQ(textOf(dlg, "Panel/Achieve/Value"), "1/2");
  EXPECT_EQ(textOf(dlg, "Panel/Name"), "Mara");
  dlg->onButton("Btn-ChangeName");  // renaming is a VIP privilege
  EXPECT_EQ(bus.count(T::ShowShopDlg), 1);
  // Level 0 is already the first VIP level, as -1 stands for none. The same button that led to the
  // shop now renames.
  LocalDB::updateVipLevel(0);
  part<sl::InputField>(dlg, "Panel/Input")->setText("Mara Voss");
  dlg->onButton("Btn-ChangeName");
  EXPECT_EQ(textOf(dlg, "Panel/Name"), "Mara Voss");
  dlg->onButton("Btn-Rank");
  EXPECT_EQ(bus.count(T::ShowRankDlg), 1);
  open(T::ShowDriverInfo);  // the profile button again: it closes
  EXPECT_FALSE(dlg->object().activeSelf());
}

TEST_F(ProfileDialogs, TheLeaderboardLaysOutTwentyRowsWithMedalsOnTheFirstThree) {
  auto* dlg = load<RankDlg>("RankDlg");
  ASSERT_NE(dlg, nullptr);
  // The first entry is the player's own line, whatever its rank, and the others fill the list by
  // rank. Ranks 5 to 20 are not given and get placeholder names.
  LocalDB::updateLocalRankData(R"([{"r": 12, "n": "Mara", "s": 95000}, {"r": 1, "n": "Kai", "s": 60000},
                                   {"r": 2, "n": "Ode", "s": 61000}, {"r": 3, "n": "Lin", "s": 62000},
                                   {"r": 4, "n": "Ash", "s": 63000}])");
  open(T::ShowRankDlg);
  EXPECT_EQ(dlg->rankItems.size(), 20u);
  EXPECT_EQ(textOf(dlg, "Panel/BG/Player/RankNum"), "12");
  EXPECT_EQ(textOf(dlg, "Panel/BG/Player/Name"), "Mara");
  // Items count from 0 and ranks from 1, so item0 is rank 1 and item19 is rank 20. The first three
  // show their number inside RankIcon, while later rows hide the icon and use their own RankNum.
  EXPECT_EQ(textOf(dlg, "Panel/List/Content/item0/Name"), "Kai");
  EXPECT_TRUE(shown(dlg, "Panel/List/Content/item0/RankIcon/Icon1"));
  EXPECT_FALSE(shown(dlg, "Panel/List/Content/item0/RankIcon/Icon2"));
  EXPECT_EQ(textOf(dlg, "Panel/List/Content/item2/RankIcon/RankNum"), "3");
  EXPECT_FALSE(shown(dlg, "Panel/List/Content/item3/RankIcon"));
  EXPECT_EQ(textOf(dlg, "Panel/List/Content/item3/RankNum"), "4");
  EXPECT_EQ(textOf(dlg, "Panel/List/Content/item19/Name"), "Player20");
  EXPECT_FALSE(shown(dlg, "Panel/List/Content/Item"));  // the template
  dlg->onButton("Change");
  EXPECT_EQ(bus.count(T::HideRankDlg), 1);
  EXPECT_FALSE(dlg->isShow && !dlg->isDelay);

  // A damaged board in the profile shows the local one.
  frames(1);
  // The text breaks off inside its first entry, so none of it is used. The local board takes over,
  // and a player without a record has "-" for a rank there.
  LocalDB::updateLocalRankData("[{\"r\": 1, \"n\": ");
  open(T::ShowRankDlg);
  EXPECT_EQ(textOf(dlg, "Panel/BG/Player/RankNum"), "-");
  EXPECT_EQ(textOf(dlg, "Panel/BG/Player/Name"), "NewPlayer");
}

}  // namespace
