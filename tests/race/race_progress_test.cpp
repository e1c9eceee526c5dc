// Laps, ranking and elimination: lap validation and its debounce, what a lap
// means in each match type, the ranking's tie rules, the wrong way, the rank
// shown only after the start, and an elimination race to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/hud/game_ui.h"
#include "race/progress/elimination_clock.h"
#include "race/progress/ranking.h"
#include "race/race_rig.h"
#include "vehicle/car_rig.h"
#include "vehicle/race_context.h"

using sl::Vec3;
using namespace racetest;

namespace {

// Records what a car tells the race and the sounds it asks for.
struct RecordingRules : CarProgressLink, CarAudioLink {
  int laps = 0;
  std::vector<int> ranks;
  std::vector<std::string> sounds;
  RaceContext& context;
  void lapCompleted(XCarController&) override { ++laps; }
  void rankShown(XCarController&, int rank) override { ranks.push_back(rank); }
  void playSound(const char* name) override { sounds.push_back(name); }
  explicit RecordingRules(sl::World& world) : context(RaceContext::of(world)) {
    context.setProgress(this);
    context.setAudio(this);
  }
  ~RecordingRules() override {
    context.setProgress(nullptr);
    context.setAudio(nullptr);
  }
};

// A released car on a road of 40 nodes.
struct LapRig {
  vehicletest::CarRig rig;
  // Declared after the car's rig, whose world it needs; members are destroyed in reverse order, so
  // it lets go of the context while the world still exists.
  RecordingRules rules{rig.world};
  LapRig() {
    auto* road = rig.world.createObject("Road")->addComponent<XRoadSystem>();
    for (int i = 0; i < 40; ++i) road->AddPathNode(Vec3(i * 20.f, 0, 500));
    rig.car->roadSystem = road->ref<XRoadSystem>();
  }
  void collect(int nodes) {
    for (int i = 0; i < nodes; ++i) rig.car->addDetectedPoint(i);
  }
};

TEST(RaceLaps, ALapCountsWithAllNodesButOneAndNotWithTwoMissing) {
  LapRig lap;
  XCarController& car = *lap.rig.car;
  lap.collect(38);
  car.updateLap(1);
  EXPECT_EQ(car.race.curLap, 0);
  EXPECT_EQ(car.race.curLapDetectList.size(), 38u) << "a crossing that does not count leaves the list";
  lap.rig.frames(10);  // past the debounce
  // Nodes 0 to 37 are already in the list and are not taken twice, so this adds node 38 and brings
  // it to 39 of 40, the fewest that count.
  lap.collect(39);
  car.updateLap(1);
  EXPECT_EQ(car.race.curLap, 1);
  EXPECT_TRUE(car.race.curLapDetectList.empty());
  EXPECT_EQ(car.race.totalLapDetectList.size(), 39u);
  EXPECT_EQ(lap.rules.laps, 1);
}

TEST(RaceLaps, TwoCrossingsWithinATenthOfASecondCountOnce) {
  LapRig lap;
  XCarController& car = *lap.rig.car;
  lap.collect(40);
  car.updateLap(1);
  // A full lap is collected again beforehand, so the debounce is the one thing that can turn the
  // next crossing down.
  lap.collect(40);
  lap.rig.frames(2);  // 0.04 s
  car.updateLap(1);
  EXPECT_EQ(car.race.curLap, 1);
  // 0.12 s after the first crossing is 0.08 s after the refused one, so a refused crossing does
  // not restart the wait, and it leaves the nodes in the list.
  lap.rig.frames(4);  // 0.12 s after the first
  car.updateLap(1);
  EXPECT_EQ(car.race.curLap, 2);
}

TEST(RaceLaps, NodeListsHoldEachNodeOncePerLapAndLoseItFirstOccurrenceFirst) {
  LapRig lap;
  XCarController& car = *lap.rig.car;
  for (int n : {3, 4, 3, 5}) car.addDetectedPoint(n);
  EXPECT_EQ(car.race.curLapDetectList, (std::vector<int>{3, 4, 5}));
  car.removeDetectedPoint(4);
  car.removeDetectedPoint(9);
  EXPECT_EQ(car.race.curLapDetectList, (std::vector<int>{3, 5}));
  EXPECT_EQ(car.race.totalLapDetectList, (std::vector<int>{3, 5}));
}

// What the player's counted lap does, by match type.
TEST(RaceLaps, TheLastLapEndsTheRaceExceptInAnElimination) {
  struct Case {
    MatchType type;
    bool lapShown, over;
  };
  for (Case c : {Case{MatchType::Classic, true, true}, Case{MatchType::TimeTrail, true, true},
                 Case{MatchType::Elimination, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    RaceRig rig(makeMatch(c.type, "LV1_City", 0, 0, 1));
    XCarController& p = rig.player();
    for (int i = 0; i < rig.road->nodeCount(); ++i) p.addDetectedPoint(i);
    // Set before the crossing, because the finish time is taken from it at that moment.
    p.race.totalRunTime = 61;
    p.updateLap(1);
    EXPECT_EQ(p.race.curLap, 1);
    EXPECT_EQ(rig.hud.laps.size(), c.lapShown ? 1u : 0u);
    EXPECT_EQ(GameUI::levelComplete, c.over);
    EXPECT_EQ(p.race.finished, c.over);
    if (c.over) {
      EXPECT_FLOAT_EQ(p.race.finishTime, 61);
    }
  }
}

// The steps go from the weakest rule to the strongest: distance, target, nodes this lap, nodes in
// all, laps, elimination. Earlier differences stay in place, so a verdict that flips shows the
// stronger rule overriding the weaker.
TEST(RaceRanking, TieRulesInOrder) {
  RaceStanding a, b;
  a.curLap = b.curLap = 1;
  a.totalNodes = b.totalNodes = 50;
  a.lapNodes = b.lapNodes = 10;
  a.target = b.target = 11;
  a.targetDis = 400;
  b.targetDis = 399;
  EXPECT_TRUE(ranksAhead(b, a, false)) << "nearer the same target";
  b.targetDis = 400;
  EXPECT_FALSE(ranksAhead(b, a, false)) << "equal distances: the earlier entry stays ahead";
  EXPECT_FALSE(ranksAhead(a, b, false));
  b.target = 12;
  // A distance of 9000 does not count against b, since distances are compared when both head for
  // the same target.
  b.targetDis = 9000;
  EXPECT_TRUE(ranksAhead(b, a, false)) << "clockwise: the higher target";
  EXPECT_FALSE(ranksAhead(b, a, true)) << "anti-clockwise: the lower target";
  b.lapNodes = 9;
  EXPECT_FALSE(ranksAhead(b, a, false)) << "fewer nodes this lap";
  b.totalNodes = 51;
  EXPECT_TRUE(ranksAhead(b, a, false)) << "more nodes in all";
  b.curLap = 0;
  EXPECT_FALSE(ranksAhead(b, a, false)) << "a lap down";
  a.eliminated = true;
  EXPECT_TRUE(ranksAhead(b, a, false)) << "knocked out sorts last";
}

TEST(RaceRanking, TheExchangeSortPutsTheLeaderFirst) {
  std::vector<int> ids = {0, 1, 2, 3};
  std::vector<RaceStanding> s(4);
  for (int i = 0; i < 4; ++i) s[i].target = 10;
  s[0].targetDis = 300;
  s[1].targetDis = 100;
  s[2].targetDis = 200;
  s[3].curLap = 1;
  // Car 3 leads by its lap; the other three share a target and follow by distance, 100, 200 and
  // 300, which gives 1, 2, 0.
  exchangeSort(ids, s, false);
  EXPECT_EQ(ids, (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(s[1].targetDis, 100) << "the standings move with their cars";
  std::vector<int> tied = {0, 1};
  std::vector<RaceStanding> same(2);
  exchangeSort(tied, same, false);
  EXPECT_EQ(tied, (std::vector<int>{0, 1}));
}

TEST(RaceRanking, RankChangesShowOnlyAfterTheFirstThreeSeconds) {
  vehicletest::CarRig rig;  // released now: showRankDelay runs
  RecordingRules rules(rig.world);
  const std::vector<std::string>& sounds = rules.sounds;
  // Called too early, this leaves the starting rank of 6 in place and tells neither the HUD nor
  // the audio.
  rig.car->updateRankIdx(2);
  EXPECT_EQ(rig.car->race.rankIdx, 6);
  EXPECT_TRUE(rules.ranks.empty());
  EXPECT_TRUE(sounds.empty());
  rig.frames(155);  // 3.1 s
  rig.car->updateRankIdx(2);
  EXPECT_EQ(rig.car->race.rankIdx, 2);
  EXPECT_EQ(rules.ranks, (std::vector<int>{2}));
  ASSERT_EQ(sounds.size(), 1u) << "moving up plays one announcer line";
  rig.car->updateRankIdx(3);
  EXPECT_EQ(sounds.size(), 1u) << "dropping back plays none";
}

// The player drives backwards past node 7 and turns round.
TEST(RaceProgress, DrivingBackwardsPastANodeTakesItOutOfTheLapAndTurningRoundPutsItBack) {
  RaceRig rig(makeMatch(MatchType::TestDrive, "LV1_City", 0, 0));
  RaceScene& rs = *rig.race;
  XCarController& p = rig.player();
  const XRoadSystem& road = *rig.road;
  for (int i = 0; i <= 7; ++i) p.addDetectedPoint(i);
  p.race.curTargetIdx = 8;
  rs.sqrDetectDis = 1;  // a 1 m radius: no node is reached on the way
  const Vec3 n6 = road.nodePosition(6), n7 = road.nodePosition(7), n8 = road.nodePosition(8);
  auto place = [&](const Vec3& at, const Vec3& facing) {
    // The facing is flattened before it is normalised, so the slope of the road does not pitch the
    // car. The check is then called directly with no frame in between, so nothing else moves the
    // car away.
    p.trans->setPositionAndRotation(at, sl::lookRotation(glm::normalize(Vec3(facing.x, 0, facing.z))));
    rs.checkReverInterval = 1;  // the direction check is due
    rs.checkPlayerTargetNode();
  };
  place(glm::mix(n7, n8, 0.5f), n7 - n8);  // facing back down the road
  EXPECT_TRUE(rs.reverseDir);
  EXPECT_EQ(rig.hud.reverseShown, 1);
  // 70% of the way from node 6 to 7 puts the car short of node 7, so 7 becomes the target again
  // and leaves the list.
  place(glm::mix(n6, n7, 0.7f), n6 - n7);  // node 7 now behind
  EXPECT_EQ(p.race.curTargetIdx, 7);
  EXPECT_EQ(p.race.curLapDetectList, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(rs.reverseDir);
  // Same place, other direction: node 7 goes back into the list without being reached.
  place(glm::mix(n6, n7, 0.7f), n7 - n6);  // turned round
  EXPECT_FALSE(rs.reverseDir);
  EXPECT_EQ(rig.hud.reverseHidden, 1);
  EXPECT_EQ(p.race.curLapDetectList.back(), 7);
}

TEST(RaceElimination, TheClockWarmsUpThenKnocksOutEveryInterval) {
  EliminationClock clock;
  int shown = 0, out = 0;
  // 61 s of frames: the second past 60 makes up for rounding in the summed steps, which could
  // otherwise put the last knock-out beyond the loop.
  for (int f = 0; f < 60 * 61; ++f) {
    EliminationClock::Tick t = clock.advance(1.f / 60);
    shown += t == EliminationClock::Tick::TimerShown;
    out += t == EliminationClock::Tick::Eliminate;
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(out, 2);  // at 40 s and 60 s
}

// Six cars: after the warm-up the last car goes every 20 s; with two left the
// last goes and half a second later the leader is marked and the game ends.
TEST(RaceElimination, SixCarsToTheEnd) {
  RaceRig rig(makeMatch(MatchType::Elimination, "LV1_City", 5, 5, 3));
  RaceScene& rs = *rig.race;
  rig.frames(2.2f);  // frozen on the grid: the order is the grid's
  GameUI::isReady = true;
  // The extra 0.2 s takes the clock past the 20 s warm-up and keeps each later look 0.2 s behind a
  // knock-out, before the half second after which the leader is marked.
  rig.frames(20.2f);
  EXPECT_TRUE(rs.eliminatedCars.empty());
  EXPECT_EQ(rs.getRacerCount(), 6);
  for (int k = 1; k <= 5; ++k) {
    // The ranking is brought up to date and copied as plain pointers, since rankedCars may be
    // reordered in the 20 s that follow.
    rs.checkRankIdx();
    std::vector<XCarController*> order;
    for (const auto& c : rs.rankedCars) order.push_back(c.get());
    rig.frames(20);
    ASSERT_EQ(rs.eliminatedCars.size(), static_cast<size_t>(k));
    XCarController* out = rs.eliminatedCars.back().get();
    // Cars already out sort last, so the last one still racing is at 6 - k: index 5 in the first
    // round, index 1 in the fifth.
    EXPECT_EQ(out, order[6 - k]) << "the last car still in the race goes";
    EXPECT_TRUE(out->race.eliminated);
    if (out->isAI) {
      EXPECT_FALSE(out->object().activeSelf()) << "an AI car leaves the track";
    }
    EXPECT_EQ(rs.getRacerCount(), 6 - k);
  }
  EXPECT_EQ(rig.hud.eliminationTips, (std::vector<int>{6, 5, 4, 3, 2}));
  XCarController* leader = rs.rankedCars[0].get();
  EXPECT_FALSE(leader->race.eliminated);
  rig.frames(0.6f);
  EXPECT_TRUE(leader->race.eliminated);
  EXPECT_TRUE(leader->race.finished) << "the survivor";
  EXPECT_TRUE(GameUI::levelComplete);
  EXPECT_GE(rig.hud.gameOvers, 1);
  // 25 s is longer than one interval, so a clock still running would have knocked out another car.
  // The survivor is marked eliminated but is not added to this list.
  rig.frames(25);
  EXPECT_EQ(rs.eliminatedCars.size(), 5u) << "nothing after the end";
}

}  // namespace
