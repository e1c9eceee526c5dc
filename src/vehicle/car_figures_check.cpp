#include "vehicle/car_figures_check.h"

#include <iterator>
#include <string>

#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/json_checks.h"

namespace {

struct Figure {
  const char* name;
  sl::Range range;
};

// Metres. Wide around every car of the catalogue, narrow enough to keep the
// suspension, the mass properties and the meshes meaningful.
constexpr Figure kShape[] = {
    {"length", {2, 8}},          {"width", {1, 3}},          {"bodyHeight", {0.1, 2}},
    {"clearance", {0.02, 1}},    {"noseLength", {0, 3}},     {"noseHeight", {0, 2}},
    {"tailLength", {0, 3}},      {"tailHeight", {0, 2}},     {"tumblehome", {0, 0.5}},
    {"cabinLength", {0, 5}},     {"cabinHeight", {0, 2}},    {"cabinOffset", {-3, 3}},
    {"windshield", {0, 3}},      {"rearWindow", {0, 3}},     {"cabinInset", {0, 1}},
    {"spoilerHeight", {0, 1.5}}, {"spoilerDepth", {0, 1.5}}, {"sideSkirt", {0, 0.3}},
    {"scoopHeight", {0, 0.5}},   {"wheelRadius", {0.15, 1}}, {"wheelWidth", {0.08, 0.8}},
    {"wheelBase", {1.2, 6}},     {"track", {0.8, 3}},        {"comHeight", {0, 2}},
    {"comForward", {-2, 2}},     {"noseTaper", {0, 0.6}},    {"tailTaper", {0, 0.6}},
    {"fenderHeight", {0, 0.4}},  {"archGap", {0, 0.3}},      {"ducktail", {0, 0.4}},
    {"splitter", {0, 0.5}},      {"roofScoop", {0, 0.5}},    {"diffuserFins", {0, 12}},
    {"sideVents", {0, 8}},       {"bonnetVents", {0, 8}},    {"headlightStyle", {0, 2}},
    {"tailLightStyle", {0, 2}},  {"rimSpokes", {3, 12}},     {"exhausts", {1, 4}},
};

constexpr sl::Range kCarMass{100, 20000};  // kg: a kart to a heavy truck

constexpr Figure kTuning[] = {
    {"maxAcceleration", {0.1, 100}},      // m/s²
    {"emptyAcceleration", {-50, 0}},      // m/s²
    {"topSpeedKPH", {10, 1000}},          // km/h
    {"maxSteerAngle", {1, 80}},           // degrees
    {"brakeAcceleration", {-200, -0.1}},  // m/s²
    {"driftAcceleration", {-100, 0}},     // m/s²
    {"driftCarAngleMax", {1, 89}},        // degrees
    {"driftMinSpeed", {0, 500}},          // km/h
    {"driftAngularSpeed", {1, 2000}},     // degrees per second
    {"driftOverAngularSpeed", {0, 2000}},
    {"driftOverAntiSpeed", {0, 2000}},
    {"redriftAnglePercent", {0, 1}},
    {"nitroAddMaxSpeed", {0, 500}},      // km/h
    {"driftDistanceToNitro", {0, 100}},  // tank units per metre
    {"nitro1Consume", {0.01, 1000}},     // tank units per second
    {"nitro2Consume", {0.01, 1000}},
    {"nitro1Acceleration", {0, 100}},  // m/s²
    {"nitro2Acceleration", {0, 100}},
    {"maxFloatTime", {0, 600}},  // s
    {"maxUpAngle", {1, 180}},    // degrees
};

[[noreturn]] void fail(const sl::FieldReader& r, const std::string& field, const std::string& what) {
  throw sl::DataError::at(r.file(), r.object().path(), field, what);
}

template <size_t N>
void checkFigures(const sl::FieldReader& r, const char* type, const Figure (&figures)[N]) {
  for (const Figure& f : figures)
    if (const sl::Json* v = r.raw(f.name)) {
      std::string problem = sl::numberProblem(*v, f.range);
      if (!problem.empty()) fail(r, std::string(type) + "." + f.name, problem);
    }
}

// The mass lives on the car object's RigidBody, a sibling component that may
// be read before or after the model: it is checked in the object's data.
void checkMass(const sl::FieldReader& r) {
  const sl::Json* node = r.object().source().node;
  if (!node || !node->is_object() || !node->contains("components")) return;
  const sl::Json& list = (*node)["components"];
  if (!list.is_array()) return;
  for (const sl::Json& c : list) {
    if (!c.is_object() || c.value("type", sl::Json()) != "RigidBody" || !c.contains("mass")) continue;
    std::string problem = sl::numberProblem(c["mass"], kCarMass);
    if (!problem.empty()) fail(r, "RigidBody.mass", problem + " kg");
  }
}

}  // namespace

void checkCarModelFigures(const sl::FieldReader& r) {
  checkFigures(r, "XCarModel", kShape);
  checkMass(r);
}

void checkCarControllerFigures(const sl::FieldReader& r) { checkFigures(r, "XCarController", kTuning); }
