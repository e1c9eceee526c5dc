// Missions: events advance the day's tasks and the achievements of their
// type, completion tips repeat until the reward is collected, the summary
// feeds the "New" badge, rewards pay once with the VIP bonus, and the day's
// tasks are drawn anew after midnight.
#include "career/missions.h"

#include "career/career_fixture.h"

namespace {

using Pool = MissionContentType;
using M = MsgFacade::MsgType;

class MissionsTest : public CareerTest {
 protected:
  // Four tasks (all drawn every day): the day's count, two race counts of the
  // same type and a classic; four achievements.
  sl::Json config() const override {
    using config_fixture::task;
    sl::Json doc = config_fixture::json();
    doc["dailyTasks"] = {task("CompleteTask", 3), task("TotalMatch", 1), task("TotalMatch", 2),
                         task("Classic", 1)};
    doc["dailyTasks"][0]["reward"] = {{"priceType", "Diamond"}, {"price", 7}};
    doc["dailyTasks"][2]["missionName"] = "Second";
    doc["dailyTasks"][2]["describe"] = "Finish {num} races ({num}!)";
    doc["achievements"] = {task("TotalCar", 3), task("RewriteRecord", 2), task("Vip1", 1),
                           task("TotalMatch", 5)};
    doc["achievements"][3]["reward"] = {{"priceType", "Diamond"}, {"price", 10}};
    doc["global"]["vipSet"][0]["taskReward"] = 0.5;
    doc["global"]["vipSet"][0]["achievementReward"] = 0.25;
    return doc;
  }
  int slotOf(int idx) const {
    const auto& t = XGlobal::dayTasks();
    return static_cast<int>(std::find(t.begin(), t.end(), idx) - t.begin());
  }
  int progress(Pool p, int idx) const {
    const auto* m = Missions::find(p, idx);
    return LocalDB::getMissionProgress(m->type, p, idx);
  }
};

TEST_F(MissionsTest, OneEventAdvancesEveryTaskOfItsTypeInBothPoolsWithTips) {
  ASSERT_EQ(XGlobal::dayTasks().size(), 4u);
  ASSERT_LT(slotOf(2), 4);
  ASSERT_LT(slotOf(3), 4);
  BusRecorder bus;
  Missions::onEvent(MissionType::TotalMatch, 1);
  EXPECT_EQ(progress(Pool::Task, 1), 1);
  EXPECT_EQ(progress(Pool::Task, 2), 1);
  EXPECT_EQ(progress(Pool::Task, 3), 0);
  EXPECT_EQ(progress(Pool::Achieve, 3), 1);
  // Task 1 is done by this one event; task 2 is not.
  EXPECT_EQ(hooks.tips, (std::vector<std::string>{"TotalMatch Task Complete!"}));
  EXPECT_EQ(XGlobal::curCompleteTaskCount, 1);
  EXPECT_EQ(XGlobal::missionRewardNoGettedCount, 1);
  EXPECT_GE(bus.count(M::UpdateNewMissionRewardTip), 1);
  EXPECT_EQ(bus.seen.back().type, M::MissionDlgScrollToReward);

  // Past the goal: the row shows the goal, the tip comes again while uncollected.
  hooks.tips.clear();
  Missions::onEvent(MissionType::TotalMatch, 4);
  EXPECT_EQ(progress(Pool::Task, 1), 5);
  const Missions::Row row = Missions::row(Pool::Task, 1);
  EXPECT_EQ(row.progress, "1/1");
  EXPECT_FLOAT_EQ(row.fraction, 1.f);
  EXPECT_TRUE(row.completed);
  EXPECT_EQ(hooks.tips, (std::vector<std::string>{"TotalMatch Task Complete!", "Second Task Complete!",
                                                  "TotalMatch Achievement Complete!"}));
  EXPECT_EQ(Missions::row(Pool::Task, 2).describe, "Finish 2 races (2!)");

  // Collected: no tip for it any more.
  ASSERT_TRUE(Missions::collect(Pool::Task, 1));
  hooks.tips.clear();
  Missions::onEvent(MissionType::TotalMatch, 1);
  EXPECT_EQ(hooks.tips,
            (std::vector<std::string>{"Second Task Complete!", "TotalMatch Achievement Complete!"}));
}

TEST_F(MissionsTest, TheDaysCountTaskCompletesWhenTheOtherThreeAreDone) {
  Missions::onEvent(MissionType::TotalMatch, 2);
  EXPECT_EQ(progress(Pool::Task, 0), 2);
  EXPECT_FALSE(Missions::row(Pool::Task, 0).completed);
  hooks.tips.clear();
  Missions::onEvent(MissionType::Classic, 1);
  EXPECT_EQ(progress(Pool::Task, 0), 4);  // itself counted once done
  EXPECT_TRUE(Missions::row(Pool::Task, 0).completed);
  // The count is taken as the classic completes, so the day's task is told first.
  EXPECT_EQ(hooks.tips, (std::vector<std::string>{"CompleteTask Task Complete!", "Classic Task Complete!"}));
  EXPECT_EQ(XGlobal::curCompleteTaskCount, 4);
  EXPECT_EQ(XGlobal::missionRewardNoGettedCount, 4);
}

TEST_F(MissionsTest, RewardsPayOnceWithTheVipBonusOfTheirPool) {
  Missions::onEvent(MissionType::TotalMatch, 5);
  Missions::onEvent(MissionType::Classic, 1);
  setGold(0);
  setDiamonds(0);
  EXPECT_FALSE(Missions::collect(Pool::Achieve, 0));  // not complete: nothing
  EXPECT_FALSE(Missions::collect(Pool::Task, 9));     // not a task
  EXPECT_EQ(LocalDB::plainGold() + LocalDB::plainDiamond(), 0);

  struct Case {
    int vip;
    Pool pool;
    int idx;
    int gold, diamonds;
  } cases[] = {
      {-1, Pool::Task, 1, 100, 0},     // no VIP: the price
      {0, Pool::Task, 0, 100, 10},     // 7 x 1.5 = 10.5, cut to 10
      {0, Pool::Achieve, 3, 100, 22},  // 10 x 1.25 = 12.5, cut to 12
      {0, Pool::Task, 2, 250, 22},     // 100 x 1.5
  };
  for (const Case& c : cases) {
    LocalDB::vipLv = c.vip;
    BusRecorder bus;
    EXPECT_TRUE(Missions::collect(c.pool, c.idx)) << c.idx;
    EXPECT_EQ(LocalDB::plainGold(), c.gold) << c.idx;
    EXPECT_EQ(LocalDB::plainDiamond(), c.diamonds) << c.idx;
    EXPECT_EQ(bus.count(M::UpdateNums), 1);
    EXPECT_TRUE(Missions::row(c.pool, c.idx).collected);
    EXPECT_FALSE(Missions::collect(c.pool, c.idx)) << "a second collect pays nothing";
  }
  EXPECT_EQ(LocalDB::plainGold(), 250);
  EXPECT_EQ(LocalDB::plainDiamond(), 22);
  EXPECT_EQ(XGlobal::missionRewardNoGettedCount, 1);  // task 3 (classic) waits
  EXPECT_EQ(hooks.tips.back(), "Get 150 Coins");
}

TEST_F(MissionsTest, AchievementsCountFromTheProfilesOwnEventsAndPointAtTheFirstReward) {
  // Existing profile writes count through the hooks: a new car, a VIP level.
  LocalDB::updateCarUnlocked(1, true);
  LocalDB::updateCarUnlocked(2, true);
  EXPECT_EQ(progress(Pool::Achieve, 0), 2);
  EXPECT_EQ(XGlobal::firstAchieveRewardNoGettedIdx, -1);
  EXPECT_FALSE(Missions::hasNewReward());
  LocalDB::updateVipLevel(0);
  EXPECT_TRUE(Missions::hasNewReward());
  EXPECT_EQ(XGlobal::firstAchieveRewardNoGettedIdx, 2);
  EXPECT_EQ(hooks.tips.back(), "Vip1 Achievement Complete!");
  XGlobal::updateUpgradeCarMission();  // no upgrade mission in this pool: nothing breaks
  LocalDB::updateCarUnlocked(0, true);
  EXPECT_EQ(XGlobal::firstAchieveRewardNoGettedIdx, 0);
  EXPECT_EQ(XGlobal::curCompleteAchieveCount, 2);

  const Missions::Collected c = Missions::collectAllCompleted();
  EXPECT_EQ(c.missions, 2);
  EXPECT_EQ(c.gold, 250);  // 100 x 1.25 each, at VIP 1
  EXPECT_EQ(XGlobal::firstAchieveRewardNoGettedIdx, -1);
  EXPECT_EQ(XGlobal::missionRewardNoGettedCount, 0);
  EXPECT_FALSE(Missions::hasNewReward());  // the garage's badge goes
  EXPECT_EQ(Missions::collectAllCompleted().missions, 0);
}

TEST_F(MissionsTest, TheDaysTasksAreKeptWithinTheDayAndDrawnAnewAfterMidnight) {
  clock.setLocal(2026, 6, 15, 23, 58);
  start();
  Missions::onEvent(MissionType::TotalMatch, 1);
  Missions::onEvent(MissionType::TotalCar, 1);
  ASSERT_TRUE(Missions::collect(Pool::Task, 1));
  const std::vector<int> before = XGlobal::dayTasks();

  clock.setLocal(2026, 6, 15, 23, 59);
  start();
  EXPECT_EQ(XGlobal::dayTasks(), before);
  EXPECT_EQ(progress(Pool::Task, 1), 1);
  EXPECT_TRUE(Missions::row(Pool::Task, 1).collected);

  clock.setLocal(2026, 6, 16, 0, 1);
  start();
  EXPECT_EQ(XGlobal::dayTasks()[0], 0);
  EXPECT_EQ(XGlobal::dayTasks()[1], 1);
  EXPECT_EQ(progress(Pool::Task, 1), 0);
  EXPECT_FALSE(Missions::row(Pool::Task, 1).collected);
  EXPECT_EQ(progress(Pool::Achieve, 0), 1);  // achievements never reset
}

}  // namespace
