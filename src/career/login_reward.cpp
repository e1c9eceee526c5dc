/*
 * Reads the seven gift sets from JSON, checks them strictly, and pays today's gift into the
 * profile. The sets are loaded on first use and kept. collectToday picks the set by the profile's
 * login day, lets payoutOf choose between its two rewards, books the result, clears the waiting
 * flag and finally announces the new numbers.
 */
#include "career/login_reward.h"

#include "core/bus/msg_facade.h"
#include "core/config/game_configs.h"
#include "platform/core/errors.h"
#include "profile/local_db.h"

namespace {

constexpr int kMaxAmount = 1000000;

// Returns 0 while no catalogue is loaded, which parse takes as a sign that car indices cannot be
// checked.
int carCount() { return XGameConfigs::instance ? static_cast<int>(XGameConfigs::instance->cars.size()) : 0; }

LoginRewardType readType(const sl::Json& day, const char* key, const std::string& file,
                         const std::string& at) {
  auto it = day.find(key);
  if (it == day.end() || !it->is_string())
    throw sl::DataError::at(file, at, key, "expected \"Gold\", \"Diamond\" or \"Car\"");
  const std::string s = it->get<std::string>();
  if (s == "Gold") return LoginRewardType::Gold;
  if (s == "Diamond") return LoginRewardType::Diamond;
  if (s == "Car") return LoginRewardType::Car;
  throw sl::DataError::at(file, at, key, "expected \"Gold\", \"Diamond\" or \"Car\", not \"" + s + "\"");
}

int readNum(const sl::Json& day, const char* key, const std::string& file, const std::string& at) {
  auto it = day.find(key);
  if (it == day.end() || !it->is_number_integer())
    throw sl::DataError::at(file, at, key, "expected a whole number");
  // Read as 64 bits so that the range test sees the real value: 3000000000 is rejected here
  // instead of being narrowed to an int first.
  const int64_t v = it->get<int64_t>();
  if (v < 0 || v > kMaxAmount)
    throw sl::DataError::at(file, at, key, "out of range 0.." + std::to_string(kMaxAmount));
  return static_cast<int>(v);
}

}  // namespace

namespace LoginReward {

Sets parse(const sl::Json& doc, const std::string& file) {
  auto days = doc.find("days");
  if (!doc.is_object() || days == doc.end() || !days->is_array() || days->size() != kDays)
    throw sl::DataError::at(file, "", "days", "expected an array of exactly 7 days");
  Sets out;
  for (int d = 0; d < kDays; ++d) {
    const sl::Json& day = (*days)[d];
    const std::string at = "days[" + std::to_string(d) + "]";
    if (!day.is_object()) throw sl::DataError::at(file, at, "", "expected an object");
    LoginRewardSet& s = out[d];
    s.reward1Type = readType(day, "reward1Type", file, at);
    s.reward1Num = readNum(day, "reward1Num", file, at);
    s.reward2Type = readType(day, "reward2Type", file, at);
    s.reward2Num = readNum(day, "reward2Num", file, at);
    // payoutOf pays the second reward without another ownership test, so a car there could be one
    // the player already owns.
    if (s.reward2Type == LoginRewardType::Car)
      throw sl::DataError::at(file, at, "reward2Type",
                              "the replacement of a car gift must be gold or diamonds");
    // With five cars, indices 0 to 4 pass and 5 is rejected. Without a catalogue the check is
    // skipped, and describe later falls back to the bare number.
    if (s.reward1Type == LoginRewardType::Car && carCount() > 0 && s.reward1Num >= carCount())
      throw sl::DataError::at(file, at, "reward1Num",
                              "no car " + std::to_string(s.reward1Num) + " in the catalogue");
  }
  return out;
}

const Sets& sets() {
  // Parsed once, on the first call. If that throws, the static stays uninitialised and the next
  // call tries again.
  static const Sets loaded = parse(sl::Assets::loadJson(kFile), kFile);
  return loaded;
}

Payout payoutOf(const LoginRewardSet& set) {
  // Ownership is read at the time of the call, so the answer for a car gift changes once that car
  // has been unlocked.
  if (set.reward1Type == LoginRewardType::Car && LocalDB::isCarUnlocked(set.reward1Num))
    return {set.reward2Type, set.reward2Num};
  return {set.reward1Type, set.reward1Num};
}

int todayIndex() {
  const int d = LocalDB::loginDay - 1;
  // Login day 1 gives 0 and day 7 gives 6; days 0 and 8 both give -1.
  return d >= 0 && d < kDays ? d : -1;
}

std::optional<Payout> collectToday(const Sets& sets) {
  // This flag is the only guard against paying twice; it is cleared below once the gift has been
  // booked.
  if (!LocalDB::hasLoginReward) return std::nullopt;
  std::optional<Payout> paid;
  if (const int d = todayIndex(); d >= 0) {
    // The choice has to be made before anything is paid: after unlocking the car, payoutOf would
    // name the second reward instead.
    paid = payoutOf(sets[d]);
    switch (paid->type) {
      case LoginRewardType::Gold:
        LocalDB::updateGold(static_cast<float>(paid->num));
        break;
      case LoginRewardType::Diamond:
        LocalDB::updateDiamond(static_cast<float>(paid->num));
        break;
      case LoginRewardType::Car:
        LocalDB::updateCarUnlocked(paid->num, true);
        break;
    }
    LocalDB::updateLoginRewardCar(d, paid->type == LoginRewardType::Car);
  }
  LocalDB::updateLoginReward(false);
  // Sent last, so that whoever reacts to it reads the profile with the gift already booked and the
  // flag cleared.
  MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
  return paid.value_or(Payout{});  // a day outside the cycle pays nothing but is still used up
}

std::string describe(const Payout& p) {
  switch (p.type) {
    case LoginRewardType::Gold:
      return std::to_string(p.num) + " gold";
    case LoginRewardType::Diamond:
      return std::to_string(p.num) + " diamonds";
    case LoginRewardType::Car:
      break;
  }
  // The index is checked again because a payout may carry a number that was never compared with a
  // catalogue.
  const bool known = XGameConfigs::instance && p.num >= 0 && p.num < carCount();
  return "car " + (known ? XGameConfigs::instance->cars[p.num].name : std::to_string(p.num));
}

}  // namespace LoginReward
