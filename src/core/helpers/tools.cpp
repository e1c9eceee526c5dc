/*
 * Makes copies of objects under a parent and turns milliseconds into fixed-width time texts. The
 * plain copies all end in place(), which overwrites the local transform, while the UI copies are
 * made loose and attached afterwards. Nothing is kept between calls; the new object belongs to the
 * world it was made in.
 */
#include "core/helpers/tools.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"

namespace {

// The parent's own world wins, so a copy never lands in a different world from its parent. With a
// null parent there must be a current world.
sl::World& worldOf(sl::Transform* parent) {
  return parent ? parent->object().world() : *sl::World::current();
}

// Runs after the copy has its parent, so the three values are relative to that parent and replace
// whatever the original carried.
sl::SceneObject* place(sl::SceneObject* o, const sl::Vec3& pos, const sl::Quat& rot, const sl::Vec3& scale) {
  sl::Transform& t = o->transform();
  t.setLocalPosition(pos);
  t.setLocalRotation(rot);
  t.setLocalScale(scale);
  return o;
}

// The two-digit form the time texts use for values below ten.
std::string pad(int64_t v, bool leadingZero) { return (leadingZero ? "0" : "") + std::to_string(v); }

constexpr sl::Quat kIdentity{1, 0, 0, 0};

}  // namespace

sl::SceneObject* Tools::Instantiate(const sl::SceneObject& original, sl::Transform* parent,
                                    const sl::Vec3& localPos) {
  return Instantiate(original, parent, localPos, kIdentity, sl::Vec3(1));
}

sl::SceneObject* Tools::Instantiate(const sl::SceneObject& original, sl::Transform* parent,
                                    const sl::Vec3& localPos, const sl::Quat& localRot,
                                    const sl::Vec3& localScale) {
  return place(worldOf(parent).instantiate(original, parent), localPos, localRot, localScale);
}

sl::SceneObject* Tools::Instantiate(const std::string& templateName, sl::Transform* parent,
                                    const sl::Vec3& localPos) {
  return Instantiate(templateName, parent, localPos, kIdentity, sl::Vec3(1));
}

sl::SceneObject* Tools::Instantiate(const std::string& templateName, sl::Transform* parent,
                                    const sl::Vec3& localPos, const sl::Quat& localRot,
                                    const sl::Vec3& localScale) {
  return place(worldOf(parent).instantiate(templateName, parent), localPos, localRot, localScale);
}

sl::SceneObject* Tools::instantiateUI(const sl::SceneObject& original, sl::Transform* parent) {
  sl::SceneObject* o = worldOf(parent).instantiate(original, nullptr);
  // Attached in a second step with false, so the copy's local values are read in the parent's
  // space rather than adjusted to hold its world placement.
  o->transform().setParent(parent, false);
  return o;
}

sl::SceneObject* Tools::instantiateUI(const sl::SceneObject& original, sl::Transform* parent,
                                      const sl::Vec3& localPos) {
  sl::SceneObject* o = instantiateUI(original, parent);
  o->transform().setLocalPosition(localPos);
  return o;
}

sl::SceneObject* Tools::instantiateUI(const std::string& templateName, sl::Transform* parent) {
  sl::SceneObject* o = worldOf(parent).instantiate(templateName, nullptr);
  o->transform().setParent(parent, false);
  return o;
}

sl::SceneObject* Tools::instantiateUI(const std::string& templateName, sl::Transform* parent,
                                      const sl::Vec3& localPos) {
  sl::SceneObject* o = instantiateUI(templateName, parent);
  o->transform().setLocalPosition(localPos);
  return o;
}

sl::SceneObject* Tools::InstantiateRectTransform(const sl::SceneObject& element, sl::Transform* parent,
                                                 const sl::Vec2& anchoredPos, const sl::Vec3& localScale) {
  sl::SceneObject* o = instantiateUI(element, parent);
  o->transform().setLocalScale(localScale);
  // A copy without a RectTransform is still returned, scaled but with the anchored position
  // ignored.
  if (auto* rt = o->getComponent<sl::RectTransform>()) rt->anchoredPosition = anchoredPos;
  return o;
}

void Tools::DestroyChildren(sl::Transform& root) {
  sl::World& w = root.object().world();
  // The test comes before the decrement, so the unsigned index stops at 0 without wrapping and a
  // childless root skips the loop.
  for (size_t i = root.childCount(); i-- > 0;) w.destroy(&root.child(i)->object());
}

std::string Tools::convertToMinuteTime(int64_t milliTime) {
  if (milliTime < 0) milliTime = 0;
  int64_t minutes = milliTime / 60000;
  // 83450 ms gives 1 minute and 83 - 60 = 23 seconds; with 45 hundredths the text is "01:23:45".
  int64_t seconds = milliTime / 1000 - minutes * 60;
  // Whole hundredths of the second, in integers: the fraction taken as a float
  // loses a hundredth on times such as 83450 ms (0.45 becomes 0.4499...).
  int64_t hundredths = (milliTime % 1000) / 10;
  // Ten minutes is the point where the padding zero goes: 599999 ms reads "09:59:99" and 600000 ms
  // "10:00:00".
  return pad(minutes, milliTime <= 599999) + ":" + pad(seconds, seconds <= 9) + ":" +
         pad(hundredths, hundredths <= 9);
}

std::string Tools::convertToHourTime(int64_t milliTime) {
  if (milliTime < 0) milliTime = 0;
  int64_t seconds = milliTime / 1000, minutes = 0, hours = 0;
  if (milliTime > 59999) {
    minutes = milliTime / 60000;
    // Uses the full minute count, before hours are split off: 3725000 ms is 62 minutes, leaving
    // 3725 - 3720 = 5 seconds. Below, it becomes 1 hour and 62 % 60 = 2 minutes, "01:02:05".
    seconds = milliTime / 1000 - minutes * 60;
    if (milliTime > 3599999) {
      hours = milliTime / 3600000;
      minutes = (milliTime / 60000) % 60;
    }
  }
  // Part seconds are dropped, so a countdown already reads "00:00:00" during its last 999 ms.
  // Hours lose their padding zero from 36000000 ms, which is ten hours.
  return pad(hours, milliTime < 36000000) + ":" + pad(minutes, minutes <= 9) + ":" +
         pad(seconds, seconds <= 9);
}

sl::Ref<sl::SceneObject> Tools::objectAt(sl::SceneObject* root, const char* path) {
  sl::SceneObject* o = root ? root->find(path) : nullptr;
  return o ? o->ref() : sl::Ref<sl::SceneObject>();
}
