#include "career/autoplay_career.h"

#include <algorithm>
#include <map>
#include <utility>

#include "career/car_sale.h"
#include "career/car_upgrade.h"
#include "career/match_select.h"
#include "career/wallet.h"
#include "core/config/car_performance.h"
#include "core/config/game_configs.h"
#include "profile/local_db.h"

namespace AutoplayCareer {

namespace {

std::vector<std::string>& purchases() {
  static std::vector<std::string> list;
  return list;
}

int carCount() { return XGameConfigs::instance ? static_cast<int>(XGameConfigs::instance->cars.size()) : 0; }
const XGameConfigs::Car& car(int i) { return XGameConfigs::instance->cars[static_cast<size_t>(i)]; }
int rangeOf(int i) { return static_cast<int>(car(i).carRangeId); }

// The owned car of the best class (the strongest of that class): the one the
// career drives, saves and upgrades for, whichever car a class-restricted
// match last asked for.
int bestOwnedCar() {
  int best = LocalDB::curCarIdx;
  auto better = [](int a, int b) {
    return rangeOf(a) != rangeOf(b) ? rangeOf(a) > rangeOf(b) : carBasePerformance(a) > carBasePerformance(b);
  };
  for (int i = 0; i < carCount(); ++i)
    if (LocalDB::isCarUnlocked(i) && better(i, best)) best = i;
  return best;
}

// The cheapest locked car of a better class than the current one, among those
// of price type `only` (any gold or diamond car when nullopt), or among those the
// balance pays now (payableNow).
std::optional<CarSale::Offer> nextCar(std::optional<PriceType> only, bool payableNow) {
  const int cur = bestOwnedCar();
  std::optional<CarSale::Offer> best;
  for (int i = 0; i < carCount(); ++i) {
    if (LocalDB::isCarUnlocked(i) || rangeOf(i) <= rangeOf(cur)) continue;
    CarSale::Offer o = CarSale::offerFor(CarSaleFrom::SelectMatch, i);
    if (!o.canBuy() || (only && o.type != *only)) continue;
    if (payableNow && !Wallet::canPay(o.type, o.price)) continue;
    // Compare in gold: a diamond is worth what the shop's exchange gives for it.
    auto inGold = [](const CarSale::Offer& x) {
      return x.type == PriceType::Diamond ? x.price * 100 : x.price;
    };
    if (!best || inGold(o) < inGold(*best)) best = o;
  }
  return best;
}

std::string describe(const char* what, int idx, const std::string& rest) {
  return std::string(what) + " car " + std::to_string(idx) + " " + car(idx).name + rest;
}

const char* typeName(UpgradeType t) {
  static const char* names[] = {"TopSpeed", "Acc", "NosSpeed", "Handle"};
  return names[static_cast<int>(t)];
}

}  // namespace

std::vector<std::string> spend() {
  std::vector<std::string> done;
  if (!XGameConfigs::instance) return done;
  if (std::optional<CarSale::Offer> next = nextCar(std::nullopt, true)) {
    if (CarSale::buy(*next)) {
      LocalDB::updateCurCarIdx(next->carIdx);
      done.push_back(describe("buy", next->carIdx,
                              " for " + std::to_string(next->price) + " " + priceTypeName(next->type)));
    }
  }
  // Gold is saved towards the next gold car: diamonds come too slowly to wait for.
  const std::optional<CarSale::Offer> saving = nextCar(PriceType::Gold, false);
  const int reserve = std::max(kMinReserve, saving ? saving->price / 2 : 0);
  const int cur = bestOwnedCar();
  LocalDB::updateCurCarIdx(cur);
  for (int n = 0; n < kMaxUpgradesPerVisit; ++n) {
    std::optional<UpgradeType> cheapest;
    int price = 0;
    for (UpgradeType t : kUpgradeTypes) {
      std::optional<CarUpgrade::Cost> c = CarUpgrade::nextStep(cur, t);
      if (!c || c->type != PriceType::Gold) continue;
      if (!cheapest || c->price < price) {
        cheapest = t;
        price = c->price;
      }
    }
    if (!cheapest || LocalDB::plainGold() - price < reserve) break;
    if (CarUpgrade::buyStep(cur, *cheapest) != CarUpgrade::BuyResult::Bought) break;
    done.push_back(describe("upgrade", cur,
                            " " + std::string(typeName(*cheapest)) + " to " +
                                std::to_string(CarUpgrade::level(cur, *cheapest)) + " for " +
                                std::to_string(price) + " Gold"));
  }
  CarUpgrade::markFullIfDone(cur);
  purchases().insert(purchases().end(), done.begin(), done.end());
  return done;
}

std::vector<std::string> takePurchases() { return std::exchange(purchases(), {}); }

namespace {

// The owned car for a match: the current one when it may race it, else the first owned that may.
int carFor(const XGameConfigs::Match& m) {
  if (MatchSelect::carMeetsRequirement(m, LocalDB::curCarIdx)) return LocalDB::curCarIdx;
  for (int i = 0; i < carCount(); ++i)
    if (LocalDB::isCarUnlocked(i) && MatchSelect::carMeetsRequirement(m, i)) return i;
  return -1;
}

// A match's recent pay: a moving mean of the coins its races booked, so that
// the races of a stronger car soon outweigh the early defeats.
constexpr float kPayWeight = 0.3f;  // of the latest race in the mean
std::map<std::pair<int, int>, float>& recentPay() {
  static std::map<std::pair<int, int>, float> pay;
  return pay;
}

// The open match (any level, not a test drive) whose recent pay is highest.
std::optional<Choice> bestPaying() {
  std::optional<Choice> best;
  float bestPay = 0;
  for (const auto& [key, pay] : recentPay()) {
    const XGameConfigs::Match* m = MatchSelect::matchCfg(key.first, key.second);
    if (!m || m->type == MatchType::TestDrive || !MatchSelect::isMatchUnlocked(key.first, key.second))
      continue;
    const int carIdx = carFor(*m);
    if (carIdx < 0 || (best && pay <= bestPay)) continue;
    best = Choice{key.first, key.second, carIdx};
    bestPay = pay;
  }
  return best;
}

// below: the stars a match may have to be a candidate (3: any; 2: one not yet won).
std::optional<Choice> chooseInLevel(int level, int below) {
  std::optional<Choice> fewest;
  int fewestStars = below + 1;
  const int matches = static_cast<int>(MatchSelect::levelCfg(level)->matches.size());
  for (int i = 0; i < matches; ++i) {
    if (!MatchSelect::isMatchUnlocked(level, i)) continue;
    const int carIdx = carFor(*MatchSelect::matchCfg(level, i));
    if (carIdx < 0) continue;
    const int stars = LocalDB::getSubLevelStar(level, i);
    if (stars == 0) return Choice{level, i, carIdx};
    if (stars < fewestStars) {
      fewestStars = stars;
      fewest = Choice{level, i, carIdx};
    }
  }
  return fewest;
}

}  // namespace

std::optional<Choice> chooseMatch() {
  // A level whose every open match has three stars has nothing left to win: go
  // back down for the matches still short of it, and only when none is left
  // anywhere race for gold.
  for (int below : {2, 3}) {
    if (below == 3)
      if (std::optional<Choice> c = bestPaying()) return c;
    for (int level = MatchSelect::levelCount() - 1; level >= 0; --level)
      if (MatchSelect::isLevelUnlocked(level))
        if (std::optional<Choice> c = chooseInLevel(level, below)) return c;
  }
  return std::nullopt;
}

void noteBooked(int bigLv, int subLv, int coins) {
  auto [it, fresh] = recentPay().try_emplace({bigLv, subLv}, static_cast<float>(coins));
  if (!fresh) it->second += kPayWeight * (static_cast<float>(coins) - it->second);
}

void forgetRaces() { recentPay().clear(); }

}  // namespace AutoplayCareer
