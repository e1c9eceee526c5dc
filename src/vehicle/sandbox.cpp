#include "vehicle/sandbox.h"

#include <cmath>
#include <cstdio>

#include "core/config/read_only.h"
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
#include "vehicle/car_camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/car_keyboard_input.h"
#include "vehicle/race_context.h"
#include "vehicle/skidmarks.h"

using sl::Vec3;

namespace {
constexpr const char* kCarCameraTemplate = "CarCamera";  // assets/templates
}  // namespace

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
  if (XCarCamera* cam = XCarCamera::instance.get()) {
    cam->setCar(c);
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
  XCarCamera* cam = world.findComponent<XCarCamera>(true);
  if (!cam) {
    // A scene without a chase camera gets the whole one: rig, lens, blur and the ears.
    try {
      cam = world.instantiate(kCarCameraTemplate)->getComponent<XCarCamera>();
    } catch (const sl::DataError& e) {
      sl::log::error("free drive: {}", e.what());
    }
  }
  // Driving without a race may look at the whole track.
  if (cam && !cam->object().getComponent<XOverviewCamera>()) cam->object().addComponent<XOverviewCamera>();
  o->addComponent<XSandboxDriver>();
}

// ---- overview ------------------------------------------------------------------

void XOverviewCamera::readFields(sl::FieldReader& r) { r.field("overview", overview); }

void XOverviewCamera::start() {
  if (RaceContext::of(world()).options().overview) overview = true;
  if (sl::Camera* l = lens()) followFar_ = l->farClip;
}

// The rig's lens: on its child "SceneCamera", or on the rig itself.
sl::Camera* XOverviewCamera::lens() const {
  if (sl::SceneObject* child = object().find("SceneCamera"))
    if (auto* c = child->getComponent<sl::Camera>()) return c;
  return object().getComponent<sl::Camera>();
}

void XOverviewCamera::setChaseEnabled(bool enabled) {
  XCarCamera* chase = object().getComponent<XCarCamera>();
  if (!chase || chase->enabled() == enabled) return;
  chase->setEnabled(enabled);
  if (enabled) chase->snap();
}

// Above the middle of the loop, high enough that the lens takes in all of it
// with the world's +z at the top of the picture.
void XOverviewCamera::placeOverview() {
  const XRoadSystem* road = RaceContext::of(world()).road();
  if (!road || road->nodeCount() == 0) return;
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < road->nodeCount(); ++i) {
    lo = glm::min(lo, road->nodePosition(i));
    hi = glm::max(hi, road->nodePosition(i));
  }
  sl::Camera* l = lens();
  const float fov = l ? l->fieldOfView : 60.f;
  const float aspect =
      l && sl::RenderSystem::current() ? l->aspect(sl::RenderSystem::current()->screenSize()) : 16.f / 9.f;
  const float margin = 40;  // metres of scenery around the road
  const float halfH = (hi.z - lo.z) * 0.5f + margin, halfW = (hi.x - lo.x) * 0.5f + margin;
  const float tanHalf = std::tan(fov * 0.5f * sl::kDeg2Rad);
  const float up = std::max(halfH / tanHalf, halfW / (tanHalf * aspect));
  const Vec3 centre = (lo + hi) * 0.5f;
  if (l) l->farClip = std::max(followFar_, up + (hi.y - lo.y) + 200);
  setFog(false);
  transform().setPosition(Vec3(centre.x, hi.y + up, centre.z));
  transform().lookAt(centre, Vec3(0, 0, 1));
}

// The scene's fog would grey out everything from that height: off while above.
void XOverviewCamera::setFog(bool following) {
  auto* env = world().findComponent<sl::SceneEnvironment>();
  if (!env || (following && !fogSaved_)) return;
  if (!following && !fogSaved_) {
    sceneFog_ = env->settings.fog;
    fogSaved_ = true;
  }
  env->settings.fog = following ? sceneFog_ : false;
}

void XOverviewCamera::lateUpdate() {
  if (const sl::Input* in = sl::Input::current(); in && in->keyDown("C")) {
    overview = !overview;
    if (!overview) {
      if (sl::Camera* l = lens()) l->farClip = followFar_;
      setFog(true);
    }
  }
  setChaseEnabled(!overview);
  if (overview) placeOverview();
}
