// XGameConfigs: the designers' fixed game data (cars, per-level growth, map
// levels with matches and racers, daily tasks, achievements), loaded from
// assets/config/game.json when the component is created, validated, then
// salted. Read-only afterwards; reached through the static `instance`. The
// first one survives scene loads; a later one removes itself.
#pragma once

#include <string>
#include <vector>

#include "core/config/config_enums.h"
#include "core/config/config_records.h"
#include "core/config/global_data.h"
#include "core/config/salt.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

class XGameConfigs : public sl::Component {
 public:
  using PriceType = ::PriceType;
  using MatchType = ::MatchType;
  using CarRange = ::CarRange;
  using MissionType = ::MissionType;

  using CarPrice = config::CarPrice;
  using Price = config::Price;
  using Car = config::Car;
  using Racer = config::Racer;
  using ObstacleAiCarSet = config::ObstacleAiCarSet;
  using Match = config::Match;
  using MatchLevel = config::MatchLevel;
  using MissionSet = config::MissionSet;

  static inline XGameConfigs* instance = nullptr;
  static constexpr const char* kDefaultFile = "config/game.json";

  // Designer fields (defaults as the game expects when the data leaves them out).
  float maxTopSpeed = 500;
  float maxAcc = 10;
  float maxNosSpeed = 20;
  float maxHandle = 30;
  float topSpeedPerLevel = 5;
  float accPerLevel = -0.1f;
  float nosSpeedPerLevel = 1;
  float handlePerLevel = 0.2f;
  std::vector<Car> cars;
  std::vector<MatchLevel> matchLevels;
  std::vector<MissionSet> dailyTasks;
  std::vector<MissionSet> achievements;

  // The global object's designer arrays from the same file; XGlobal copies them.
  GlobalDesignerData globalData;

  // Data file under assets/ (scene field "file").
  std::string file = kDefaultFile;

  // Reads `file` into this object and validates it (throws sl::DataError with
  // one line naming the field). Does not salt.
  void load();
  void loadFromJson(const sl::Json& doc, const std::string& fileName);
  // Adds SALT to every car price, last car first.
  void addSalt();

  static std::string GetMatchTypeName(int type) { return ::GetMatchTypeName(type); }

  void readFields(sl::FieldReader& r) override;

 protected:
  // Registers as `instance`, loading and salting, and survives scene loads; a
  // second one warns and removes itself.
  void awake() override;
  void onDestroy() override;
};

void registerConfigComponents();
