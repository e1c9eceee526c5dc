#include "vehicle/sandbox.h"

#include <cmath>
#include <cstdio>

#include "core/config/read_only.h"
#include "platform/audio/audio.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "profile/local_db.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/car_keyboard_input.h"
#include "vehicle/race_context.h"
#include "vehicle/skidmarks.h"

using sl::Vec3;

// ---- the sandbox driver --------------------------------------------------------

void XSandboxDriver::readFields(sl::FieldReader& r) {
  r.field("carIndex", carIndex);
  r.field("spawn", spawn);
  r.field("showReadout", showReadout);
}

void XSandboxDriver::start() {
  if (!car) spawnCar();
}

// The sandbox's own HUD and the scene's road, for the car to find.
void XSandboxDriver::joinRace() {
  if (joined_) return;
  joined_ = true;
  RaceContext& race = RaceContext::of(world());
  race.setHud(&hud_);
  race.setRoad(XRoadSystem::instance.get());
}

void XSandboxDriver::onDestroy() {
  if (!joined_) return;
  RaceContext& race = RaceContext::of(world());
  race.setHud(nullptr);
  race.setRoad(nullptr);
}

XCarController* XSandboxDriver::spawnCar() {
  joinRace();
  const int option = RaceContext::of(world()).options().carIndex;
  int index = carIndex >= 0 ? carIndex : option >= 0 ? option : LocalDB::curCarIdx;
  const CarSetup setup = carSetupFor(index);
  // A broken template stops the run like any bad data: a sandbox without its car is no test.
  sl::SceneObject* carObject = world().instantiate(setup.templateName);
  const sl::Transform& at = spawn ? spawn->transform() : transform();
  carObject->transform().setPositionAndRotation(at.position(), at.rotation());
  auto* c = carObject->getComponent<XCarController>();
  if (!c)
    throw sl::DataError::at("templates/" + setup.templateName + ".json", carObject->path(), "components",
                            "a car template needs an XCarController");
  car = c->ref<XCarController>();
  // As a race builds the player's car: the engine waits for the release.
  c->setEnabled(true);
  c->drive.autoGas = false;
  c->isAI = false;
  // Headlights on at night, as the race director does on night tracks.
  if (auto* env = world().findComponent<sl::SceneEnvironment>()) c->fx.nightLightOn = env->settings.night;
  assignCarArguments(*c, setup);

  bindDesktopControls(*c, *world().createObject("Controls", &transform()));

  hud_.raceSwitches = RaceSwitches{};
  if (auto* cam = world().findComponent<XFollowCamera>()) {
    cam->target = car;
    cam->snap();
  }
  return c;
}

void XSandboxDriver::update() {
  XCarController* c = car.get();
  if (released || !c) return;
  // Settled and frozen, as on a starting grid: release it as the start does.
  const bool frozen = !c->enabled() && c->rigid && c->rigid->isKinematic();
  if (!frozen) return;
  released = true;
  hud_.raceSwitches.isReady = true;
  c->readyGo();
}

void XSandboxDriver::lateUpdate() {
  XCarController* c = car.get();
  if (!showReadout || !c) return;
  auto* text = static_cast<sl::ScreenText*>(readout_.get());
  if (!text) {
    text = object().addComponent<sl::ScreenText>();
    text->position = {24, 690};
    text->fontSize = 26;
    readout_ = text->selfRef();
  }
  static const char* const kStates[] = {"Empty", "Run", "Reverse", "Drift", "DriftOver"};
  static const char* const kStages[] = {"", "  NITRO", "  NITRO x2"};
  const float angle = std::round(c->drive.carAngle);
  char line[96];
  std::snprintf(line, sizeof line, "%3.0f km/h  %s  %+3.0f deg  nitro %3.0f%s", c->drive.currentSpeedKPH,
                kStates[static_cast<int>(c->drive.state)], angle == 0 ? 0.f : angle, c->drift.totalNitro,
                kStages[static_cast<int>(c->drift.nitroState)]);
  if (text->text != line) text->text = line;  // reuses the string's buffer
}

void startFreeDrive(sl::World& world) {
  if (world.findComponent<XSandboxDriver>(true)) return;
  XSkidmarks::ensure(world);
  sl::SceneObject* o = world.createObject("FreeDrive");
  if (XRoadSystem* road = XRoadSystem::instance.get();
      road && !road->startingPoints.empty() && road->startingPoints[0])
    o->transform().setPositionAndRotation(road->startingPoints[0]->transform().position(),
                                          road->startingPoints[0]->transform().rotation());
  if (!world.findComponent<XFollowCamera>(true)) {
    // A scene without its own camera gets a whole one: lens, ears and the follow.
    sl::SceneObject* cam = world.createObject("FollowCamera");
    if (!world.findComponent<sl::Camera>()) cam->addComponent<sl::Camera>();
    if (!sl::AudioListener::active()) cam->addComponent<sl::AudioListener>();
    cam->addComponent<XFollowCamera>();
  }
  o->addComponent<XSandboxDriver>();
}

// ---- follow camera -----------------------------------------------------------

void XFollowCamera::readFields(sl::FieldReader& r) {
  r.field("target", target);
  r.field("distance", distance);
  r.field("height", height);
  r.field("lookHeight", lookHeight);
  r.field("yawFollow", yawFollow);
  r.field("heightFollow", heightFollow);
  r.field("overview", overview);
}

void XFollowCamera::start() {
  if (RaceContext::of(world()).options().overview) overview = true;
}

namespace {
// Yaw of the car's travel (its body when slow), degrees.
float travelYaw(const XCarController& car) {
  Vec3 d = car.trans->forward();
  if (car.rigid) {
    const Vec3 v = car.rigid->velocity();
    if (v.x * v.x + v.z * v.z > 4) d = v;
  }
  // In a drift sit 30 % of the way from the body toward the travel.
  const float body = std::atan2(car.trans->forward().x, car.trans->forward().z) * sl::kRad2Deg;
  const float travel = std::atan2(d.x, d.z) * sl::kRad2Deg;
  const bool drifting = car.drive.state == XCarController::CarState::Drift ||
                        car.drive.state == XCarController::CarState::DriftOver;
  return drifting ? body + sl::deltaAngle(body, travel) * 0.3f : travel;
}
}  // namespace

void XFollowCamera::snap() {
  XCarController* car = target.get();
  if (!car || !car->trans) return;
  yaw_ = std::atan2(car->trans->forward().x, car->trans->forward().z) * sl::kRad2Deg;
  height_ = car->trans->position().y + height;
  placed_ = true;
  lateUpdate();
}

// Above the middle of the loop, high enough that the lens takes in all of it
// with the world's +z at the top of the picture.
void XFollowCamera::placeOverview() {
  const XRoadSystem* road = RaceContext::of(world()).road();
  if (!road || road->nodeCount() == 0) return;
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < road->nodeCount(); ++i) {
    lo = glm::min(lo, road->nodePosition(i));
    hi = glm::max(hi, road->nodePosition(i));
  }
  auto* lens = object().getComponent<sl::Camera>();
  const float fov = lens ? lens->fieldOfView : 60.f;
  const float aspect = lens && sl::RenderSystem::current()
                           ? lens->aspect(sl::RenderSystem::current()->screenSize())
                           : 16.f / 9.f;
  const float margin = 40;  // metres of scenery around the road
  const float halfH = (hi.z - lo.z) * 0.5f + margin, halfW = (hi.x - lo.x) * 0.5f + margin;
  const float tanHalf = std::tan(fov * 0.5f * sl::kDeg2Rad);
  const float up = std::max(halfH / tanHalf, halfW / (tanHalf * aspect));
  const Vec3 centre = (lo + hi) * 0.5f;
  if (lens) lens->farClip = std::max(followFar_, up + (hi.y - lo.y) + 200);
  setFog(false);
  transform().setPosition(Vec3(centre.x, hi.y + up, centre.z));
  transform().lookAt(centre, Vec3(0, 0, 1));
}

// The scene's fog would grey out everything from that height: off while above.
void XFollowCamera::setFog(bool following) {
  auto* env = world().findComponent<sl::SceneEnvironment>();
  if (!env || (following && !fogSaved_)) return;
  if (!following && !fogSaved_) {
    sceneFog_ = env->settings.fog;
    fogSaved_ = true;
  }
  env->settings.fog = following ? sceneFog_ : false;
}

void XFollowCamera::lateUpdate() {
  auto* lens = object().getComponent<sl::Camera>();
  if (lens && followFar_ == 0) followFar_ = lens->farClip;
  if (const sl::Input* in = sl::Input::current(); in && in->keyDown("C")) {
    overview = !overview;
    if (!overview && lens) lens->farClip = followFar_;
    if (!overview) setFog(true);
    placed_ = false;
  }
  if (overview) {
    placeOverview();
    return;
  }
  XCarController* car = target.get();
  if (!car || !car->trans) return;
  if (!placed_) {
    snap();
    return;
  }
  const float dt = sl::Time::deltaTime();
  const Vec3 p = car->trans->position();
  yaw_ += sl::deltaAngle(yaw_, travelYaw(*car)) * sl::clamp01(yawFollow * dt);
  height_ = sl::lerp(height_, p.y + height, heightFollow * dt);
  const float r = yaw_ * sl::kDeg2Rad;
  const Vec3 back(std::sin(r), 0, std::cos(r));
  Vec3 at = p - back * distance;
  at.y = height_;
  transform().setPosition(at);
  transform().lookAt(p + Vec3(0, lookHeight, 0));
}
