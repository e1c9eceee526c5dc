// The enumerations of the game's configuration, with their display and key
// names. Stored as 32-bit integers in configuration, messages and the profile;
// the mission names are part of profile keys, so they are spelled exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Currency of a price. Value 2 is reserved.
enum class PriceType : int32_t { Gold = 0, Diamond = 1, Other = 3 };

enum class MatchType : int32_t { Classic = 0, Elimination = 1, OneVsOne = 2, TimeTrail = 3, TestDrive = 4 };
constexpr int kMatchTypeCount = 5;

// Car class, weakest first; None = no requirement.
enum class CarRange : int32_t { D = 0, C = 1, B = 2, A = 3, S = 4, None = 5 };
constexpr int kCarRangeCount = 5;  // the real classes D..S

enum class MissionType : int32_t {
  TotalMatch = 0,
  Classic,
  Vs,
  Elimination,
  Timer,
  TestDrive,
  UpgradeCar,
  PaintCar,
  MaintenanceCar,
  RewriteRecord,
  DriftDistance,
  FlyTime,
  BrushPast,
  SafeDrive,
  SRangeCar,
  ARangeCar,
  BRangeCar,
  CRangeCar,
  DRangeCar,
  TotalCar,
  FullLevelCar,
  UnlockLevel2,
  UnlockLevel3,
  UnlockLevel4,
  UnlockLevel5,
  PerfectLevel1,
  PerfectLevel2,
  PerfectLevel3,
  PerfectLevel4,
  PerfectLevel5,
  Rank1st,
  TotalStar,
  Vip1,
  Vip2,
  Vip3,
  Vip4,
  Vip5,
  CompleteTask
};
constexpr int kMissionTypeCount = 38;

// "CLASSIC", "ELIMINATION", "1 VS 1", "TIME TRAIL", "TEST DRIVE"; "" otherwise.
std::string GetMatchTypeName(int type);
inline std::string GetMatchTypeName(MatchType t) { return GetMatchTypeName(static_cast<int>(t)); }

// Enumeration member names ("TotalMatch", "OneVsOne", "S", "Gold"); "" when out of range.
const char* missionTypeName(MissionType t);
const char* matchTypeKey(MatchType t);
const char* carRangeName(CarRange r);
const char* priceTypeName(PriceType p);

// Parsing designer data: a member name, or nullopt.
std::optional<MissionType> parseMissionType(std::string_view s);
std::optional<MatchType> parseMatchType(std::string_view s);
std::optional<CarRange> parseCarRange(std::string_view s);
std::optional<PriceType> parsePriceType(std::string_view s);

// The class mission advanced when a car of range `r` is obtained (nullopt for None).
std::optional<MissionType> carRangeMission(CarRange r);
