// Builds scene objects from designer JSON (scenes and templates).
//
// An object: {"name": "Car", "active": true, "tag": "Player", "layer": "Vehicle"
// or 8, "position": [x,y,z], "rotation": [pitch,yaw,roll], "scale": [x,y,z],
// "survives": false, "template": "CarEffect", "components": [{"type": "Name",
// ...fields}], "children": [...]}. With "template", the object is a fresh copy
// of that template, renamed and placed as the entry says, with the entry's
// components and children added to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"

namespace sl {

class SceneObject;
class Transform;
class World;

class ObjectBuilder {
 public:
  ObjectBuilder(World& w, std::string file) : world_(w), file_(std::move(file)) {}

  // Builds every entry of `objects` under `parent`, resolves references, then runs
  // the creation calls. Returns the top-level objects built.
  std::vector<SceneObject*> build(std::shared_ptr<const Json> doc, const Json& objects, Transform* parent);
  // Builds one object tree.
  SceneObject* buildOne(std::shared_ptr<const Json> doc, const Json& object, Transform* parent);
  // Builds a fresh copy of an object from the data it was built from.
  SceneObject* buildCopy(const SceneObject& original, Transform* parent);

  // Layer names to numbers, from assets/settings/layers.json (or a number).
  static int layerFromJson(const Json& j, const std::string& file, const std::string& objPath);

 private:
  SceneObject* buildObject(const Json& j, Transform* parent, const std::string& parentPath);
  void addComponents(SceneObject* o, const Json& list);
  void resolveAll();
  SceneObject* resolvePath(const std::string& path) const;

  World& world_;
  std::string file_;
  std::shared_ptr<const Json> doc_;
  std::vector<SceneObject*> tops_;
  std::vector<std::function<void()>> resolvers_;
  std::shared_ptr<const std::string> fileShared_;
  // When copying: paths under the original's path resolve into the copy; other
  // paths resolve among the original's file-mates.
  std::string copyPrefix_;
  SceneObject* copyRoot_ = nullptr;
  const SceneObject* originalTop_ = nullptr;
};

// Layer table: 32 named layers (assets/settings/layers.json, shared with physics).
class Layers {
 public:
  static int nameToLayer(const std::string& name);  // -1 when unknown
  static const std::string& layerToName(int layer);
  static unsigned mask(std::initializer_list<const char*> names);
};

}  // namespace sl
