/*
 * Projects the road nodes and the cars from the world's x/z plane onto a UI panel. update()
 * retries build() each frame until it succeeds, then moves and hides the markers. build() fixes
 * the scale and offset once, and toMap() applies them to road dots and cars alike, so the two line
 * up. cars_ and markers_ are parallel lists joined by index and must be filled in step.
 */
#include "race/hud/hud_mini_map.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "race/director/race_scene.h"
#include "race/road/road_system.h"
#include "vehicle/car_controller.h"

namespace {
const sl::Color kRoad{1, 1, 1, 0.75f};
const sl::Color kRival{0.92f, 0.95f, 1, 1};
const sl::Color kPlayer{1, 0.69f, 0, 1};

sl::RectTransform* dot(sl::SceneObject& parent, const char* name, float size, const sl::Color& color) {
  sl::SceneObject* o = parent.world().createObject(name, &parent.transform());
  auto* rt = o->addComponent<sl::RectTransform>();
  // Positions from toMap() count from the panel's zero corner, so the dots are anchored there.
  rt->setAnchors({0, 0});
  rt->sizeDelta = {size, size};
  auto* img = o->addComponent<sl::Image>();
  img->setSprite("disc");
  img->color = color;
  img->raycastTarget = false;
  return rt;
}
}  // namespace

sl::Vec2 HudMiniMap::toMap(const sl::Vec3& p) const {
  return {(p.x - min_.x) * scale_.x + offset_.x, (p.z - min_.y) * scale_.y + offset_.y};
}

// The road's bounds fill the panel (one scale for both axes), then a dot
// every few nodes and a marker per car of the race.
bool HudMiniMap::build() {
  const RaceScene* race = RaceScene::instance.get();
  const XRoadSystem* road = race ? race->roadSystem.get() : nullptr;
  auto* panel = object().getComponent<sl::RectTransform>();
  // Each failing return comes before the first dot is made, so a retry on the next frame leaves no
  // duplicates.
  if (!road || road->nodeCount() < 2 || !panel) return false;
  const int n = road->nodeCount();
  sl::Vec2 lo{1e9f}, hi{-1e9f};
  for (int i = 0; i < n; ++i) {
    const sl::Vec3 p = road->nodePosition(i);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.z)};
  }
  const sl::Vec2 room = panel->size() - sl::Vec2(2 * kMargin);
  // At least 1, so a road that runs straight along one axis doesn't divide by zero.
  const sl::Vec2 span = {std::max(hi.x - lo.x, 1.f), std::max(hi.y - lo.y, 1.f)};
  const float s = std::min(room.x / span.x, room.y / span.y);
  min_ = lo;
  scale_ = {s, s};
  // Centres the road on the axis with room to spare: a room of 200 x 100 and a span of 400 x 100
  // give s = 0.5, a drawn size of 200 x 50 and an offset of (14, 39).
  offset_ = sl::Vec2(kMargin) + (room - span * s) * 0.5f;
  sl::SceneObject* roadLayer = object().find("Road");
  sl::SceneObject* carLayer = object().find("Cars");
  if (!roadLayer || !carLayer) return false;
  // 500 nodes give a step of 3 and 167 dots; below 280 nodes the step is 1 and each node gets a
  // dot.
  const int step = std::max(1, n / kMaxRoadDots);
  for (int i = 0; i < n; i += step)
    dot(*roadLayer, "Dot", 6, kRoad)->anchoredPosition = toMap(road->nodePosition(i));
  // Rivals first so the player's marker draws on top.
  for (const auto& car : race->rankedCars)
    if (car && car.get() != race->playerCar.get()) {
      cars_.push_back(car);
      markers_.push_back(dot(*carLayer, "Car", 12, kRival)->ref<sl::RectTransform>());
    }
  if (race->playerCar) {
    cars_.push_back(race->playerCar);
    markers_.push_back(dot(*carLayer, "Player", 18, kPlayer)->ref<sl::RectTransform>());
  }
  return true;
}

void HudMiniMap::update() {
  if (!built_) built_ = build();
  for (size_t i = 0; i < cars_.size(); ++i) {
    const XCarController* car = cars_[i].get();
    sl::RectTransform* m = markers_[i].get();
    if (!car || !m || !car->trans) continue;
    m->anchoredPosition = toMap(car->trans->position());
    // A knocked-out car leaves the map.
    m->object().setActive(!car->race.eliminated);
  }
}

void registerHudMiniMap() { sl::ComponentRegistry::instance().add<HudMiniMap>("HudMiniMap"); }
