// Reaching layout elements by child path from a screen's root, the way every
// screen finds what the designers named: a missing element is simply skipped,
// so a trimmed layout shows less instead of failing.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"

namespace ui_paths {

template <class T>
T* at(sl::SceneObject* root, const std::string& path) {
  sl::SceneObject* o = root ? (path.empty() ? root : root->find(path)) : nullptr;
  return o ? o->getComponent<T>() : nullptr;
}

inline sl::SceneObject* object(sl::SceneObject* root, const std::string& path) {
  return root ? (path.empty() ? root : root->find(path)) : nullptr;
}

inline void setText(sl::SceneObject* root, const std::string& path, const std::string& text) {
  if (auto* t = at<sl::Text>(root, path)) t->setText(text);
}

inline void setActive(sl::SceneObject* root, const std::string& path, bool on) {
  if (sl::SceneObject* o = object(root, path)) o->setActive(on);
}

// A kept reference to an element, or to its component T: empty when missing.
template <class T>
sl::Ref<T> refAt(sl::SceneObject* root, const std::string& path) {
  T* c = at<T>(root, path);
  return c ? c->template ref<T>() : sl::Ref<T>();
}
inline sl::Ref<sl::SceneObject> objectRef(sl::SceneObject* root, const std::string& path) {
  sl::SceneObject* o = object(root, path);
  return o ? o->ref() : sl::Ref<sl::SceneObject>();
}
inline void setActive(const sl::Ref<sl::SceneObject>& o, bool on) {
  if (sl::SceneObject* p = o.get()) p->setActive(on);
}

// The root of the layout a UILayout on `o` built, else `o` itself: screens
// whose component sits on the canvas object find their elements under it.
sl::SceneObject* layoutRoot(sl::SceneObject& o);

// Default float formatting: "4.5", "180", "0.25" (at most 7 significant digits).
std::string floatText(float v);
// A fixed number of decimals ("4.63").
std::string fixedText(float v, int decimals);

}  // namespace ui_paths
