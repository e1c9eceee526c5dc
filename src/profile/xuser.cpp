/*
 * Builds the player's garage from the car catalogue and turns upgrade levels into effective
 * performance figures. Creating the model makes one record per catalogue car, and each record
 * loads its four levels through LocalDB. A record built from a racer takes its levels from the
 * racer's configuration instead of the profile. The catalogue has to exist before create() runs,
 * because the list is filled in the constructor.
 */
#include "profile/xuser.h"

#include "core/config/car_performance.h"
#include "profile/local_db.h"

XUser* XUser::instance = nullptr;
std::unique_ptr<XUser> XUser::owned_;

namespace {

const XGameConfigs& catalogue() { return *XGameConfigs::instance; }

// The catalogue position of a car record: by identity, else by name (a copy);
// -1 for a car the catalogue does not hold.
int catalogueIndex(const XGameConfigs::Car& car) {
  const auto& cars = catalogue().cars;
  for (size_t i = 0; i < cars.size(); ++i)
    if (&cars[i] == &car) return static_cast<int>(i);
  for (size_t i = 0; i < cars.size(); ++i)
    if (cars[i].name == car.name) return static_cast<int>(i);
  return -1;
}

}  // namespace

// ---- XUser ---------------------------------------------------------------------

XUser::XUser() {
  instance = this;
  cars.reserve(15);
  // `instance` is set by now, so later create() calls return this empty model until release()
  // drops it.
  if (!XGameConfigs::instance) return;
  for (const XGameConfigs::Car& car : catalogue().cars) cars.emplace_back(car);
}

XUser* XUser::create() {
  if (!instance) owned_.reset(new XUser());
  return instance;
}

// Pointers and references to the model or its cars must not be used after this call.
void XUser::release() {
  owned_.reset();
  instance = nullptr;
}

// ---- CarData --------------------------------------------------------------------

XUser::CarData::CarData(const XGameConfigs::Car& cfgCar)
    : index(catalogueIndex(cfgCar)),
      color(cfgCar.color),
      carName(cfgCar.name),
      carRange(cfgCar.carRangeId),
      cfg(&cfgCar) {
  updateCarProperty();
}

// Needs a carIndex that is a valid catalogue position, since it indexes the list unchecked.
XUser::CarData::CarData(const XGameConfigs::Racer& racer)
    : index(racer.carIndex), color(racer.carColor), cfg(&catalogue().cars[racer.carIndex]) {
  carName = cfg->name;
  carRange = cfg->carRangeId;
  // A positive target gives one shared level to all four properties; zero or less uses the
  // configured levels one by one.
  if (racer.performance > 0) {
    int lv = carPerformanceLevel(index, racer.performance);
    topSpeedLevel = accLevel = nosSpeedLevel = handleLevel = lv;
  } else {
    topSpeedLevel = racer.topSpdLevel;
    accLevel = racer.accLevel;
    nosSpeedLevel = racer.nosSpdLevel;
    handleLevel = racer.handleLevel;
  }
}

// For example, a base of 200 with 2 per level gives 210 at level 5.
float XUser::CarData::TopSpeed() const {
  return cfg->topSpeed + catalogue().topSpeedPerLevel * static_cast<float>(topSpeedLevel);
}
float XUser::CarData::Acc() const {
  return cfg->acc + catalogue().accPerLevel * static_cast<float>(accLevel);
}
float XUser::CarData::NosSpeed() const {
  return cfg->nosSpeed + catalogue().nosSpeedPerLevel * static_cast<float>(nosSpeedLevel);
}
float XUser::CarData::Handle() const {
  return cfg->handle + catalogue().handlePerLevel * static_cast<float>(handleLevel);
}

void XUser::CarData::updateCarProperty() {
  if (index < 0) return;  // not a catalogue car: nothing stored for it
  topSpeedLevel = LocalDB::getCarTopSpeedLevel(index);
  accLevel = LocalDB::getCarAccLevel(index);
  nosSpeedLevel = LocalDB::getCarNosSpeedLevel(index);
  handleLevel = LocalDB::getCarHandleLevel(index);
}
