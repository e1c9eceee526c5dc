/*
 * Enumerators and their text are converted both ways through constant tables in which the position
 * of a name is the enumerator's value. Two templates do the lookups, one searching by name and one
 * indexing by value. Prices and class missions use explicit branches instead, because their values
 * do not line up with a table index.
 */
#include "core/config/config_enums.h"

#include <array>

namespace {

// The order must follow MissionType exactly. A missing entry would leave a null pointer at the
// end, which the comparison in parseIn cannot take.
constexpr std::array<const char*, kMissionTypeCount> kMissionNames = {
    "TotalMatch",    "Classic",       "Vs",
    "Elimination",   "Timer",         "TestDrive",
    "UpgradeCar",    "PaintCar",      "MaintenanceCar",
    "RewriteRecord", "DriftDistance", "FlyTime",
    "BrushPast",     "SafeDrive",     "SRangeCar",
    "ARangeCar",     "BRangeCar",     "CRangeCar",
    "DRangeCar",     "TotalCar",      "FullLevelCar",
    "UnlockLevel2",  "UnlockLevel3",  "UnlockLevel4",
    "UnlockLevel5",  "PerfectLevel1", "PerfectLevel2",
    "PerfectLevel3", "PerfectLevel4", "PerfectLevel5",
    "Rank1st",       "TotalStar",     "Vip1",
    "Vip2",          "Vip3",          "Vip4",
    "Vip5",          "CompleteTask"};
constexpr std::array<const char*, kMatchTypeCount> kMatchKeys = {"Classic", "Elimination", "OneVsOne",
                                                                 "TimeTrail", "TestDrive"};
constexpr std::array<const char*, kMatchTypeCount> kMatchDisplay = {"CLASSIC", "ELIMINATION", "1 VS 1",
                                                                    "TIME TRAIL", "TEST DRIVE"};
// "None" sits at index 5, so it parses as a valid range even though kCarRangeCount covers only the
// five real classes.
constexpr std::array<const char*, 6> kRangeNames = {"D", "C", "B", "A", "S", "None"};

// The match is exact and case-sensitive: "S" gives index 4 and so CarRange::S, while "s" gives
// nullopt.
template <class E, size_t N>
std::optional<E> parseIn(const std::array<const char*, N>& names, std::string_view s) {
  for (size_t i = 0; i < N; ++i)
    if (s == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

template <size_t N>
const char* nameIn(const std::array<const char*, N>& names, int i) {
  // The bounds test matters because an enumeration read from data can hold any integer; such a
  // value yields an empty name, not a read outside the table.
  return i >= 0 && i < static_cast<int>(N) ? names[i] : "";
}

}  // namespace

std::string GetMatchTypeName(int type) { return nameIn(kMatchDisplay, type); }
const char* missionTypeName(MissionType t) { return nameIn(kMissionNames, static_cast<int>(t)); }
const char* matchTypeKey(MatchType t) { return nameIn(kMatchKeys, static_cast<int>(t)); }
const char* carRangeName(CarRange r) { return nameIn(kRangeNames, static_cast<int>(r)); }

const char* priceTypeName(PriceType p) {
  // Value 2 has no enumerator, so it falls past the switch to the empty string.
  switch (p) {
    case PriceType::Gold:
      return "Gold";
    case PriceType::Diamond:
      return "Diamond";
    case PriceType::Other:
      return "Other";
  }
  return "";
}

std::optional<MissionType> parseMissionType(std::string_view s) {
  return parseIn<MissionType>(kMissionNames, s);
}
std::optional<MatchType> parseMatchType(std::string_view s) { return parseIn<MatchType>(kMatchKeys, s); }
std::optional<CarRange> parseCarRange(std::string_view s) { return parseIn<CarRange>(kRangeNames, s); }

std::optional<PriceType> parsePriceType(std::string_view s) {
  if (s == "Gold") return PriceType::Gold;
  if (s == "Diamond") return PriceType::Diamond;
  if (s == "Other") return PriceType::Other;
  return std::nullopt;
}

std::optional<MissionType> carRangeMission(CarRange r) {
  // The missions run from S down to D while the ranges run from D up to S, so a plain offset would
  // pair them wrongly.
  switch (r) {
    case CarRange::D:
      return MissionType::DRangeCar;
    case CarRange::C:
      return MissionType::CRangeCar;
    case CarRange::B:
      return MissionType::BRangeCar;
    case CarRange::A:
      return MissionType::ARangeCar;
    case CarRange::S:
      return MissionType::SRangeCar;
    case CarRange::None:
      break;
  }
  return std::nullopt;
}
