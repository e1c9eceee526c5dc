/*
 * Loads the game data from JSON, validates it, salts the car prices and only then publishes the
 * object through `instance`, so a load that throws leaves `instance` null.
 */
#include "core/config/game_configs.h"

#include "core/config/config_loader.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

void XGameConfigs::readFields(sl::FieldReader& r) { r.field("file", file); }

void XGameConfigs::awake() {
  if (instance) {
    sl::log::warn("Already has XGameConfigs object.");
    return;
  }
  load();
  // Must follow load() exactly once: validation sees plain prices, and a second call would shift
  // them again.
  addSalt();
  instance = this;
  // The configuration is read for the whole run (race scenes, the player model).
  object().setSurvivesSceneLoad(true);
}

void XGameConfigs::onDestroy() {
  // A duplicate being destroyed must not clear the registered object's pointer.
  if (instance == this) instance = nullptr;
}

void XGameConfigs::load() { loadFromJson(sl::Assets::loadJson(file), file); }

void XGameConfigs::loadFromJson(const sl::Json& doc, const std::string& fileName) {
  config::readGameConfig(doc, fileName, *this);
  config::validateGameConfig(*this, fileName);
}

void XGameConfigs::addSalt() {
  const float salt = static_cast<float>(SALT);
  for (auto it = cars.rbegin(); it != cars.rend(); ++it) {
    // A plain 5000 is stored as -15467; unsalted() turns it back into 5000.
    it->unlockPrice.price += salt;
    it->fullUpgradePrice.price += salt;
    for (Price& p : it->upgradePrices) {
      p.topSpeed += salt;
      p.acc += salt;
      p.nosSpeed += salt;
      p.handle += salt;
    }
  }
}

void registerConfigComponents() { sl::ComponentRegistry::instance().add<XGameConfigs>("XGameConfigs"); }
