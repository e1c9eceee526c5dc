// The race's context: silent defaults, the registered services the car calls,
// one report per missing service in a race, and a fresh race per scene.
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include <sstream>
#include <string>

#include "car_rig.h"
#include "platform/anim/spline.h"
#include "race/road/road_system.h"

namespace vehicletest {
namespace {

// Collects the log's lines while it lives.
struct LogCapture {
  // Declared before the sink, which keeps a reference to this stream: members are destroyed in
  // reverse order, so the stream outlasts the capture's own hold on the sink.
  std::ostringstream out;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink =
      std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  LogCapture() {
    // Message text alone, without time or level, so searches match nothing but what was logged.
    sink->set_pattern("%v");
    spdlog::default_logger()->sinks().push_back(sink);
  }
  ~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    // Takes the sink off the shared default logger; left there, later log lines would be written
    // to a destroyed stream.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
  }
  int count(const std::string& what) const {
    const std::string s = out.str();
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

struct RecordingCamera : CarCameraLink {
  int shakes = 0;
  sl::Vec3 strength{0};
  void shakeCam(const sl::Vec3& s, float) override {
    ++shakes;
    strength = s;
  }
};

struct StoppedClock : CarProgressLink {
  bool raceClockRunning(const XCarController&) const override { return false; }
};

TEST(RaceContext, OnePerWorldWithSilentDefaultsUntilAServiceIsRegistered) {
  sl::World a, b;
  RaceContext& ca = RaceContext::of(a);
  EXPECT_EQ(&RaceContext::of(a), &ca);
  EXPECT_NE(&RaceContext::of(b), &ca);
  EXPECT_FALSE(ca.hud().switches().isReady);
  EXPECT_EQ(ca.road(), nullptr);
  ManualHud hud;
  hud.raceSwitches.isReady = true;
  ca.setHud(&hud);
  EXPECT_TRUE(ca.hud().switches().isReady);
  EXPECT_FALSE(RaceContext::of(b).hud().switches().isReady) << "another world's race is not this one";
  ca.setHud(nullptr);
  EXPECT_FALSE(ca.hud().switches().isReady);
}

TEST(RaceContext, AMissingServiceInARaceIsReportedOnceAndANewSceneIsANewRace) {
  sl::World world;
  RaceContext& race = RaceContext::of(world);
  LogCapture log;
  // These calls come before setRace(true). They must return usable defaults and log nothing, which
  // gives the counts below a clean start.
  race.hud();
  race.road();
  EXPECT_EQ(log.count("race:"), 0) << "outside a race the defaults are silent";
  race.setRace(true);
  // Three rounds would produce three lines per service if reports were not remembered. The total
  // of 3 is one each for HUD, camera and road; the absent guide adds none.
  for (int i = 0; i < 3; ++i) {
    // Leaves the silent HUD's counter at 3, so the zero after the scene unload shows a real reset.
    race.hud().totalDriftDis += 1;
    race.camera();
    race.road();
    race.guide();
  }
  EXPECT_EQ(log.count("no race HUD"), 1);
  EXPECT_EQ(log.count("no chase camera"), 1);
  EXPECT_EQ(log.count("no road network"), 1);
  EXPECT_EQ(log.count("race:"), 3) << "only the tutorial race has a guide";
  RecordingCamera camera;
  race.setCamera(&camera);
  race.camera();
  EXPECT_EQ(log.count("race:"), 3);
  race.setCamera(nullptr);

  // Unloading clears the race flag, the default HUD's counters and the memory of past reports,
  // which is why the missing HUD is logged a second time in the next race.
  race.beforeSceneUnload();
  EXPECT_FALSE(race.isRace());
  EXPECT_EQ(race.hud().totalDriftDis, 0) << "the silent HUD's counters start again";
  race.setRace(true);
  race.hud();
  EXPECT_EQ(log.count("no race HUD"), 2);
}

TEST(RaceContext, TheCarCallsTheRegisteredCameraAudioAndProgress) {
  CarRig rig;
  RecordingCamera camera;
  StoppedClock clock;
  rig.race().setCamera(&camera);
  rig.race().setProgress(&clock);
  sl::SceneObject* o = rig.world.instantiate("Car00");
  o->transform().setPosition({0, 0.05f, 5});
  XCarController& other = *o->getComponent<XCarController>();
  rig.frames(2);
  // The contact is built by hand and passed straight to the handler, so the shake does not depend
  // on the physics engine making two cars meet.
  sl::Collision hit;
  hit.object = &other.object();
  hit.contactCount = 1;
  hit.contacts[0].point = other.trans->position();
  hit.contacts[0].normal = {0, 0, -1};
  hit.relativeVelocity = {0, 0, -5};
  rig.car->onCollisionEnter(hit);
  EXPECT_EQ(camera.shakes, 1);
  EXPECT_EQ(camera.strength, sl::Vec3(0.1f, 0.1f, 0));
  const float clockAt = rig.car->race.totalRunTime;
  rig.frames(10);
  EXPECT_EQ(rig.car->race.totalRunTime, clockAt) << "race progress says the clock has stopped";
  // With the stopped clock unregistered the default lets time run again, so the same ten frames
  // now advance the total.
  rig.race().setProgress(nullptr);
  rig.frames(10);
  EXPECT_GT(rig.car->race.totalRunTime, clockAt);
  // The camera and clock are destroyed before the rig, so neither may stay registered in its
  // world.
  rig.race().setCamera(nullptr);
}

TEST(RaceContext, TheCarFindsTheRaceRoadBeforeItsFirstFrame) {
  CarRig rig(false, false);
  sl::SceneObject* holder = rig.world.createObject("Holder");
  // The spline receives its points while the parent is inactive, so the road system first becomes
  // active with a finished line to work from.
  holder->setActive(false);
  sl::SceneObject* roadObject = rig.world.createObject("Road", &holder->transform());
  roadObject->addComponent<sl::SplinePath>()->spline.setPoints({{-50, 0, 0}, {50, 0, 0}}, false);
  auto* road = roadObject->addComponent<XRoadSystem>();
  holder->setActive(true);
  rig.race().setRoad(road);
  // A second car is created after the road is registered, because the rig's own car already
  // existed by then and could not show the lookup at set-up.
  sl::SceneObject* o = rig.world.instantiate("Car00");
  XCarController& car = *o->getComponent<XCarController>();
  rig.frames(1);
  EXPECT_EQ(car.roadSystem.get(), road);
}

}  // namespace
}  // namespace vehicletest
