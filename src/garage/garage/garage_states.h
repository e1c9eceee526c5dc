// The garage's three independent state machines and the enumerations its
// screens share. Values are fixed: they travel in messages and logs.
#pragma once

#include <cstdint>

#include "career/car_upgrade.h"  // UpgradeType, shared with the upgrade rules

// The screen the garage shows. GarageScene::SetState moves it.
enum class State : int32_t {
  Garage = 0,       // the showroom with the garage UI (its sub-state says which panel)
  SelectMatch = 1,  // the match list of the chosen map level
  Loading = 2,      // a race is loading; the scene is about to be replaced
  SelectLevel = 3,  // the map levels
  MainMenu = 4,     // the title panel, shown on the first arrival of a run
};

// The panel of the Garage screen. GarageScene::SetGarageState moves it.
enum class GarageState : int32_t {
  CarList = 0,   // stepping through the cars, buying, racing
  Painting = 1,  // the paint panel with its swatches
  Upgrade = 2,   // the upgrade panel, camera lowered, car turned to 145 degrees
  Maintain = 3,  // the maintenance dialog over the car list
  CarSale = 4,   // the sale offer, camera lowered like Upgrade
};

// The one popup open over whatever screen is shown (at most one at a time).
// GarageScene::setPopupState moves it.
enum class PopupState : int32_t {
  None = 0,
  Mission = 1,
  Shop = 2,
  DriverInfo = 3,
  LoginReward = 4,
  FreeCoin = 5,
  BuyCarTip = 6,  // the discounted offer for the current car
  CDKey = 7,
};

enum class AntiAliasingLevel : int32_t { X0 = 0, X2 = 1, X4 = 2, X8 = 3 };

const char* stateName(State s);
const char* garageStateName(GarageState s);
const char* popupStateName(PopupState s);
