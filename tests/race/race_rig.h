// A race scene put together in a test world: the shipped configuration and
// global object on an in-memory profile, a built track, the match under test
// as the current match, then the race director, which builds the cars. A
// recording HUD stands in for the race HUD.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/global/xglobal.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "profile/xuser.h"
#include "race/director/race_hud.h"
#include "race/director/race_scene.h"
#include "race/hud/game_ui.h"
#include "race/road/road_system.h"
#include "race/track/track_builder.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_link.h"

namespace racetest {

struct RecordingRaceHud : RaceHud {
  std::vector<int> laps, ranks;
  std::vector<int> eliminationTips;
  int gameOvers = 0, reverseShown = 0, reverseHidden = 0;
  void updateLap(int lap) override { laps.push_back(lap); }
  void updateRankIdx(int idx, bool showTip) override {
    if (showTip) ranks.push_back(idx);
  }
  void updateReverseState(bool show) override { ++(show ? reverseShown : reverseHidden); }
  void showEliminationTip(int racers) override { eliminationTips.push_back(racers); }
  void gameOver() override {
    ++gameOvers;
    RaceHud::gameOver();
  }
  void bindPlayerCar(XCarController&) override {}
  RecordingRaceHud() {
    // Recording must not allocate inside a steady-state window.
    laps.reserve(16);
    ranks.reserve(256);
    eliminationTips.reserve(16);
    setCurrent(this);
  }
  ~RecordingRaceHud() override { setCurrent(nullptr); }
};

// The match: `type` on `track` with `racers` racers of car 0 and the player on `playerSlot`.
inline XGameConfigs::Match makeMatch(MatchType type, const std::string& track, int racers, int playerSlot,
                                     int laps = 2) {
  XGameConfigs::Match m;
  m.type = type;
  m.scene = track;
  m.lap = laps;
  m.playerStartIdx = playerSlot;
  for (int i = 0; i < racers; ++i) {
    XGameConfigs::Racer r;
    r.name = "Racer " + std::to_string(i + 1);
    r.performance = 210;
    m.racers.push_back(r);
  }
  return m;
}

struct RaceRig {
  std::unique_ptr<sl::PrefStore> store = sl::PrefStore::inMemory();
  std::unique_ptr<sl::World> world;
  RecordingRaceHud hud;
  RaceScene* race = nullptr;
  XRoadSystem* road = nullptr;

  explicit RaceRig(const XGameConfigs::Match& match) {
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    XUser::release();
    GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
    world = std::make_unique<sl::World>();
    world->createObject("XGameConfigs")->addComponent<XGameConfigs>();
    sl::SceneObject* global = world->createObject("XGlobal");
    global->addComponent<XGlobal>();
    global->addComponent<XGamePrefabs>()->obstacleAiCar = {"Traffic00", "Traffic01", "Traffic02"};
    LocalDB::updateForceGuide(false);
    XGlobal::instance->curCfgMatch = match;
    auto* builder = world->createObject("Track")->addComponent<XTrackBuilder>();
    builder->build(match.scene);
    road = builder->roadSystem();
    race = world->createObject("RaceScene")->addComponent<RaceScene>();
  }
  ~RaceRig() {
    world.reset();
    XUser::release();
    LocalDB::resetState();
    LocalDB::setStore(nullptr);
    GameUI::gamePause = GameUI::isReady = GameUI::levelComplete = false;
  }
  void frames(float seconds, float dt = 1.f / 60) {
    for (float t = 0; t < seconds; t += dt) world->frame(dt);
  }
  XCarController& player() { return *race->playerCar; }
};

}  // namespace racetest
