// A scene object: a named node of the scene tree with a transform, a layer, a
// tag, an active flag and the components that give it behaviour. Objects are
// created and destroyed through the World; destruction is deferred to the end of
// the frame, and Ref<SceneObject> reads empty afterwards.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace sl {

class Component;
class World;

class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Ref<SceneObject> ref() { return {this, token_}; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0..31
  void setLayerRecursively(int layer);

  // Active flags: the object's own, and in its hierarchy (itself and every
  // ancestor active). Only objects active in the hierarchy get calls.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Objects marked to survive a scene load stay (with their children).
  void setSurvivesSceneLoad(bool s) { survives_ = s; }
  bool survivesSceneLoad() const;
  bool isDestroyPending() const { return destroyPending_; }

  // Components. addComponent runs the component's creation call (and enable
  // call when active) before it returns.
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Child lookup by slash-separated path; null when absent.
  SceneObject* find(std::string_view path) const;
  SceneObject* parent() const;
  // Path from the root ("Canvas/TOP/BG"), for messages.
  std::string path() const;

  // Designer data the object was built from (empty for objects made in code);
  // copies of a loaded object are rebuilt from it.
  struct Source {
    std::shared_ptr<const nlohmann::json> doc;
    const nlohmann::json* node = nullptr;
    std::shared_ptr<const std::string> file;
    std::string pathInFile;  // "Top/Child" from the top of its file
  };
  const Source& source() const { return source_; }
  void setSource(Source s) { source_ = std::move(s); }

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  friend class ObjectBuilder;
  Component* attach(std::unique_ptr<Component> c);
  void refreshActiveInHierarchy(bool parentActive);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when placed in the world
  bool survives_ = false;
  bool destroyPending_ = false;
  bool awake_ = false;  // creation calls have run
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Source source_;
  LifeToken token_;
};

}  // namespace sl

#include "platform/core/component.h"

namespace sl {

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent())
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  getComponents<T>(out);
  for (Transform* c : transform_.children()) c->object().getComponentsInChildren<T>(out, includeInactive);
}

}  // namespace sl
