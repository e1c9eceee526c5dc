#include "vehicle/sandbox.h"

#include <cmath>
#include <cstdio>

#include "core/config/game_configs.h"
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
#include "profile/xuser.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/car_keyboard_input.h"
#include "vehicle/race_link.h"

using sl::Vec3;

// ---- the car's set-up --------------------------------------------------------

CarSetup carSetupFor(int index) {
  CarSetup s;
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!cfg || index < 0 || index >= static_cast<int>(cfg->cars.size())) return s;
  const XGameConfigs::Car& car = cfg->cars[index];
  s.templateName = car.lowpoly;
  s.color = car.color;
  s.painted = true;
  if (XUser* user = XUser::instance; user && index < static_cast<int>(user->cars.size())) {
    const XUser::CarData& data = user->GetCarData(index);
    s.topSpeedKPH = data.TopSpeed();
    s.accSeconds = data.Acc();
    s.nosSpeedKPH = data.NosSpeed();
    s.handle = data.Handle();
    s.color = data.color;
  } else {
    s.topSpeedKPH = car.topSpeed;
    s.accSeconds = car.acc;
    s.nosSpeedKPH = car.nosSpeed;
    s.handle = car.handle;
  }
  return s;
}

void assignCarArguments(XCarController& car, const CarSetup& s) {
  car.topSpeedKPH = s.topSpeedKPH;
  car.maxAcceleration = s.accSeconds > 0 ? XReadOnly::KMH2Acc / s.accSeconds : car.maxAcceleration;
  car.maxSteerAngle = s.handle;
  car.nitroAddMaxSpeed = s.nosSpeedKPH;
  if (s.painted && car.bodyRenderer && car.bodyRenderer->material)
    car.bodyRenderer->material->color = s.color;
}

// ---- the sandbox driver --------------------------------------------------------

void XSandboxDriver::readFields(sl::FieldReader& r) {
  r.field("carIndex", carIndex);
  r.field("spawn", spawn);
  r.field("showReadout", showReadout);
}

void XSandboxDriver::start() {
  if (!car) spawnCar();
}

XCarController* XSandboxDriver::spawnCar() {
  int index = carIndex >= 0                   ? carIndex
              : VehicleOptions::carIndex >= 0 ? VehicleOptions::carIndex
                                              : LocalDB::curCarIdx;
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
  c->autoGas = false;
  c->isAI = false;
  assignCarArguments(*c, setup);

  sl::SceneObject* controls = world().createObject("Controls", &transform());
  XCarButtonInput* left = makeButton(*controls, "BtnL");
  XCarButtonInput* right = makeButton(*controls, "BtnR");
  XCarButtonInput* brake = makeButton(*controls, "BtnBrake");
  brake->simulate = false;  // the brake is on or off
  XCarButtonInput* nitro = makeButton(*controls, "BtnNitro");
  c->inputSteerL = left->ref<XCarInput>();
  c->inputSteerR = right->ref<XCarInput>();
  c->inputBrake = brake->ref<XCarInput>();
  c->inputNitro = nitro->ref<XCarInput>();
  c->resetInputNitro();
  auto* keys = controls->addComponent<XCarKeyboardInput>();
  keys->steerLeft.button = left->ref<XCarButtonInput>();
  keys->steerRight.button = right->ref<XCarButtonInput>();
  keys->brake.button = brake->ref<XCarButtonInput>();
  keys->nitro.button = nitro->ref<XCarButtonInput>();

  RaceSwitches::gamePause = false;
  RaceSwitches::isReady = false;
  RaceSwitches::levelComplete = false;
  if (auto* cam = world().findComponent<XFollowCamera>()) {
    cam->target = car;
    cam->snap();
  }
  return c;
}

XCarButtonInput* XSandboxDriver::makeButton(sl::SceneObject& parent, const char* name) {
  sl::SceneObject* o = world().createObject(name, &parent.transform());
  return o->addComponent<XCarButtonInput>();
}

void XSandboxDriver::update() {
  XCarController* c = car.get();
  if (released || !c) return;
  // Settled and frozen, as on a starting grid: release it as the start does.
  const bool frozen = !c->enabled() && c->rigid && c->rigid->isKinematic();
  if (!frozen) return;
  released = true;
  RaceSwitches::isReady = true;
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
  const float angle = std::round(c->carAngle);
  char line[96];
  std::snprintf(line, sizeof line, "%3.0f km/h  %s  %+3.0f deg  nitro %3.0f%s", c->currentSpeedKPH,
                kStates[static_cast<int>(c->state)], angle == 0 ? 0.f : angle, c->totalNitro,
                kStages[static_cast<int>(c->nitroState)]);
  if (text->text != line) text->text = line;  // reuses the string's buffer
}

void startFreeDrive(sl::World& world) {
  if (world.findComponent<XSandboxDriver>(true)) return;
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
  if (VehicleOptions::overview) overview = true;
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
  const bool drifting =
      car.state == XCarController::CarState::Drift || car.state == XCarController::CarState::DriftOver;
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
  const XRoadSystem* road = XRoadSystem::instance.get();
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
