// The seven-day login reward: the designer's seven gift sets (data under
// assets/config/login_rewards.json) and collecting today's gift. A day whose
// gift is a car the player already owns pays its second reward instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/assets.h"

enum class LoginRewardType : int32_t { Gold = 0, Diamond = 1, Car = 2 };

struct LoginRewardSet {
  LoginRewardType reward1Type = LoginRewardType::Gold;
  int reward1Num = 0;  // a car index for Car
  LoginRewardType reward2Type = LoginRewardType::Gold;
  int reward2Num = 0;
};

namespace LoginReward {

constexpr int kDays = 7;
using Sets = std::array<LoginRewardSet, kDays>;
constexpr const char* kFile = "config/login_rewards.json";

// The seven sets of the file, read and checked once (a bad file throws
// sl::DataError naming the file and the field).
const Sets& sets();
Sets parse(const sl::Json& doc, const std::string& file);

// What today's gift is (the set's first reward, or its second when the first
// is a car already owned).
struct Payout {
  LoginRewardType type = LoginRewardType::Gold;
  int num = 0;
};
Payout payoutOf(const LoginRewardSet& set);

// Index 0..6 of today's gift (the profile's login day - 1), or -1 when the
// day is outside the cycle.
int todayIndex();

// Pays today's gift when one is waiting, records whether it was a car, moves
// the login day on and tells the counters; nullopt when nothing waits.
std::optional<Payout> collectToday(const Sets& sets = LoginReward::sets());

// "500 gold", "5 diamonds", "car Onyx Drifter": a line for logs and reports.
std::string describe(const Payout& p);

}  // namespace LoginReward
