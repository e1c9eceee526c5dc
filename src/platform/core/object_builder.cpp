/*
 * Turns JSON entries into SceneObjects with components and children, and maps layer names to
 * numbers. build(), buildOne() and buildCopy() follow one sequence: buildObject() creates the tree
 * and reads component fields, which queues references; resolveAll() assigns them; runCreation()
 * comes last, so it starts with the references in place. A template is built by an inner
 * ObjectBuilder with its own file, top objects and queue, so its paths are looked up in its own
 * tree. The queued resolvers call back into the builder, whose members decide where a path is
 * searched.
 */
#include "platform/core/object_builder.h"

#include "platform/core/component.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/json_checks.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace sl {

// ---- layers ----------------------------------------------------------------

namespace {
constexpr const char* kLayerFile = "settings/physics.json";

// The names of the 32 layers, "layers" in the physics settings: a string each
// ("" for an unnamed slot). Without the file only layer 0 has a name.
struct LayerTable {
  std::string names[32];
  // Slots past the end of the array keep their initial value: three names set slots 0 to 2, and
  // the first of them replaces "Default".
  LayerTable() {
    names[0] = "Default";
    if (!Assets::exists(kLayerFile)) return;
    Json j = Assets::loadJson(kLayerFile);
    if (!j.is_object()) throw DataError::at(kLayerFile, "", "", "expected an object");
    auto it = j.find("layers");
    if (it == j.end()) return;
    if (!it->is_array() || it->size() > 32)
      throw DataError::at(kLayerFile, "", "layers", "expected an array of at most 32 layer names");
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string())
        throw DataError::at(kLayerFile, "", "layers[" + std::to_string(i) + "]", "expected a layer name");
      names[i] = (*it)[i].get<std::string>();
    }
  }
};
const LayerTable& layerTable() {
  // Loaded on first use and then kept, so later edits to the file do not show. If the constructor
  // throws, the next call tries again.
  static LayerTable t;
  return t;
}
}  // namespace

int Layers::nameToLayer(const std::string& name) {
  // Unnamed slots hold "", so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layerTable().names[i] == name) return i;
  return -1;
}

const std::string& Layers::layerToName(int layer) {
  // Static, so the reference returned for a layer out of range stays valid.
  static const std::string none;
  return (layer < 0 || layer > 31) ? none : layerTable().names[layer];
}

unsigned Layers::mask(std::initializer_list<const char*> names) {
  unsigned m = 0;
  for (const char* n : names) {
    int l = nameToLayer(n);
    // Unknown names add nothing; names on layers 0 and 3 give 1 | 8 = 9.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

int ObjectBuilder::layerFromJson(const Json& j, const std::string& file, const std::string& objPath) {
  if (j.is_number()) {
    int l = 0;
    // The int target makes this refuse 2.5 as well as 32.
    std::string problem = readNumber(j, l, {0, 31});
    if (!problem.empty()) throw DataError::at(file, objPath, "layer", problem);
    return l;
  }
  if (j.is_string()) {
    int l = Layers::nameToLayer(j.get<std::string>());
    if (l < 0) throw DataError::at(file, objPath, "layer", "unknown layer '" + j.get<std::string>() + "'");
    return l;
  }
  throw DataError::at(file, objPath, "layer", "expected a layer name or number");
}

// ---- building ----------------------------------------------------------------

static std::string joinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

static Vec3 readVec3(const Json& j, const std::string& file, const std::string& path, const char* field) {
  if (!j.is_array() || j.size() != 3)
    throw DataError::at(file, path, field, "expected an array of 3 numbers");
  Vec3 v{0};
  for (int i = 0; i < 3; ++i) {
    std::string problem = readNumber(j[i], v[i], kAnyFloat);
    if (!problem.empty()) throw DataError::at(file, path, field, "[" + std::to_string(i) + "]: " + problem);
  }
  return v;
}

// Builds all entries before resolving, so one entry may refer to a later one, and runs creation in
// a separate pass after that. `objects` must lie inside `doc`: each object's source records a
// pointer to its node beside the shared document, and buildCopy() reads that node later.
std::vector<SceneObject*> ObjectBuilder::build(std::shared_ptr<const Json> doc, const Json& objects,
                                               Transform* parent) {
  doc_ = std::move(doc);
  fileShared_ = std::make_shared<const std::string>(file_);
  if (!objects.is_array()) throw DataError::at(file_, "", "objects", "expected an array of objects");
  std::vector<SceneObject*> built;
  for (const Json& o : objects) {
    SceneObject* so = buildObject(o, parent, "");
    built.push_back(so);
    tops_.push_back(so);
  }
  resolveAll();
  for (SceneObject* so : built) world_.runCreation(so);
  return built;
}

SceneObject* ObjectBuilder::buildOne(std::shared_ptr<const Json> doc, const Json& object, Transform* parent) {
  doc_ = std::move(doc);
  fileShared_ = std::make_shared<const std::string>(file_);
  SceneObject* so = buildObject(object, parent, "");
  tops_.push_back(so);
  resolveAll();
  world_.runCreation(so);
  return so;
}

// Rebuilds from the JSON node the original was made from, not from its present state, so values
// changed since then are not copied. The original must therefore have a source node.
SceneObject* ObjectBuilder::buildCopy(const SceneObject& original, Transform* parent) {
  const auto& src = original.source();
  doc_ = src.doc;
  fileShared_ = src.file ? src.file : std::make_shared<const std::string>(file_);
  copyPrefix_ = src.pathInFile;
  originalTop_ = &original;
  // Climbs to the highest ancestor from the same document, the starting point for references that
  // lead out of the copied subtree.
  while (originalTop_->parent() && originalTop_->parent()->source().doc == src.doc)
    originalTop_ = originalTop_->parent();
  // Rebuild with the original's place in its file, so nested paths line up.
  size_t slash = copyPrefix_.rfind('/');
  // For "Car/Wheels/FL" this is "Car/Wheels"; buildObject() appends the name "FL" again and
  // arrives at the same path.
  std::string parentPath = slash == std::string::npos ? std::string() : copyPrefix_.substr(0, slash);
  SceneObject* so = buildObject(*src.node, parent, parentPath);
  // Must be set before resolveAll(), since resolvePath() sends paths inside the copy to it.
  copyRoot_ = so;
  resolveAll();
  world_.runCreation(so);
  return so;
}

// Creates one object and, depth first, its children. The entry's own settings are applied after a
// template has been built, so they override the template root's values, and its components and
// children are added to those of the template. An entry without a name is called "Object".
SceneObject* ObjectBuilder::buildObject(const Json& j, Transform* parent, const std::string& parentPath) {
  if (!j.is_object()) throw DataError::at(file_, parentPath, "", "expected an object entry");
  std::string name = "Object";
  if (j.contains("name")) {
    if (!j["name"].is_string()) throw DataError::at(file_, parentPath, "name", "expected a string");
    name = j["name"].get<std::string>();
  }
  std::string path = joinPath(parentPath, name);

  SceneObject* o;
  if (j.contains("template")) {
    if (!j["template"].is_string()) throw DataError::at(file_, path, "template", "expected a template name");
    std::string tfile = "templates/" + j["template"].get<std::string>() + ".json";
    if (!Assets::exists(tfile))
      throw DataError::at(file_, path, "template", "missing template '" + tfile + "'");
    auto tdoc = Assets::loadJsonShared(tfile);
    ObjectBuilder inner(world_, tfile);
    inner.doc_ = tdoc;
    inner.fileShared_ = std::make_shared<const std::string>(tfile);
    o = inner.buildObject(*tdoc, parent, "");
    inner.tops_.push_back(o);
    // Has to happen in this block: the queued resolvers hold a pointer to `inner`, which is
    // destroyed at its end.
    inner.resolveAll();
    // Renamed only after resolving, because paths in the template start with the root name given
    // in the template file.
    o->setName(name);
  } else {
    o = world_.createObject(name, parent);
    o->awake_ = false;
    o->setSource({doc_, &j, fileShared_, path});
  }
  o->awake_ = false;

  if (j.contains("active")) {
    if (!j["active"].is_boolean()) throw DataError::at(file_, path, "active", "expected true or false");
    o->activeSelf_ = j["active"].get<bool>();
    // An object with "active" true under an inactive parent gets false here.
    o->activeInHierarchy_ = o->activeSelf_ && (!parent || parent->object().activeInHierarchy_);
  }
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) throw DataError::at(file_, path, "tag", "expected a string");
    o->setTag(j["tag"].get<std::string>());
  }
  if (j.contains("layer")) o->setLayer(layerFromJson(j["layer"], file_, path));
  if (j.contains("position"))
    o->transform().setLocalPosition(readVec3(j["position"], file_, path, "position"));
  if (j.contains("rotation"))
    o->transform().setLocalEulerAngles(readVec3(j["rotation"], file_, path, "rotation"));
  if (j.contains("scale")) o->transform().setLocalScale(readVec3(j["scale"], file_, path, "scale"));
  if (j.contains("survives")) {
    if (!j["survives"].is_boolean()) throw DataError::at(file_, path, "survives", "expected true or false");
    o->setSurvivesSceneLoad(j["survives"].get<bool>());
  }
  if (j.contains("components")) addComponents(o, j["components"]);
  if (j.contains("children")) {
    if (!j["children"].is_array()) throw DataError::at(file_, path, "children", "expected an array");
    for (const Json& c : j["children"]) buildObject(c, &o->transform(), path);
  }
  return o;
}

void ObjectBuilder::addComponents(SceneObject* o, const Json& list) {
  std::string path = o->path();
  if (!list.is_array()) throw DataError::at(file_, path, "components", "expected an array");
  auto& registry = ComponentRegistry::instance();
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& cj = list[i];
    std::string where = "components[" + std::to_string(i) + "]";
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      throw DataError::at(file_, path, where + ".type", "expected a component type name");
    std::string type = cj["type"].get<std::string>();
    auto c = registry.create(type);
    if (!c) throw DataError::at(file_, path, where + ".type", "unknown component type '" + type + "'");
    Component* raw = o->addComponent(std::move(c));
    // The reader lasts for one component, but the resolvers it queues keep a copy of this lambda
    // and with it `this`, so they must run while the builder is alive.
    FieldReader reader(cj, file_, *o, resolvers_, [this](const std::string& p) { return resolvePath(p); });
    raw->readFields(reader);
  }
}

// Runs the resolvers in the order they were queued. One that fails throws, so the callers never
// reach runCreation(); clearing keeps a resolver from running twice.
void ObjectBuilder::resolveAll() {
  for (auto& r : resolvers_) r();
  resolvers_.clear();
}

// Looks a path up in one of two ways. For a copy with prefix "Car/Wheels", "Car/Wheels/FL" is
// found in the copy, "Car/Body" under the original "Car", and a path with another first name in
// the world. Otherwise the objects in tops_ are searched.
SceneObject* ObjectBuilder::resolvePath(const std::string& path) const {
  if (copyRoot_ || originalTop_) {
    if (path == copyPrefix_) return copyRoot_;
    // The '/' test keeps "Car/Wheels2" from counting as inside "Car/Wheels".
    if (path.size() > copyPrefix_.size() && path.compare(0, copyPrefix_.size(), copyPrefix_) == 0 &&
        path[copyPrefix_.size()] == '/')
      return copyRoot_ ? copyRoot_->find(path.substr(copyPrefix_.size() + 1)) : nullptr;
    // Outside the copied subtree: the original's file-mates.
    size_t slash = path.find('/');
    std::string top = path.substr(0, slash);
    if (originalTop_->name() != top) return world_.find(path);
    return slash == std::string::npos ? const_cast<SceneObject*>(originalTop_)
                                      : originalTop_->find(path.substr(slash + 1));
  }
  size_t slash = path.find('/');
  std::string top = path.substr(0, slash);
  for (SceneObject* t : tops_) {
    if (t->name() != top) continue;
    if (slash == std::string::npos) return t;
    // Top-level names may repeat, so a miss goes on to the next match: if only the second "Car"
    // has "Wheels", "Car/Wheels" finds that one. A bare "Car" gives the first.
    if (SceneObject* f = t->find(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

}  // namespace sl
