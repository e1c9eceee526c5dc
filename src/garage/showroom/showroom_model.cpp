/*
 * Picks and builds the model a car is shown with, and sets its class badge. A car with its own
 * showroom template is instantiated from it; otherwise the race model's JSON is loaded, stripped
 * in memory and built from what is left, so driving components are never created.
 */
#include "garage/showroom/showroom_model.h"

#include <memory>
#include <set>
#include <string>

#include "core/helpers/tools.h"
#include "garage/showroom/car_in_garage.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace {

// What a race car keeps in the showroom: its look, and its lamps lit.
bool keepComponent(const std::string& type) {
  return type == "XCarModel" || type == "MeshRenderer" || type == "LightSprite";
}

// Parts of a race car that only make sense while driving (flames, the
// mini-map marker, the night beams that light the road ahead).
bool dropChild(const std::string& name) {
  static const std::set<std::string> names = {"Exhaust",  "MapCarPoint", "FastSpeedFx",
                                              "AIInputs", "NightLightL", "NightLightR"};
  return names.count(name) > 0;
}

// Filters components by type and children by name, then goes down into the children it keeps. A
// dropped child takes its whole subtree with it, while an object that loses all its components
// stays, so the hierarchy below it holds together. Entries that are not objects, and components
// without a type, are dropped.
void strip(sl::Json& o) {
  if (auto c = o.find("components"); c != o.end() && c->is_array()) {
    sl::Json kept = sl::Json::array();
    for (const sl::Json& comp : *c)
      if (comp.is_object() && keepComponent(comp.value("type", std::string()))) kept.push_back(comp);
    *c = kept;
  }
  if (auto ch = o.find("children"); ch != o.end() && ch->is_array()) {
    sl::Json kept = sl::Json::array();
    for (sl::Json& child : *ch) {
      if (!child.is_object() || dropChild(child.value("name", std::string()))) continue;
      strip(child);
      kept.push_back(child);
    }
    *ch = kept;
  }
}

sl::SceneObject* raceModelForShow(const XGameConfigs::Car& car, sl::Transform& parent) {
  const std::string file = "templates/" + car.lowpoly + ".json";
  sl::Json doc = sl::Assets::loadJson(file);
  strip(doc);
  auto shared = std::make_shared<const sl::Json>(std::move(doc));
  sl::ObjectBuilder builder(parent.object().world(), file);
  return builder.buildOne(shared, *shared, &parent);
}

}  // namespace

sl::SceneObject* createShowroomModel(const XGameConfigs::Car& car, sl::Transform& parent) {
  sl::SceneObject* model = nullptr;
  if (!car.standard.empty() && sl::Assets::exists("templates/" + car.standard + ".json")) {
    model = Tools::Instantiate(car.standard, &parent, sl::Vec3(0));
  } else {
    static std::set<std::string> said;
    // The set remembers the car names, so the message is logged once per car, not on each showing.
    if (said.insert(car.name).second)
      sl::log::info("showroom: no template '{}' for {}; showing its race model", car.standard, car.name);
    model = raceModelForShow(car, parent);
  }
  // A stripped race model always gets its CarInGarage here, since keepComponent does not let that
  // type through.
  if (!model->getComponent<CarInGarage>()) model->addComponent<CarInGarage>();
  return model;
}

void setClassBadge(sl::Image* img, const XGameConfigs::Car& car) {
  if (!img) return;
  if (!car.carRange.empty() && img->setSprite("ui/icons/" + car.carRange)) return;
  static const char* letters[] = {"D", "C", "B", "A", "S"};
  const int k = static_cast<int>(car.carRangeId);
  // Used when the car names no sprite or setting it fails. Class 2 gives "class_B"; a value
  // outside the table falls back to "D".
  img->setSprite(std::string("ui/icons/class_") + (k >= 0 && k < kCarRangeCount ? letters[k] : "D"));
}
