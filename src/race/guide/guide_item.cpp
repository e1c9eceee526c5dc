/*
 * Turns the player's first contact with a trigger volume into a tutorial step on the HUD, and
 * clears the profile's tutorial flag afterwards. The static guide state is shared by all volumes
 * and reset as they awake, so it must be switched on after that. Finishing only arms
 * guideFinished; the profile is written when a volume is destroyed.
 */
#include "race/guide/guide_item.h"

#include <array>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"
#include "profile/local_db.h"
#include "race/director/race_hud.h"
#include "race/director/race_scene.h"
#include "vehicle/car_controller.h"

namespace {
// The position in this table is the guide type's number, so the order must match
// CarGuideLink::GuideType.
constexpr std::array<const char*, 9> kNames = {"None",   "GuideEnd", "SelectControl", "Direction", "Nitro1",
                                               "Nitro2", "Brake",    "Drift",         "Null"};
}  // namespace

int32_t GuideItem::typeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<int32_t>(i);
  return -1;
}

const char* GuideItem::typeName(int32_t type) {
  return type >= 0 && type < static_cast<int32_t>(kNames.size()) ? kNames[type] : "?";
}

void GuideItem::finishTutorial() {
  forceGuiding = false;
  curGuideType = CarGuideLink::Null;
  guideFinished = true;
}

void GuideItem::readFields(sl::FieldReader& r) {
  r.field("guideType", guideType);
  if (guideType < CarGuideLink::None || guideType > CarGuideLink::Null)
    r.fail("guideType", "must be 0 (None) to 8 (Null)");
}

void GuideItem::awake() {
  // A new tutorial race: the director turns the guide on from the profile
  // before the first frame.
  forceGuiding = false;
  curGuideType = CarGuideLink::None;
  hittedCar = false;
}

void GuideItem::onDestroy() {
  // The first volume destroyed clears the flag, so the others do not write the profile again.
  if (!guideFinished) return;
  guideFinished = false;
  LocalDB::updateForceGuide(false);
}

void GuideItem::onTriggerEnter(sl::Collider& other) {
  // Outside the forced tutorial nothing would dismiss a step: a replay
  // without the guide races the track as it is.
  if (hittedCar || !forceGuiding) return;
  const RaceScene* rs = RaceScene::instance.get();
  const XCarController* player = rs ? rs->playerCar.get() : nullptr;
  // The collider may sit on a child of the car, so its topmost object is compared with the
  // player's.
  if (!player || &other.object().transform().root()->object() != &player->object()) return;
  hittedCar = true;
  curGuideType = guideType;
  RaceHud::current().showGuide(guideType);
}

void registerGuideComponents() { sl::ComponentRegistry::instance().add<GuideItem>("GuideItem"); }
