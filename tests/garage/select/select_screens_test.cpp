// The level and match screens on the shipped layouts: the cards' stars and
// locks, the match list's locks, requirements and race button, the last
// played match, the sideways drag round the levels, and buying a level.
#include "garage/select/screens_fixture.h"
#include "garage/select/ui_match_list_item.h"
#include "garage/select/ui_select_level.h"
#include "garage/select/ui_select_match.h"

using T = MsgFacade::MsgType;

TEST_F(ScreensTest, LevelCardsShowStarsLocksAndOpenOnlyWhenUnlocked) {
  auto* levels = screen<UISelectLevel>("UISelectLevel");
  sl::SceneObject& root = levels->object();
  // Three stars are one short of the four that Level1 asks for, so its card stays locked.
  LocalDB::updateSubLevelStar(0, 0, 3);
  levels->show();
  EXPECT_EQ(textAt(root, "Levels/Level0/AllStar/Text"), "3/6");
  EXPECT_FALSE(activeAt(root, "Levels/Level0/BlackMask"));
  EXPECT_TRUE(activeAt(root, "Levels/Level1/BlackMask"));
  EXPECT_EQ(textAt(root, "Levels/Level1/UnlockStar/Text"), "4");
  EXPECT_TRUE(activeAt(root, "Levels/Level0/New"));
  click(root, "Levels/Level1");  // locked: nothing
  EXPECT_EQ(XGlobal::curBigLv, 0);
  EXPECT_TRUE(levels->isShow);
  // Moved away from 0 first, so that the click on Level0 has a visible effect to check.
  XGlobal::curBigLv = 2;
  click(root, "Levels/Level0");
  EXPECT_EQ(XGlobal::curBigLv, 0);
  EXPECT_EQ(log.count(T::ShowSelectMatch), 1);  // once the panel has hidden
}

TEST_F(ScreensTest, MatchListLocksAndRequirementsAndTheRaceButton) {
  auto* list = screen<UISelectMatch>("UISelectMatch");
  sl::SceneObject& root = list->object();
  list->show();
  // Stops the test here if the list is shorter, because the next line indexes the second item.
  ASSERT_EQ(list->items().size(), 2u);
  UIMatchListItem& locked = *list->items()[1].get();
  EXPECT_FALSE(locked.unlockedState);
  EXPECT_TRUE(activeAt(locked.object(), "Lock"));
  EXPECT_EQ(textAt(locked.object(), "Lock/Text"), "2");
  EXPECT_EQ(textAt(locked.object(), "LimitStar/Text"), "2 stars needed to unlock");
  EXPECT_EQ(textAt(root, "Title/BG/Lab-StarCount"), "0/6");
  auto* race = root.find("Panel/Btn-RaceNow")->getComponent<sl::Button>();

  list->select(1);  // a locked match can be looked at, not raced
  EXPECT_EQ(XGlobal::curSubLv, 1);
  EXPECT_FALSE(race->interactable);
  EXPECT_TRUE(activeAt(root, "Panel/Need"));
  EXPECT_EQ(textAt(root, "Panel/Need"), "2 stars needed to unlock");
  EXPECT_EQ(textAt(root, "Panel/LimitCar"), "Any Car");
  // click does not look at interactable, so this shows that the handler itself refuses a locked
  // match.
  click(root, "Panel/Btn-RaceNow");
  EXPECT_EQ(log.count(T::RaceNow), 0);

  list->select(0);
  EXPECT_TRUE(race->interactable);
  EXPECT_EQ(textAt(root, "Panel/ModeInfo"), "a");  // the classic's description
  click(root, "Panel/Btn-RaceNow");
  EXPECT_EQ(log.count(T::RaceNow), 1);
  EXPECT_EQ(XGlobal::curSubLv, 0);
}

TEST_F(ScreensTest, TheLastPlayedMatchIsSelectedAgain) {
  // Two stars are just what the second match needs, so the remembered match is open when the list
  // comes up.
  LocalDB::updateSubLevelStar(0, 0, 2);
  LocalDB::updateLastPlayBigLv(0);
  LocalDB::updateLastPlaySubLv(0, 1);  // "01"
  auto* list = screen<UISelectMatch>("UISelectMatch");
  list->show();
  // The item is dereferenced next, so an empty selection ends the test here.
  ASSERT_TRUE(list->selectedItem);
  EXPECT_EQ(list->selectedItem->index, 1);
  EXPECT_EQ(XGlobal::curSubLv, 1);
}

TEST_F(ScreensTest, DraggingSidewaysWrapsRoundTheLevels) {
  auto* list = screen<UISelectMatch>("UISelectMatch");
  sl::RectTransform* content = list->uiMatchItemRoot.get();
  ASSERT_NE(content, nullptr);
  list->show();
  frames(0.1f);
  // Taken after some frames have run, so that it is the settled position; each drag is measured
  // from it.
  const float rest = content->anchoredPosition.x;
  // A negative drag goes back a level and a positive one goes forward, wrapping between 0 and 2 at
  // either end. A move of 200 switches, while 100 is too short and leaves level 1 in place.
  struct Case {
    float drag;
    int before, after;
  } cases[] = {{-200, 0, 2}, {200, 2, 0}, {200, 0, 1}, {100, 1, 1}};
  for (const Case& c : cases) {
    XGlobal::curBigLv = c.before;
    // The level was changed from outside, so the list is rebuilt for it before the drag.
    list->resetItems();
    frames(0.3f);  // past the rebuild, when switches count again
    // Moves the content directly in place of a pointer drag; the list notices the offset during
    // the following frames.
    content->anchoredPosition.x = rest + c.drag;
    frames(0.05f);
    EXPECT_EQ(XGlobal::curBigLv, c.after) << c.drag << " from " << c.before;
    // Back to rest, so that the next case does not start with an offset left over from this one.
    content->anchoredPosition.x = rest;
  }
}

TEST_F(ScreensTest, AClosedLevelSellsItselfOnceForItsPrice) {
  XGlobal::curBigLv = 1;  // opens at 4 stars, or for 50 diamonds
  auto* list = screen<UISelectMatch>("UISelectMatch");
  sl::SceneObject& root = list->object();
  list->show();
  EXPECT_TRUE(activeAt(root, "Unlock"));
  EXPECT_EQ(textAt(root, "Unlock/top/StarNum"), "0/4");
  // The trailing space is part of the expected text.
  EXPECT_EQ(textAt(root, "Unlock/bottom/StarNum (1)"), "4 ");
  EXPECT_EQ(textAt(root, "Unlock/Btn-Unlock/Price"), "50");
  // In a closed level even the first match is locked, although in level 0 it is open from the
  // start.
  EXPECT_FALSE(list->items()[0]->unlockedState);
  // One diamond short: the click asks for the shop and takes nothing.
  setMoney(0, 49);
  click(root, "Unlock/Btn-Unlock");
  EXPECT_EQ(log.count(T::ShowShopDlg), 1);
  EXPECT_EQ(LocalDB::plainDiamond(), 49);
  // 60 - 50 leaves 10, and the unlock panel goes away in the same call, with no frames run
  // between.
  setMoney(0, 60);
  click(root, "Unlock/Btn-Unlock");
  EXPECT_EQ(LocalDB::plainDiamond(), 10);
  EXPECT_FALSE(activeAt(root, "Unlock"));
  EXPECT_TRUE(list->items()[1]->unlockedState);  // bought: every match opens
  EXPECT_EQ(log.count(T::UpdateNums), 1);
  click(root, "Unlock/Btn-Unlock");  // already open: no second charge
  EXPECT_EQ(LocalDB::plainDiamond(), 10);
}
