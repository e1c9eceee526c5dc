// Small static helpers shared by many screens: race-time and countdown texts,
// float comparison, and creating objects from templates under a parent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace sl {
class SceneObject;
class Transform;
}  // namespace sl

class Tools {
 public:
  static bool FloatEqual(float l, float r, float inacc) { return (l > r ? l - r : r - l) < inacc; }

  // A fresh copy of `original` (a loaded object) or of the named template
  // (assets/templates/<name>.json) under `parent`, at `localPos` with identity
  // rotation and unit scale, or with the rotation and scale given.
  static sl::SceneObject* Instantiate(const sl::SceneObject& original, sl::Transform* parent,
                                      const sl::Vec3& localPos);
  static sl::SceneObject* Instantiate(const sl::SceneObject& original, sl::Transform* parent,
                                      const sl::Vec3& localPos, const sl::Quat& localRot,
                                      const sl::Vec3& localScale);
  static sl::SceneObject* Instantiate(const std::string& templateName, sl::Transform* parent,
                                      const sl::Vec3& localPos);
  static sl::SceneObject* Instantiate(const std::string& templateName, sl::Transform* parent,
                                      const sl::Vec3& localPos, const sl::Quat& localRot,
                                      const sl::Vec3& localScale);

  // UI copies take the parent's layout space instead of keeping their world placement.
  static sl::SceneObject* instantiateUI(const sl::SceneObject& original, sl::Transform* parent);
  static sl::SceneObject* instantiateUI(const sl::SceneObject& original, sl::Transform* parent,
                                        const sl::Vec3& localPos);
  static sl::SceneObject* instantiateUI(const std::string& templateName, sl::Transform* parent);
  static sl::SceneObject* instantiateUI(const std::string& templateName, sl::Transform* parent,
                                        const sl::Vec3& localPos);
  // Copies a UI element under `parent`, then sets its scale and anchored position.
  static sl::SceneObject* InstantiateRectTransform(const sl::SceneObject& element, sl::Transform* parent,
                                                   const sl::Vec2& anchoredPos, const sl::Vec3& localScale);

  // The object at a child path of `root`, or the component of type T on it;
  // empty when `root` is null or the path names nothing (or no such component).
  static sl::Ref<sl::SceneObject> objectAt(sl::SceneObject* root, const char* path);
  template <class T>
  static sl::Ref<T> componentAt(sl::SceneObject* root, const char* path);
  // Destroys every child of `root`, last child first (at the end of the frame).
  static void DestroyChildren(sl::Transform& root);

  // Race times as MM:SS:CC (minutes grow past two digits when needed).
  static std::string convertToMinuteTime(int64_t milliTime);
  // Countdowns as HH:MM:SS.
  static std::string convertToHourTime(int64_t milliTime);
};

template <class T>
sl::Ref<T> Tools::componentAt(sl::SceneObject* root, const char* path) {
  sl::SceneObject* o = root ? root->find(path) : nullptr;
  T* c = o ? o->template getComponent<T>() : nullptr;
  return c ? c->template ref<T>() : sl::Ref<T>();
}
