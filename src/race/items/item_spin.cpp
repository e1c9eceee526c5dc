/*
 * Each frame sets the height from a sine wave around the one saved at start, and adds to the turn
 * about y.
 */
#include "race/items/item_spin.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

void ItemSpin::readFields(sl::FieldReader& r) {
  r.field("degreesPerSecond", degreesPerSecond);
  r.field("bobHeight", bobHeight);
  r.field("bobPeriod", bobPeriod);
  // These checks also protect update(): the lower limit on bobPeriod keeps its divisions away from
  // zero.
  if (!std::isfinite(degreesPerSecond) || std::abs(degreesPerSecond) > 3600)
    r.fail("degreesPerSecond", "must be finite and within ±3600");
  if (!std::isfinite(bobHeight) || bobHeight < 0 || bobHeight > 5) r.fail("bobHeight", "must be 0..5 m");
  if (!std::isfinite(bobPeriod) || bobPeriod < 0.05f || bobPeriod > 60)
    r.fail("bobPeriod", "must be 0.05..60 s");
}

void ItemSpin::start() { baseY_ = transform().localPosition().y; }

void ItemSpin::update() {
  const float dt = sl::Time::deltaTime();
  t_ = std::fmod(t_ + dt, bobPeriod);
  sl::Vec3 p = transform().localPosition();
  // Computed from baseY_, not the current height, so the bob can't drift. With the defaults, t_ =
  // 0.4 is a quarter period and lifts the model by the full 0.15 m.
  p.y = baseY_ + bobHeight * std::sin(2 * sl::kPi * t_ / bobPeriod);
  transform().setLocalPosition(p);
  sl::Vec3 e = transform().localEulerAngles();
  e.y = std::fmod(e.y + degreesPerSecond * dt, 360.f);
  transform().setLocalEulerAngles(e);
}

void registerItemSpin() { sl::ComponentRegistry::instance().add<ItemSpin>("ItemSpin"); }
