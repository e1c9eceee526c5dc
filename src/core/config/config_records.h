// The records of the game's configuration: cars with their prices, map levels
// with matches and racers, traffic sets and missions. XGameConfigs exposes them
// as nested names (XGameConfigs::Car, ...); plain data, no behaviour.
#pragma once

#include <string>
#include <vector>

#include "core/config/config_enums.h"
#include "platform/core/math.h"

namespace config {

struct CarPrice {
  PriceType priceType = PriceType::Gold;
  float price = 0;
};

// One upgrade step: what raising each stat by one level costs at this step.
struct Price {
  PriceType priceType = PriceType::Gold;
  float topSpeed = 0, acc = 0, nosSpeed = 0, handle = 0;
};

struct Car {
  std::string name;
  std::string title;                 // title sprite
  float topSpeed = 0;                // km/h
  float acc = 0;                     // s from standstill to 100 km/h (smaller is better)
  float nosSpeed = 0;                // km/h added by nitro
  float handle = 0;                  // steering lock, degrees
  CarPrice unlockPrice;              // salted after load
  std::vector<Price> upgradePrices;  // entry k: level k -> k + 1 (salted)
  CarPrice fullUpgradePrice;         // salted
  sl::Color color;                   // factory paint
  std::string standard;              // showroom model template
  std::string lowpoly;               // race model template
  std::string carRange;              // class badge sprite
  CarRange carRangeId = CarRange::A;
  std::string decalSprite;
  sl::Color decalColor;
  std::string bodyNormalTex, bodyDecalTex;
  int maxLevel() const { return static_cast<int>(upgradePrices.size()); }
};

struct Racer {
  std::string name;
  int carIndex = 0;
  sl::Color carColor;
  float performance = 0;  // > 0: all four levels follow from it; 0: the levels below
  int topSpdLevel = 0, accLevel = 0, nosSpdLevel = 0, handleLevel = 0;
};

struct ObstacleAiCarSet {
  bool clockwise = true;  // drives in increasing node index
  bool detectable = true;
};

struct Match {
  MatchType type = MatchType::Classic;
  std::string scene;
  std::string showSceneName;
  int playerStartIdx = 0;
  int unlockStarNum = 0;
  int lap = 1;
  int needCarIdx = -1;  // -1 = any car
  CarRange needCarRange = CarRange::None;
  std::vector<Racer> racers;
  std::vector<ObstacleAiCarSet> obstacleAiCars;
  std::vector<float> timeStar = {0, 0, 0};  // s: 3rd, 2nd, 1st place targets of a time trial
  std::vector<float> disStar = {0, 0, 0};
};

struct MatchLevel {
  std::string name;
  int unlockStarNum = 0;
  int saleCarIdx = 0;
  int saleCarLevelIdx = 0;
  float saleCarOldPrice = 0, saleCarNewPrice = 0;
  CarPrice unlockPrice;  // plain
  std::vector<Match> matches;
  int fullStars() const { return 3 * static_cast<int>(matches.size()); }
};

struct MissionSet {
  MissionType type = MissionType::TotalMatch;
  int completeNum = 1;
  std::string describe;     // may hold "{num}"
  std::string missionName;  // for the completion tip
  CarPrice reward;          // plain
};

}  // namespace config
