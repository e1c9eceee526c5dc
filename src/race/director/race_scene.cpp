/*
 * Builds a race out of the configured match and the track, and prepares it for its first frame.
 * awake fills the gaps in the scene's settings, sizes the car lists, then creates the player's
 * car, the AI racers and the traffic, and puts player and racers into rankedCars, the list the
 * ranking sorts. start resets the clock, sound and car-ahead state and finds the player's first
 * target node. The steps in awake depend on each other: the road must be known before cars are
 * placed, and the lists must have their size before racers are written by index. built_ is set
 * last, and start and update do nothing without it.
 */
#include "race/director/race_scene.h"

#include "race/guide/guide_item.h"
#include "race/hud/game_ui.h"
#include "race/results/rating_dlg.h"

#include <algorithm>

#include "core/global/xglobal.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "profile/local_db.h"
#include "race/ai/ai_car.h"
#include "race/ai/checked_field.h"
#include "race/bonus/bonus_watch.h"
#include "race/director/grid_placement.h"
#include "race/director/race_hud.h"
#include "race/director/race_services.h"
#include "race/road/road_system.h"
#include "race/track/track_builder.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_link.h"
#include "vehicle/sandbox.h"

RaceScene::RaceScene() = default;
RaceScene::~RaceScene() = default;

// The road and the traffic points may be left out of the scene; takeTrackDefaults then looks for
// them on the built track. The detect distance is read with the bounds 1 and 500, since it decides
// when a node counts as passed.
void RaceScene::readFields(sl::FieldReader& r) {
  r.field("isNight", isNight);
  r.field("bgMusicName", bgMusicName);
  checkedField(r, "pathNodeDetectDistance", pathNodeDetectDistance, 1, 500);
  r.field("mapCamera", mapCamera);
  r.field("obstacleAiCarPoints", obstacleAiCarPoints);
  r.field("roadSystem", roadSystem);
}

// Takes the positions once, so nodes moved later do not change the path. Empty references are
// skipped, and without any nodes a path already present is kept.
void CameraPathSet::initPath() {
  if (pathNode.empty()) return;
  path.clear();
  for (const auto& p : pathNode)
    if (p) path.push_back(p->transform().position());
}

// Direct children only, in their order in the hierarchy; the pointers are borrowed.
std::vector<sl::SceneObject*> RaceScene::GetChildren(sl::SceneObject& root) {
  std::vector<sl::SceneObject*> out;
  for (sl::Transform* c : root.transform().children()) out.push_back(&c->object());
  return out;
}

// ---- creation -------------------------------------------------------------------

bool RaceScene::createChecks() {
  // On false awake disables the component and leaves before anything is built. Finding itself in
  // `instance` is no error; only another director is.
  if (!XGlobal::instance) {
    sl::log::error("XGlobal not initialize, please start game from scene: Garage");
    return false;
  }
  if (instance && instance.get() != this) {
    sl::log::error("RaceScene: a second race director in the scene");
    return false;
  }
  return true;
}

void RaceScene::awake() {
  if (!createChecks()) {
    setEnabled(false);
    return;
  }
  instance = ref<RaceScene>();
  takeTrackDefaults();
  match_ = XGlobal::instance->curCfgMatch;
  XRoadSystem* road = roadSystem.get();
  if (!road || road->startingPoints.empty() || !XGameConfigs::instance || !XUser::instance) {
    sl::log::error(
        "RaceScene: the scene has no road network with starting points, or the game has no configuration");
    setEnabled(false);
    return;
  }
  // The index comes from the match data and generatePlayerCar uses it unchecked, so a bad one has
  // to stop the race here.
  if (match_.playerStartIdx < 0 || match_.playerStartIdx >= static_cast<int>(road->startingPoints.size()))
    throw sl::DataError(match_.scene + ": playerStartIdx " + std::to_string(match_.playerStartIdx) +
                        " is not one of the track's " + std::to_string(road->startingPoints.size()) +
                        " starting points");
  const size_t racers = match_.racers.size();
  // One place more than there are racers, for the player: 3 racers make 4. Places that get no car
  // stay empty, and sortCar puts those last.
  rankedCars.assign(racers + 1, {});
  rankedCarsTargetDis.assign(racers + 1, 0);
  aiCtrlList.assign(racers, {});
  aiCarList.assign(racers, {});
  links_ = std::make_unique<RaceRulesLink>(*this);
  generatePlayerCar();
  generateAiRacers();
  if (!match_.obstacleAiCars.empty() && obstacleAiCarPoints &&
      !obstacleAiCarPoints->transform().children().empty())
    generateObstacleAi();
  // Only a starting order, with the player first; the first sort replaces it.
  rankedCars[0] = playerCar;
  for (size_t i = 0; i < racers; ++i) rankedCars[i + 1] = aiCtrlList[i];
  // Walks the cars, so it has to come after all of them have been created.
  reserveNodeLists();
  for (CameraPathSet& s : startCamPath.pathSet) s.initPath();
  sqrDetectDis = pathNodeDetectDistance * pathNodeDetectDistance;
  // These flags are static and outlive a race. If levelComplete stayed true from the last one,
  // update would skip the race and gameOver would return at once.
  GameUI::isReady = false;
  GameUI::levelComplete = false;
  built_ = true;
}

// What the scene leaves unnamed comes from the built track: its road, its
// night, its traffic points and its three fly-bys.
void RaceScene::takeTrackDefaults() {
  // Only fills what is empty, so the scene's own settings win. Night is the exception: it holds if
  // either the scene or the track asks for it.
  if (!roadSystem) roadSystem = XRoadSystem::instance;
  XTrackBuilder* builder = XTrackBuilder::instance.get();
  if (!builder) return;
  isNight = isNight || builder->isNight();
  sl::SceneObject& track = builder->object();
  if (!obstacleAiCarPoints)
    if (sl::SceneObject* p = track.find("TrafficPoints")) obstacleAiCarPoints = p->ref();
  if (!startCamPath.pathSet.empty()) return;
  sl::SceneObject* cams = track.find("StartCams");
  sl::SceneObject* focus = cams ? cams->find("Focus") : nullptr;
  const auto& paths = builder->desc().startCams;
  // The three lists of startCamPath are read by the same index, so each pass adds one entry to
  // each. The first missing camera ends the loop, as skipping it would shift the later ones.
  for (size_t k = 0; cams && k < paths.size(); ++k) {
    sl::SceneObject* cam = cams->find("Cam" + std::to_string(k));
    if (!cam) break;
    CameraPathSet set;
    for (sl::SceneObject* p : GetChildren(*cam)) set.pathNode.push_back(p->ref());
    startCamPath.pathSet.push_back(std::move(set));
    startCamPath.lookAtType.push_back(paths[k].lookAt);
    // Without a focus object an empty reference is still added, to keep the lists equally long.
    startCamPath.lookAtTarget.push_back(focus ? focus->ref() : sl::Ref<sl::SceneObject>());
  }
}

// Room for every node of the race up front: passing a node never allocates.
void RaceScene::reserveNodeLists() {
  const size_t nodes = static_cast<size_t>(roadSystem->nodeCount());
  // For 3 laps of 200 nodes this reserves 200 * 6 = 1200 entries per car. A lap count of 0 or less
  // is treated as 1.
  const size_t laps = static_cast<size_t>(std::max(match_.lap, 1)) + 3;  // cars drive on after the finish
  auto reserve = [&](XCarController* car) {
    if (!car) return;
    car->race.curLapDetectList.reserve(nodes);
    car->race.totalLapDetectList.reserve(nodes * laps);
  };
  for (const auto& car : rankedCars) reserve(car.get());
  // Traffic cars are not in rankedCars, so they are reserved for separately.
  for (const auto& driver : obstacleAiCars)
    if (driver) reserve(driver->getCarCtrl());
}

void RaceScene::onDestroy() {
  links_.reset();
  // A second director that createChecks turned away is destroyed too, and must not clear the
  // reference to the one in charge.
  if (instance.get() == this) instance.reset();
}

// Places the car but does not enable it; the callers do that. A template without the controller is
// bad data and throws, so the result is never null.
XCarController* RaceScene::buildCar(const std::string& templateName, const sl::Transform& slot) {
  sl::SceneObject* o = world().instantiate(templateName);
  o->transform().setPositionAndRotation(slot.position(), slot.rotation());
  auto* car = o->getComponent<XCarController>();
  if (!car) throw sl::DataError("templates/" + templateName + ".json: has no XCarController");
  return car;
}

namespace {
// A car without a body renderer or material keeps its look instead of failing.
void paint(XCarController& car, const sl::Color& color) {
  if (car.bodyRenderer && car.bodyRenderer->material) car.bodyRenderer->material->color = color;
}
}  // namespace

void RaceScene::generatePlayerCar() {
  const int idx = LocalDB::curCarIdx;
  const XUser::CarData& data = XUser::instance->GetCarData(idx);
  // awake has checked both that the track has starting points and that this index is one of them.
  const sl::Transform& slot = roadSystem->startingPoints[match_.playerStartIdx]->transform();
  XCarController* car = buildCar(XGameConfigs::instance->cars[idx].lowpoly, slot);
  playerCar = car->ref<XCarController>();
  paint(*car, data.color);
  car->setEnabled(true);
  car->drive.autoGas = false;
  car->fx.nightLightOn = isNight;
  car->isAI = false;
  // The player's car keeps its driver for after the finish.
  if (car->aiCar) car->aiCar->setEnabled(false);
  AssignCarArguments(*car, data);
  car->object().addComponent<XBonusWatch>();  // brush pasts and perfect drifts
  // Comes last, so that the controls are bound to a car that already has its driving values.
  RaceHud::current().bindPlayerCar(*car);
}

void RaceScene::generateAiRacers() {
  const int racers = static_cast<int>(match_.racers.size());
  if (racers == 0) return;
  const std::vector<sl::Color>& colors = XGlobal::instance->carColors;
  // The result may hold fewer entries than there are racers, so the loop below runs over `placed`.
  // Its order is racer order, which lets i index both it and match_.racers.
  const std::vector<RacerPlacement> placed =
      placeRacers(static_cast<int>(roadSystem->startingPoints.size()), match_.playerStartIdx, racers,
                  static_cast<int>(colors.size()), world().random());
  for (size_t i = 0; i < placed.size(); ++i) {
    const XGameConfigs::Racer& racer = match_.racers[i];
    const XUser::CarData data(racer);
    const sl::Transform& slot = roadSystem->startingPoints[placed[i].slot]->transform();
    XCarController* car = buildCar(XGameConfigs::instance->cars[racer.carIndex].lowpoly, slot);
    // A palette of -1 means the colours have run out: with 4 colours and 6 racers the last two
    // wear their configured colour.
    paint(*car, placed[i].palette >= 0 ? colors[placed[i].palette] : data.color);
    car->drive.autoGas = false;
    car->isAI = true;
    car->fx.nightLightOn = isNight;
    car->setEnabled(true);
    car->race.playerName = racer.name;
    // Switched on at "GO".
    if (car->aiCar) car->aiCar->setEnabled(false);
    AssignCarArguments(*car, data);
    aiCtrlList[i] = car->ref<XCarController>();
    aiCarList[i] = car->aiCar;
  }
  // Happens with 8 starting points and 8 racers, for example: the player holds one point, 7 racers
  // are placed, and aiCtrlList[7] stays empty. The race goes on without that racer.
  if (static_cast<int>(placed.size()) < racers) sl::log::error("AI数量多于开始点的个数");
}

// Shared by the player and the AI racers. What identifies the car goes straight into its race
// state, and the driving values are passed on through a CarSetup.
void RaceScene::AssignCarArguments(XCarController& car, const XUser::CarData& data) {
  car.race.carIdx = data.index;
  car.race.carName = data.carName;
  car.race.carRange = data.carRange;
  CarSetup setup;
  setup.topSpeedKPH = data.TopSpeed();
  setup.accSeconds = data.Acc();
  setup.nosSpeedKPH = data.NosSpeed();
  setup.handle = data.Handle();
  setup.painted = false;  // the director paints
  assignCarArguments(car, setup);
}

void RaceScene::generateObstacleAi() {
  const XGamePrefabs* prefabs = XGamePrefabs::instance.get();
  if (!prefabs || prefabs->obstacleAiCar.empty()) {
    sl::log::warn("RaceScene: the match has traffic but no traffic car templates are listed");
    return;
  }
  std::vector<sl::SceneObject*> children = GetChildren(*obstacleAiCarPoints);
  std::vector<int> points;
  // Holds indices into `children`, not the objects, and loses one with each car placed, so no two
  // traffic cars start on the same point.
  for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) points.push_back(i);
  sl::Random& rng = world().random();
  for (const XGameConfigs::ObstacleAiCarSet& set : match_.obstacleAiCars) {
    // With more traffic sets than points the remaining sets are dropped without an error.
    if (points.empty()) break;
    const int k = rng.range(0, static_cast<int>(points.size()));
    const std::string& name =
        prefabs->obstacleAiCar[rng.range(0, static_cast<int>(prefabs->obstacleAiCar.size()))];
    sl::SceneObject* o = world().instantiate(name);
    // Two lookups: k picks an entry of `points`, and that entry picks the child. Only its position
    // is used; the car starts with the identity rotation.
    o->transform().setPositionAndRotation(children[points[k]]->transform().position(), sl::Quat(1, 0, 0, 0));
    auto* car = o->getComponent<XCarController>();
    XAICar* driver = car ? car->aiCar.get() : nullptr;
    if (!driver)
      throw sl::DataError("templates/" + name + ".json: a traffic car needs XCarController and XAICar");
    car->drive.autoGas = false;
    car->isAI = true;
    car->fx.nightLightOn = isNight;
    car->setEnabled(true);
    driver->setEnabled(true);
    driver->clockwise = set.clockwise;
    points.erase(points.begin() + k);
    addObstacleCar(*driver);
  }
}

// A car already listed is ignored, so resetAllObstacleCar resets it once and not twice.
void RaceScene::addObstacleCar(XAICar& car) {
  for (const auto& c : obstacleAiCars)
    if (c.get() == &car) return;
  obstacleAiCars.push_back(car.ref<XAICar>());
}

// ---- before the first frame ------------------------------------------------------

void RaceScene::start() {
  if (!built_) return;
  // The time scale is global, so a value left over from before this race would otherwise carry
  // into it.
  sl::Time::setTimeScale(1);
  RaceAudio::current().applySettings(LocalDB::musicOn, LocalDB::soundOn, LocalDB::musicVolume,
                                     LocalDB::soundVolume);
  placePlayerOnRoad();
  if (mapCamera) mapCamera->setActive(true);
  // Already above the refresh interval, so the first step after the delay updates the distance at
  // once.
  frontCarDisInterval = 0.1f;
  frontCar.reset();
  // For about the first 5 s checkRankIdx names no car ahead, while the order is still settling
  // after the start.
  showFrontCarDelay = 5;
  GuideItem::forceGuiding = false;
  if (LocalDB::hasForceGuide) {
    GuideItem::forceGuiding = true;
    RaceHud::current().resetGuideBtn(false);
  }
}

void RaceScene::placePlayerOnRoad() {
  XCarController* p = playerCar.get();
  XRoadSystem* road = roadSystem.get();
  if (!p || !road || road->nodeCount() == 0) return;
  // The search can come back negative when no node is within the height window; the player then
  // starts with node 0 as target.
  p->race.curTargetIdx = std::max(0, road->GetNearestPathNode(p->trans->position(), 3));
  checkPlayerTargetNode();
  // The check above may have moved the target on already. If the target still lies behind the car,
  // the next node is taken, so that the player need not turn back for it.
  if (p->trans->inverseTransformPoint(road->nodePosition(p->race.curTargetIdx)).z < 0)
    p->race.curTargetIdx = road->GetNextIndex(p->race.curTargetIdx);
}

void RaceScene::hideMapCam() {
  // The map camera is optional, and a scene without one is left as it is.
  if (mapCamera) mapCamera->setActive(false);
}

void registerRaceComponents() {
  registerAIComponents();
  registerBonusComponents();
  sl::ComponentRegistry::instance().add<RaceScene>("RaceScene");
  registerHudComponents();
  registerResultsComponents();
  registerGuideComponents();
}
