/*
 * Holds an object's name, layer, active state and components, and reaches its parent and children
 * through its transform. An object is active in the hierarchy only if it and all its ancestors
 * are; that result is cached, so changes to it have to go through refreshActiveInHierarchy(),
 * which also tells the world to activate or deactivate the components.
 */
#include "platform/core/scene_object.h"

#include "platform/core/world.h"

namespace sl {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this), token_(makeLifeToken()) {}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
  const int was = layer_;
  // Layers are 0 to 31; anything else, such as 40, becomes 0. The watcher is told only when the
  // stored value changes.
  layer_ = (layer < 0 || layer > 31) ? 0 : layer;
  if (layer_ != was && transform_.watcher()) transform_.watcher()->transformChanged(transform_);
}

void SceneObject::setLayerRecursively(int layer) {
  setLayer(layer);
  for (Transform* c : transform_.children()) c->object().setLayerRecursively(layer);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  SceneObject* p = parent();
  // A root has no parent to hold it back, so its own flag decides.
  refreshActiveInHierarchy(p ? p->activeInHierarchy_ : true);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
  // An object waiting to be destroyed counts as inactive whatever its own flag says, and its
  // children follow.
  bool now = activeSelf_ && parentActive && !destroyPending_;
  // The children depend on this object only through this value, so if it is unchanged the whole
  // subtree can be skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    // By index, since activating a component may attach another and reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) world_.activateComponent(components_[i].get());
  } else {
    for (size_t i = 0; i < components_.size(); ++i) world_.deactivateComponent(components_[i].get());
  }
  // Children may be added or removed by the calls above; index, not iterator.
  for (size_t i = 0; i < transform_.children().size(); ++i)
    transform_.children()[i]->object().refreshActiveInHierarchy(activeInHierarchy_);
}

// The mark covers everything below it: a child of a surviving object survives too.
bool SceneObject::survivesSceneLoad() const {
  for (const SceneObject* o = this; o; o = o->parent())
    if (o->survives_) return true;
  return false;
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before the world sees the component, so calls made during registration or
  // activation can reach the object.
  raw->object_ = this;
  components_.push_back(std::move(c));
  world_.registerComponent(raw);
  world_.activateComponent(raw);
  return raw;
}

SceneObject* SceneObject::find(std::string_view path) const {
  Transform* t = transform_.find(path);
  return t ? &t->object() : nullptr;
}

SceneObject* SceneObject::parent() const {
  return transform_.parent() ? &transform_.parent()->object() : nullptr;
}

std::string SceneObject::path() const {
  std::string p = name_;
  // Built from the leaf upwards: "Wheel" becomes "Car/Wheel" when its parent is Car.
  for (const SceneObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
  return p;
}

}  // namespace sl
