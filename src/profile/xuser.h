// XUser: the in-memory model of the player, one CarData per catalogue car with
// its upgrade levels and paint, computing the effective performance values the
// garage shows and the race hands to the car controller. CarData also
// describes an AI racer's car, built from a configured Racer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/config/game_configs.h"
#include "platform/core/math.h"

class XUser {
 public:
  class CarData {
   public:
    // A player car: levels from the profile.
    explicit CarData(const XGameConfigs::Car& cfgCar);
    // An AI racer's car: levels from its performance target, or as configured.
    explicit CarData(const XGameConfigs::Racer& racer);

    int index = 0;
    int topSpeedLevel = 0, accLevel = 0, nosSpeedLevel = 0, handleLevel = 0;
    sl::Color color;
    std::string carName;
    CarRange carRange = CarRange::A;
    const XGameConfigs::Car* cfg = nullptr;  // the catalogue entry (lives for the run)

    // Effective values: configured base plus growth per level (levels unclamped).
    float TopSpeed() const;
    float Acc() const;  // an acceleration time in seconds: smaller is quicker
    float NosSpeed() const;
    float Handle() const;

    // Reloads the four levels of a player car from the profile.
    void updateCarProperty();
  };

  // The player model, or null before the global object created it.
  static XUser* instance;

  // Creates the one player model (registering it as `instance`) if there is none.
  static XUser* create();
  // Drops the model (a fresh run in tests).
  static void release();

  CarData& GetCarData(int index) { return cars[index]; }
  std::vector<CarData>& getCarDataList() { return cars; }

  std::vector<CarData> cars;

 private:
  XUser();
  static std::unique_ptr<XUser> owned_;
};
