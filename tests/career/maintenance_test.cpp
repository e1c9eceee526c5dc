// Repairs: wear thresholds, each way to pay, a repair that runs on the
// profile's clock across a restart, the video, and a self-playing career.
#include "career/maintenance.h"

#include <any>

#include "core/bus/msg_facade.h"
#include "core/sdk/orvex_sdk_listener.h"
#include "platform/core/errors.h"
#include "profile/local_db_fixture.h"
#include "support/temp_assets.h"

namespace {

// Registers itself on construction and keeps each message's type with its int body, here a car
// index, or -1 when the body is something else. The pointer form of any_cast gives null on a wrong
// type instead of throwing.
struct BusLog : MsgMediator {
  std::vector<std::pair<MsgFacade::MsgType, int>> seen;
  BusLog() { MsgFacade::registorMediator(this); }
  void handleMsg(MsgFacade::MsgType t, const MsgFacade::Body& b, const MsgFacade::Action&) override {
    const int* car = std::any_cast<int>(&b);
    seen.push_back({t, car ? *car : -1});
  }
};

class MaintenanceTest : public LocalDBTest {
 protected:
  void SetUp() override {
    LocalDBTest::SetUp();
    LocalDB::init();
    // The rules are static and would carry over from another test. The defaults used here are a
    // repair time of 0 seconds, a gold price of 0 and 2 diamonds to finish at once.
    Maintenance::setRules({});
    LocalDB::updateCarUnlocked(1, true);
    LocalDB::updateCurCarIdx(1);
    setMoney(100, 10);
    hooks.clear();
  }
  void TearDown() override {
    // The ad event is shared by the whole program, so a video request left open by one test must
    // not answer in the next.
    OrvexSdkListener::OnAdEvent.clear();
    LocalDBTest::TearDown();
  }
  // The profile takes changes, not totals, so the wanted amount is turned into a difference from
  // the current balance.
  static void setMoney(int gold, int diamonds) {
    LocalDB::updateGold(float(gold - LocalDB::plainGold()));
    LocalDB::updateDiamond(float(diamonds - LocalDB::plainDiamond()));
  }
  // Stands in for the SDK's report of a video. The reward id ties the report to the repair
  // request.
  static void finishVideo(AdEventType type = AdEventType::RewardAdShowFinished,
                          int reward = Maintenance::VIDEO_REWARD_ID) {
    OrvexSdkListener::OnAdEvent.raise(type, reward, "");
  }
};

TEST_F(MaintenanceTest, BadgeFromFiftyAndNoRaceFromAHundred) {
  struct Case {
    int wear;
    bool badge, needs;
  } cases[] = {
      {0, false, false}, {49, false, false}, {50, true, false}, {99, true, false}, {100, true, true}};
  for (const Case& c : cases) {
    LocalDB::updateCarReducedMaintainNum(1, c.wear);
    EXPECT_EQ(Maintenance::showsBadge(1), c.badge) << c.wear;
    EXPECT_EQ(Maintenance::needsRepair(-1), c.needs) << c.wear;  // -1: the current car
    EXPECT_EQ(Maintenance::canRace(1), !c.needs) << c.wear;
  }
  // Ten races of wear 10 add up to a car that must be repaired.
  LocalDB::updateCarReducedMaintainNum(1, 0);
  // Each race reads the wear back and adds 10, so ten races reach exactly 100, the first value
  // that blocks racing.
  for (int race = 0; race < 10; ++race) LocalDB::updateCarReducedMaintainNum(1, Maintenance::wear(1) + 10);
  EXPECT_TRUE(Maintenance::needsRepair(1));
  EXPECT_FALSE(Maintenance::canRace(2));  // not owned
}

TEST_F(MaintenanceTest, GoldRepairNeedsGoldAndPaysTheDesignersPrice) {
  LocalDB::updateCarReducedMaintainNum(1, 100);
  // A price of 0 still asks for some gold in hand: with 0 the repair is refused, with 1 it starts
  // and the 1 is kept.
  setMoney(0, 10);
  EXPECT_EQ(Maintenance::startGoldRepair(1), Maintenance::Outcome::NoMoney);  // free, but not with no gold
  EXPECT_FALSE(Maintenance::isRepairing(1));

  setMoney(1, 10);
  EXPECT_EQ(Maintenance::startGoldRepair(1), Maintenance::Outcome::Started);
  EXPECT_EQ(LocalDB::plainGold(), 1);
  EXPECT_TRUE(Maintenance::isRepairing(1));
  // Even a repair of 0 seconds blocks racing until something completes it.
  EXPECT_FALSE(Maintenance::canRace(1));
  EXPECT_EQ(Maintenance::secondsLeft(1), 0);  // a repair time of 0: done at the next look

  // Ends the running repair so that the paid one below starts from an idle car.
  Maintenance::complete(1, true);
  // The values are the repair seconds, the gold price and the diamond price, in that order.
  Maintenance::setRules({0, 30, 2});
  // Repairs can be bought at 60 already, before the wear forces one.
  LocalDB::updateCarReducedMaintainNum(1, 60);
  setMoney(29, 0);
  EXPECT_EQ(Maintenance::startGoldRepair(1), Maintenance::Outcome::NoMoney);
  setMoney(30, 0);
  EXPECT_EQ(Maintenance::startGoldRepair(1), Maintenance::Outcome::Started);
  EXPECT_EQ(LocalDB::plainGold(), 0);
}

TEST_F(MaintenanceTest, DiamondsFinishARepairAtOnce) {
  LocalDB::updateCarReducedMaintainNum(1, 100);
  // One diamond short: wear and balance must both stay.
  setMoney(100, 1);
  EXPECT_EQ(Maintenance::diamondRepair(1), Maintenance::Outcome::NoMoney);
  EXPECT_EQ(Maintenance::wear(1), 100);
  EXPECT_EQ(LocalDB::plainDiamond(), 1);

  setMoney(100, 2);
  // Completed rather than Started, because the diamonds skip the waiting time and the car can race
  // straight away.
  EXPECT_EQ(Maintenance::diamondRepair(1), Maintenance::Outcome::Completed);
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
  EXPECT_EQ(Maintenance::wear(1), 0);
  EXPECT_TRUE(Maintenance::canRace(1));
  EXPECT_EQ(LocalDB::plainGold(), 100);
}

TEST_F(MaintenanceTest, ARepairRunsOnWhileTheGameIsClosed) {
  Maintenance::setRules({3600, 0, 2});
  LocalDB::updateCarReducedMaintainNum(1, 100);
  ASSERT_EQ(Maintenance::startGoldRepair(1), Maintenance::Outcome::Started);
  EXPECT_EQ(Maintenance::secondsLeft(1), 3600);

  // What survives the restart is the repair saved in the profile; the clock is moved after it and
  // is not reset by it.
  restart();  // the game closes and opens again, 59:59 later
  clock.nowSeconds += 3599;
  EXPECT_TRUE(Maintenance::isRepairing(1));
  EXPECT_EQ(Maintenance::secondsLeft(1), 1);
  // One second is still missing, so nothing is settled and the repair goes on.
  EXPECT_EQ(Maintenance::settleFinishedRepairs(), 0);

  // 3599 + 2 = 3601 seconds, just past the hour. Settling returns the number of repairs it
  // finished, clears the wear and counts the mission.
  clock.nowSeconds += 2;
  EXPECT_EQ(Maintenance::settleFinishedRepairs(), 1);
  EXPECT_FALSE(Maintenance::isRepairing(1));
  EXPECT_EQ(Maintenance::wear(1), 0);
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 1);

  // A clock set back never makes a repair longer than it is.
  LocalDB::updateCarReducedMaintainNum(1, 100);
  Maintenance::startGoldRepair(1);
  clock.nowSeconds -= 86400;
  // With the clock a day back, a plain subtraction would give 3600 + 86400 = 90000 seconds left;
  // the result is held at the full repair time.
  EXPECT_EQ(Maintenance::secondsLeft(1), 3600);
}

TEST_F(MaintenanceTest, AWatchedVideoRepairsAndTellsTheDialogs) {
  BusLog bus;
  LocalDB::updateCarReducedMaintainNum(1, 100);
  Maintenance::startVideoRepair(-1);
  // After this close the finished report that follows finds no open request, so the wear stays at
  // 100. A new request is needed before a video counts.
  finishVideo(AdEventType::RewardAdClosed);  // closed early: the request ends
  finishVideo();
  EXPECT_EQ(Maintenance::wear(1), 100);
  Maintenance::startVideoRepair(-1);
  finishVideo();
  EXPECT_EQ(Maintenance::wear(1), 0);
  EXPECT_EQ(LocalDB::freeRepairCount, 1);
  ASSERT_EQ(bus.seen.size(), 1u);
  // The request was made with -1, but the message names the real car, 1.
  EXPECT_EQ(bus.seen[0], std::make_pair(MsgFacade::MsgType::GetFreeRepairSuccess, 1));
  finishVideo();  // the flow is over: a second report grants nothing
  EXPECT_EQ(LocalDB::freeRepairCount, 1);
}

TEST_F(MaintenanceTest, ASelfPlayingCareerRepairsWhatItMust) {
  LocalDB::updateCarReducedMaintainNum(1, 40);
  // True means that the car may race, not that a repair was made.
  EXPECT_TRUE(Maintenance::autoplayRepairIfNeeded());
  EXPECT_EQ(Maintenance::wear(1), 40);  // worn, but may race

  LocalDB::updateCarReducedMaintainNum(1, 100);
  EXPECT_TRUE(Maintenance::autoplayRepairIfNeeded());  // free gold repair, done at once
  EXPECT_EQ(Maintenance::wear(1), 0);

  Maintenance::setRules({3600, 0, 2});
  LocalDB::updateCarReducedMaintainNum(1, 100);
  EXPECT_TRUE(Maintenance::autoplayRepairIfNeeded());  // the gold repair would take an hour: diamonds
  // 10 - 2 = 8: the free but slow gold repair is passed over because the career would have to wait
  // for it.
  EXPECT_EQ(LocalDB::plainDiamond(), 8);

  setMoney(0, 0);
  LocalDB::updateCarReducedMaintainNum(1, 100);
  // False because the repair comes later, when the video is reported; until then the car cannot
  // race.
  EXPECT_FALSE(Maintenance::autoplayRepairIfNeeded());  // no money: the video is asked for
  finishVideo();
  EXPECT_TRUE(Maintenance::canRace(1));
  // Three repairs were completed above, by gold, diamonds and video, yet the mission stands at
  // two.
  EXPECT_EQ(missions(MissionType::MaintenanceCar), 2);
}

TEST(MaintenanceRules, ShippedTermsLoadAndBadOnesNameTheField) {
  // Must come before the temporary assets, so that it reads the shipped terms.
  Maintenance::reload();
  EXPECT_EQ(Maintenance::rules().finishDiamondPrice, 2);
  testutil::TempAssets assets;
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {R"({"repairSeconds": -1, "goldRepairPrice": 0, "finishDiamondPrice": 2})", "repairSeconds"},
      {R"({"repairSeconds": 0, "goldRepairPrice": 0.5, "finishDiamondPrice": 2})", "goldRepairPrice"},
      {R"({"repairSeconds": 0, "goldRepairPrice": 0})", "finishDiamondPrice"},
  };
  for (const Case& c : cases) {
    assets.write(Maintenance::RULES_FILE, c.text);
    try {
      Maintenance::reload();
      ADD_FAILURE() << c.text;
    } catch (const sl::DataError& e) {
      // The file name has to stand directly before the field, so the message points to the place
      // to correct.
      EXPECT_NE(std::string(e.what()).find(std::string("maintenance.json: ") + c.field), std::string::npos)
          << e.what();
    }
  }
  // Puts the default rules back, since the static rules would otherwise reach later tests.
  Maintenance::setRules({});
}

}  // namespace
