// How an --autoplay career spends its money and chooses its races, so that a
// headless run plays the game the way a sensible player would:
//
// Spending, between races: drive the best owned car (best class, then
// strongest); buy the cheapest car of a better class that the balance covers,
// and drive it. Otherwise upgrade the driven car's cheapest next step, again and again, as long as the gold
// left afterwards keeps a reserve of half the price of the cheapest better
// gold car (so the career still saves up towards it), and at least kMinReserve.
//
// Choosing: the highest open level with a match an owned car may race and that
// lacks one of its three stars; there the first open match without a star
// (raced with that car), else the one with the fewest. So a career goes back to
// the lower levels' unwon matches once the top level is all won. Reaching a new
// level happens by stars; the policy never buys a level early.
//
// Saving up: when every match it may race has three stars (it waits for the
// car a class cup asks for), it races the open match that has paid it the most
// gold a race lately, as a player farms the race he wins best; a test drive,
// which has no rivals to beat, does not count. Without such a record yet, the
// top level's first match.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace AutoplayCareer {

constexpr int kMinReserve = 300;  // gold never spent on upgrades
constexpr int kMaxUpgradesPerVisit = 12;

// Buys and upgrades by the policy above; one line per purchase ("buy car 2
// Mako Coupe for 9000 Gold", "upgrade car 0 TopSpeed to 3 for 50 Gold").
std::vector<std::string> spend();

struct Choice {
  int bigLv = 0;
  int subLv = 0;
  int carIdx = 0;  // the owned car to race it with
};
// The next race by the policy above (nullopt when no open match can be raced).
std::optional<Choice> chooseMatch();

// What a booked race paid (its coins), for the choice above; the tutorial is
// not a match of the map.
void noteBooked(int bigLv, int subLv, int coins);
// Forgets the races noted so far (a fresh career).
void forgetRaces();

// The purchases spend() made since the last call, for the race report.
std::vector<std::string> takePurchases();

}  // namespace AutoplayCareer
