/*
 * Collects the login gift and the finished mission rewards in one go, and sums them in a tally
 * shared by the whole process until takeReport hands it over and resets it.
 */
#include "career/garage_collect.h"

#include <vector>

#include "career/login_reward.h"
#include "career/missions.h"
#include "platform/core/log.h"

namespace {

struct Tally {
  int missions = 0, gold = 0, diamonds = 0;
  std::vector<std::string> login;
};
Tally g_tally;

}  // namespace

namespace GarageCollect {

Collected collectInGarage() {
  Collected c;
  // A waiting gift whose day lies outside the cycle comes back as an empty payout, so it is
  // described as "0 gold" and still enters the tally.
  if (auto gift = LoginReward::collectToday()) {
    c.login = LoginReward::describe(*gift);
    // A car gift adds to neither sum and shows up only in the login text.
    if (gift->type == LoginRewardType::Gold) c.gold += gift->num;
    if (gift->type == LoginRewardType::Diamond) c.diamonds += gift->num;
  }
  const Missions::Collected m = Missions::collectAllCompleted();
  c.missions = m.missions;
  c.gold += m.gold;
  c.diamonds += m.diamonds;
  g_tally.missions += c.missions;
  g_tally.gold += c.gold;
  g_tally.diamonds += c.diamonds;
  if (!c.login.empty()) g_tally.login.push_back(c.login);
  // Visits that brought nothing are not logged.
  if (c.missions > 0 || !c.login.empty())
    sl::log::info("garage: collected {} mission rewards, {} gold, {} diamonds{}{}", c.missions, c.gold,
                  c.diamonds, c.login.empty() ? "" : ", login gift ", c.login);
  return c;
}

sl::Json takeReport() {
  sl::Json j;
  j["missions"] = g_tally.missions;
  j["gold"] = g_tally.gold;
  j["diamonds"] = g_tally.diamonds;
  j["login"] = g_tally.login;
  g_tally = Tally{};
  return j;
}

}  // namespace GarageCollect
