// The race director's race: the player's progress and wrong way, the ranking,
// the car ahead, elimination and what each car's laps mean for the race.
#include <algorithm>
#include <cmath>

#include "core/helpers/delay_invoke.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "profile/local_db.h"
#include "race/ai/ai_car.h"
#include "race/director/race_hud.h"
#include "race/director/race_scene.h"
#include "race/hud/game_ui.h"
#include "race/progress/ranking.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_link.h"

using sl::Vec3;

namespace {
constexpr float kReverseRaiseAngle = 99;              // degrees off the road to flag the wrong way
constexpr float kReverseClearAngle = 100;             // degrees within which the flag clears
constexpr float kAirborneMaxY = 20, kGroundMaxY = 3;  // m, height window of the nearest node
constexpr float kFrontCarDelayDone = 0.05f;
constexpr float kFrontCarRefresh = 0.01f;  // s between distance refreshes (about every other frame)
constexpr float kCloseShare = 0.3f;        // of the node count: cars this close compare in a line
constexpr float kLastCarOutDelay = 0.5f;   // s from the last knock-out to the end

// Tests the node in the car's own space, where z points forward: a negative z means the car has
// already passed it.
bool nodeBehind(const XCarController& car, const XRoadSystem& road, int node) {
  return car.trans->inverseTransformPoint(road.nodePosition(node)).z < 0;
}
}  // namespace

// Runs the elimination clock first and the player's race second, because game over stops only the
// second part. Pausing stops both, and so does a race that is not yet ready.
void RaceScene::update() {
  if (!built_) return;
  const float dt = sl::Time::deltaTime();
  // The elimination clock keeps running after game over.
  if (!GameUI::gamePause && GameUI::isReady && match_.type == MatchType::Elimination && getRacerCount() > 1) {
    const EliminationClock::Tick tick = eliminationClock.advance(dt);
    if (!eliminationClock.warmingUp())
      RaceHud::current().updateEliminationTimer(eliminationClock.secondsLeft());
    if (tick == EliminationClock::Tick::Eliminate) {
      // The tip gets the count from before the knock-out: with 4 cars running it is passed 4, and
      // after eliminateCar getRacerCount gives 3.
      RaceHud::current().showEliminationTip(getRacerCount());
      eliminateCar();
      if (XCarController* p = playerCar.get()) RaceHud::current().updateRankIdx(p->race.rankIdx, false);
    }
  }
  if (GameUI::gamePause || !GameUI::isReady || GameUI::levelComplete) return;
  raceFrame(dt);
  if (watching_) watchCars(dt);
}

// Watches by fixed index, 0 for the player and i + 1 for the AI car at i. rankedCars would not do
// here, as each sort can move a car to another index.
void RaceScene::watchCars(float dt) {
  auto watch = [this, dt](size_t i, const XCarController* car) {
    if (!car || !car->trans) return;
    const bool racing = !car->race.finished && !car->race.eliminated;
    // Cars that have finished or been knocked out are still observed, but marked as not racing.
    stuckWatch_.observe(i, car->trans->position(), dt, racing);
  };
  watch(0, playerCar.get());
  for (size_t i = 0; i < aiCtrlList.size(); ++i) watch(i + 1, aiCtrlList[i].get());
}

void RaceScene::raceFrame(float dt) {
  checkPlayerTargetNode();
  // The time is compared before it is added to, so the sort comes on the frame after the interval
  // has been exceeded. The player's target is checked first, and a sort on this frame sees the
  // updated node.
  if (sortInterval > SORT_CAR_INTERVAL) {
    sortInterval = 0;
    checkRankIdx();
  } else {
    sortInterval += dt;
  }
  frontCarStep(dt);
}

void RaceScene::frontCarStep(float dt) {
  // While the delay runs no distance is refreshed; checkRankIdx reads the same counter before it
  // names a new car ahead.
  if (showFrontCarDelay > 0) {
    showFrontCarDelay -= dt;
    return;
  }
  if (frontCarDisInterval > kFrontCarRefresh) {
    frontCarDisInterval = 0;
    if (frontCar) updateFrontCarDis();
  } else {
    frontCarDisInterval += dt;
  }
}

// ---- the player's progress -------------------------------------------------------

void RaceScene::checkPlayerTargetNode() {
  // Works in two modes. Forwards, it collects the target node once the car is near enough and
  // moves the target on; the wrong way, it takes nodes out again. The direction test runs on a
  // timer, while nodes are checked on each call.
  XCarController* p = playerCar.get();
  XRoadSystem* road = roadSystem.get();
  if (!p || !road || road->nodeCount() == 0) return;
  checkReverInterval += sl::Time::deltaTime();
  const Vec3 pos = p->trans->position();
  if (!reverseDir) {
    // Both sides are squared, which saves a root: a detect distance of 20 m is compared as 400. At
    // most one node is collected per call.
    if (sl::sqrMagnitude(road->nodePosition(p->race.curTargetIdx) - pos) < sqrDetectDis) {
      p->addDetectedPoint(p->race.curTargetIdx);
      p->race.curTargetIdx = road->GetNextIndex(p->race.curTargetIdx);
    }
    if (checkReverInterval > CHECK_REVERSE_INTERVAL) {
      checkReverInterval = 0;
      if (sl::angleBetween(p->trans->forward(), road->GetPathNodeDirection(p->race.curTargetIdx)) >
          kReverseRaiseAngle) {
        reverseDir = true;
        RaceHud::current().updateReverseState(true);
      }
    }
    return;
  }
  // A floating car may be well above the road, so the search accepts nodes within a taller window,
  // 20 m instead of 3 m. A negative index means no node qualified, and the state stays as it is.
  const int idx = road->GetNearestPathNode(pos, p->contact.floating ? kAirborneMaxY : kGroundMaxY);
  if (idx < 0) return;
  // Driving backwards past a node takes it out of the lap again.
  if (nodeBehind(*p, *road, idx)) {
    p->removeDetectedPoint(idx);
    // The removed node becomes the target again, so the player has to pass it forwards to get it
    // back.
    p->race.curTargetIdx = idx;
  }
  if (checkReverInterval > CHECK_REVERSE_INTERVAL) {
    checkReverInterval = 0;
    if (sl::angleBetween(p->trans->forward(), road->GetPathNodeDirection(idx)) < kReverseClearAngle) {
      reverseDir = false;
      RaceHud::current().updateReverseState(false);
      // Driving backwards may have taken this node out, so it is counted again when the car turns
      // round.
      p->addDetectedPoint(idx);
      RaceAudio::current().stopSound("sfx_countdown_warning_loop");
    }
  }
}

void RaceScene::synchAllCarsDetectList() {
  XCarController* p = playerCar.get();
  if (!p) return;
  // Works on a copy: the player is in rankedCars too, so the calls below reach the very list that
  // is being read.
  const std::vector<int> nodes = p->race.curLapDetectList;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto& car : rankedCars)
      if (car) car->addDetectedPoint(*it);
}

// ---- ranking -----------------------------------------------------------------------

void RaceScene::sortCar(std::vector<sl::Ref<XCarController>>& carList) {
  // Takes one snapshot of each car's progress and sorts by that, so all comparisons in a sort use
  // the same values. Without road nodes there is no target to measure to, and the order is left as
  // it was.
  XRoadSystem* road = roadSystem.get();
  if (!road || road->nodeCount() == 0) return;
  std::vector<RaceStanding>& standings = standings_;  // kept across sorts: no allocation once warm
  standings.resize(carList.size());
  rankedCarsTargetDis.resize(carList.size());
  for (size_t i = 0; i < carList.size(); ++i) {
    const XCarController* c = carList[i].get();
    RaceStanding& s = standings[i];
    s = RaceStanding{};
    if (!c) {
      s.eliminated = true;  // an unplaced racer sorts last
      continue;
    }
    s.eliminated = c->race.eliminated;
    s.curLap = c->race.curLap;
    s.totalNodes = c->race.totalLapDetectList.size();
    s.lapNodes = c->race.curLapDetectList.size();
    s.target = c->race.curTargetIdx;
    // A squared distance cut to a whole number: 12.5 m from the target gives 156. It serves for
    // comparing cars and is not a length in metres.
    s.targetDis =
        static_cast<int>(sl::sqrMagnitude(c->trans->position() - road->nodePosition(c->race.curTargetIdx)));
    rankedCarsTargetDis[i] = s.targetDis;
  }
  exchangeSort(carList, standings, road->antiClockwise);
  // The values written above follow the order before the sort; they are written again so that
  // entry i belongs to the car now at i. This also fills the entries of empty places.
  for (size_t i = 0; i < carList.size(); ++i) rankedCarsTargetDis[i] = standings[i].targetDis;
}

// Sorts, hands out the ranks and then updates the car ahead. Ranks start at 1 and are written from
// the last car to the first; empty places get none.
void RaceScene::checkRankIdx() {
  sortCar(rankedCars);
  for (int i = static_cast<int>(rankedCars.size()) - 1; i >= 0; --i)
    if (rankedCars[i]) rankedCars[i]->updateRankIdx(i + 1);
  XCarController* p = playerCar.get();
  if (!p) return;
  // The leader has nobody ahead, so the display is cleared, once, when the player takes the lead.
  if (p->race.rankIdx <= 1) {
    if (frontCar) {
      frontCar.reset();
      RaceHud::current().resetFrontCar(false, "", Vec3(0), 0);
    }
    return;
  }
  // Converts from a rank to the index one place ahead: a player ranked 3 sits at index 2, so the
  // car ahead is at index 1.
  const int ahead = p->race.rankIdx - 2;
  if (ahead >= static_cast<int>(rankedCars.size()) || showFrontCarDelay >= kFrontCarDelayDone) return;
  XCarController* f = rankedCars[ahead].get();
  if (!f || f == frontCar.get()) return;
  // Has to be set before calcFrontCarDis runs in the next statement, which measures to frontCar.
  frontCar = f->ref<XCarController>();
  RaceHud::current().resetFrontCar(true, f->race.playerName, f->trans->position(),
                                   static_cast<int>(calcFrontCarDis()));
}

int RaceScene::getPlayerRankIdx() const { return playerCar ? playerCar->race.rankIdx : 0; }

// ---- the car ahead --------------------------------------------------------------------

void RaceScene::updateFrontCarDis() {
  XCarController* f = frontCar.get();
  if (!f) return;
  RaceHud::current().updateFrontCarTip(f->trans->position(), static_cast<int>(calcFrontCarDis()));
}

// Just after a new lap begins the lap list can be empty, so the last node of the whole race stands
// in; a car that has passed none counts as being at node 0.
int RaceScene::lastNode(const XCarController& car) const {
  if (!car.race.curLapDetectList.empty()) return car.race.curLapDetectList.back();
  if (!car.race.totalLapDetectList.empty()) return car.race.totalLapDetectList.back();
  return 0;
}

// Along the nodes in the direction of travel, from node `from` to node `to`.
float RaceScene::pathDistance(int from, int to) const {
  // The caller makes sure there is a road. From node 2 to 5 in rising order this adds the
  // stretches 2-3, 3-4 and 4-5; equal nodes give 0. The step limit ends the walk after one round
  // if `to` is never met.
  const XRoadSystem* road = roadSystem.get();
  float d = 0;
  for (int i = from, steps = 0; i != to && steps < road->nodeCount(); ++steps) {
    const int next = road->GetNextIndex(i);
    d += glm::distance(road->nodePosition(i), road->nodePosition(next));
    i = next;
  }
  return d;
}

// Estimates the metres to the car ahead and keeps the result in frontDis as well as returning it.
// The gap is counted in nodes along the direction of travel, hence the swapped operands on an
// anticlockwise track.
float RaceScene::calcFrontCarDis() {
  const XCarController* p = playerCar.get();
  const XCarController* f = frontCar.get();
  const XRoadSystem* road = roadSystem.get();
  if (!p || !f || !road || road->nodeCount() == 0) return frontDis = 0;
  const int n = road->nodeCount();
  const float length = road->getSplineLength();
  const int lapDiff = f->race.curLap - p->race.curLap;
  const int eP = lastNode(*p), eF = lastNode(*f);
  const int gap = road->antiClockwise ? eP - eF : eF - eP;
  const Vec3 pPos = p->trans->position(), fPos = f->trans->position();
  if (lapDiff >= 1 && p->race.curLapDetectList.size() > f->race.curLapDetectList.size()) {
    // The car ahead leads by a lap but is less far into its own, so the player's lead within the
    // lap is subtracted. With a 1000 m track, one lap, 300 m between the nodes and the cars 5 m
    // and 2 m from theirs: 1000 - (300 + 5 - 2) = 697.
    const float d = eP == eF ? length : gap > 0 ? 0.f : pathDistance(eF, eP);
    frontDis = length * lapDiff - (d + glm::distance(pPos, road->nodePosition(eP)) -
                                   glm::distance(fPos, road->nodePosition(eF)));
  } else if (kCloseShare * n > gap) {
    // On a track of 100 nodes a gap of 20 is under the limit of 30, so the straight line between
    // the cars will do. A gap of 40 is summed along the road below, where a straight line would
    // cut across bends.
    frontDis = glm::distance(pPos, fPos) + length * lapDiff;
  } else {
    frontDis = pathDistance(eP, eF) + glm::distance(fPos, road->nodePosition(eF)) + length * lapDiff;
  }
  return frontDis;
}

// ---- elimination ------------------------------------------------------------------------

int RaceScene::getRacerCount() const {
  // The 1 is the player, who is not in aiCtrlList. With 5 AI cars and 2 knocked out an elimination
  // race has 4 left, whether or not the player is one of the two.
  const int ai = static_cast<int>(aiCtrlList.size());
  if (match_.type == MatchType::Elimination) return ai - static_cast<int>(eliminatedCars.size()) + 1;
  return ai + 1;
}

// Knocks out the lowest-ranked car still in the race, so it depends on rankedCars being sorted.
// With fewer than two left it does nothing, which protects the survivor from a later tick.
void RaceScene::eliminateCar() {
  auto out = [this](const XCarController* c) {
    return std::any_of(eliminatedCars.begin(), eliminatedCars.end(),
                       [c](const sl::Ref<XCarController>& e) { return e.get() == c; });
  };
  int left = 0;
  for (const auto& c : rankedCars)
    if (c && !out(c.get())) ++left;
  if (left < 2) return;
  for (auto it = rankedCars.rbegin(); it != rankedCars.rend(); ++it) {
    XCarController* c = it->get();
    if (!c || out(c)) continue;
    // Entered in the list before elimination(), because onCarEliminated compares the car with the
    // last entry to tell a knock-out from the survivor.
    eliminatedCars.push_back(*it);
    c->elimination();
    break;
  }
  // True when one car remains: of 4 cars, after the third knock-out.
  if (eliminatedCars.size() + 1 != rankedCars.size()) return;
  sl::Ref<RaceScene> self = ref<RaceScene>();
  startRoutine(DelayInvoke::start(
      [self] {
        RaceScene* rs = self.get();
        // The race may have gone by the time the delay ends, so everything is checked again.
        // Knocked-out cars sort last, which leaves the survivor at index 0.
        if (!rs || rs->rankedCars.empty() || !rs->rankedCars[0]) return;
        rs->rankedCars[0]->elimination();
        // If the player's own knock-out has already ended the race, this second call returns at
        // once on GameUI::levelComplete.
        RaceHud::current().gameOver();
      },
      kLastCarOutDelay));
}

void RaceScene::resetAllObstacleCar() {
  for (auto& c : obstacleAiCars)
    if (c) c->resetObstacleCar(true);
}

// ---- what a car's race means ---------------------------------------------------------------

bool RaceScene::clockRuns(const XCarController& car) const {
  // An elimination race has no lap target, so a car's clock runs until it is out. Otherwise the
  // lap count decides: in a race of 3 laps the clock stops when curLap reaches 3. The forced guide
  // goes by the end of the level instead.
  if (match_.type == MatchType::Elimination) return !car.race.eliminated;
  if (LocalDB::hasForceGuide) return !GameUI::levelComplete;
  return car.race.curLap < match_.lap;
}

void RaceScene::onLapCompleted(XCarController& car) {
  const bool elimination = match_.type == MatchType::Elimination;
  // Cars drive on after the finish, so the finished flag keeps later laps from overwriting the
  // finish time.
  if (!elimination && !car.race.finished && car.race.curLap >= match_.lap) {
    car.race.finished = true;
    car.race.finishTime = car.race.totalRunTime;
  }
  if (&car != playerCar.get()) return;
  resetAllObstacleCar();
  if (elimination) return;
  RaceHud::current().updateLap(car.race.curLap);
  // Laps driven after the finish come through here again; gameOver ignores the repeated calls.
  if (car.race.curLap >= match_.lap) RaceHud::current().gameOver();
}

void RaceScene::onCarEliminated(XCarController& car) {
  // Numbers the knock-outs from 0 in the order they happen: the third car out gets 2. The survivor
  // gets -1 below, and the race report reads any value from 0 up as eliminated.
  car.race.eliminatedOrder = static_cast<int>(eliminatedCars.size()) - 1;
  // The last car standing is marked too, as the survivor.
  if (eliminatedCars.empty() || eliminatedCars.back().get() != &car) {
    car.race.eliminatedOrder = -1;
    car.race.finished = true;
    car.race.finishTime = car.race.totalRunTime;
  }
  if (&car == playerCar.get()) RaceHud::current().gameOver();
}
