// RaceScene: the race director, one per race scene. It builds the player's car
// and the AI racers on the grid and the match's traffic, runs the start
// (count-down, fly-bys, "GO"), then follows the race: the player's progress and
// wrong way, the ranking five times a second, the car ahead, elimination and
// the end of the race for the player.
//
// Sources: race_scene.cpp (creation and set-up), race_start.cpp (the start),
// race_progress.cpp (progress, ranking, elimination; the pure rules live in
// race/progress/), game_over.cpp (the end).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "career/race_booking.h"
#include "core/config/game_configs.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "profile/xuser.h"
#include "race/progress/elimination_clock.h"
#include "race/progress/ranking.h"
#include "race/progress/stuck_watch.h"

class XAICar;
class XCarController;
class XRoadSystem;
class RaceRulesLink;

// One start-camera fly-by: the designer's points and their positions.
struct CameraPathSet {
  std::vector<sl::Ref<sl::SceneObject>> pathNode;
  std::vector<sl::Vec3> path;
  void initPath();
};

// The count-down fly-bys; entry i of each array describes fly-by i.
struct CameraPath {
  std::vector<CameraPathSet> pathSet;
  std::vector<int> lookAtType;  // 0 keep rotation, 1 look ahead, 2 look at lookAtTarget
  std::vector<sl::Ref<sl::SceneObject>> lookAtTarget;
};

class RaceScene : public sl::Component {
 public:
  static constexpr float SORT_CAR_INTERVAL = 0.2f;       // s between rankings
  static constexpr float CHECK_REVERSE_INTERVAL = 0.2f;  // s between wrong-way checks
  static constexpr float kStartCamTime = 2;              // s per fly-by

  static inline sl::Ref<RaceScene> instance;

  // ---- designer fields ---------------------------------------------------------
  bool isNight = false;
  std::string bgMusicName = "BGM_Racing";
  CameraPath startCamPath;  // from the track's StartCams when the scene names none
  float pathNodeDetectDistance = 35;
  float sqrDetectDis = 35 * 35;
  sl::Ref<sl::SceneObject> mapCamera;
  sl::Ref<sl::SceneObject> obstacleAiCarPoints;
  sl::Ref<XRoadSystem> roadSystem;

  // ---- built -------------------------------------------------------------------
  sl::Ref<XCarController> playerCar;
  std::vector<sl::Ref<XCarController>> aiCtrlList;
  std::vector<sl::Ref<XAICar>> aiCarList;
  std::vector<sl::Ref<XCarController>> rankedCars;
  std::vector<int> rankedCarsTargetDis;
  std::vector<sl::Ref<XAICar>> obstacleAiCars;
  std::vector<sl::Ref<XCarController>> eliminatedCars;

  // ---- race progress -----------------------------------------------------------
  bool reverseDir = false;
  float checkReverInterval = 0;
  float sortInterval = 0;
  sl::Ref<XCarController> frontCar;
  float frontDis = 0;
  float showFrontCarDelay = 5;
  float frontCarDisInterval = 0.1f;
  EliminationClock eliminationClock;

  RaceScene();
  ~RaceScene() override;
  void readFields(sl::FieldReader& r) override;

  // ---- set-up and start (race_scene.cpp, race_start.cpp) ----------------------
  void generatePlayerCar();
  void generateAiRacers();
  void generateObstacleAi();
  static void AssignCarArguments(XCarController& car, const XUser::CarData& data);
  void addObstacleCar(XAICar& car);
  void StartRacing();
  void showStartCam(int camIndex);
  void hideMapCam();
  static std::vector<sl::SceneObject*> GetChildren(sl::SceneObject& root);
  const XGameConfigs::Match& match() const { return match_; }
  bool started() const { return started_; }

  // ---- race progress (race_progress.cpp) ---------------------------------------
  void checkPlayerTargetNode();
  void checkRankIdx();
  void sortCar(std::vector<sl::Ref<XCarController>>& carList);
  void updateFrontCarDis();
  float calcFrontCarDis();
  void synchAllCarsDetectList();
  void eliminateCar();
  void resetAllObstacleCar();
  int getRacerCount() const;
  const std::vector<sl::Ref<XCarController>>& getAllRankedRacers() const { return rankedCars; }
  int getPlayerRankIdx() const;
  // A car's lap was counted (the finish record, the player's lap and end).
  void onLapCompleted(XCarController& car);
  void onCarEliminated(XCarController& car);
  bool clockRuns(const XCarController& car) const;
  // The racers' standing-still and non-finite figures since "GO" (player first,
  // then the AI racers in grid order), for the report.
  const StuckWatch& stuckWatch() const { return stuckWatch_; }

  // ---- the end (game_over.cpp) -------------------------------------------------
  // The player's result position: the time targets in a time trial, else the rank.
  int resultPosition() const;
  // Game over has begun: final standings, the report's snapshot, the mini-map off.
  void onGameOver();
  // The rating message is out. Without a rating dialog to book the race, an
  // autoplay run writes the report and ends the race here.
  void onResultsShown();
  // The rating dialog has booked the race: the report gets what it booked.
  void onResultsBooked(const RaceBooking::Booked& booked);
  // An autoplay run's race is over: one race fewer to play. True when the run
  // goes on (the caller goes back to the garage); false when the program ends
  // (with status 1 when the report could not be written).
  bool autoplayRaceDone();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void writePendingReport(const sl::Json* booked);
  bool createChecks();
  void takeTrackDefaults();
  XCarController* buildCar(const std::string& templateName, const sl::Transform& slot);
  void placePlayerOnRoad();
  void reserveNodeLists();
  void startAction();
  void raceFrame(float dt);
  void frontCarStep(float dt);
  void watchCars(float dt);
  int lastNode(const XCarController& car) const;
  float pathDistance(int from, int to) const;

  XGameConfigs::Match match_;
  std::vector<RaceStanding> standings_;  // the ranking's scratch
  bool built_ = false;
  bool started_ = false;
  bool reportFailed_ = false;
  std::unique_ptr<sl::Json> pendingReport_;  // taken at game over, written once booked
  std::unique_ptr<RaceRulesLink> links_;
  StuckWatch stuckWatch_;
  bool watching_ = false;  // from "GO" on
};

// Registers the race director and the AI driver.
void registerRaceComponents();
