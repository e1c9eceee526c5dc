// Purchases against a real profile file, killed with SIGKILL at random
// moments: whatever the file holds afterwards, the money spent is exactly what
// the upgrades and the level it holds cost, never more and never less.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "career/car_upgrade.h"
#include "career/career_rules_fixture.h"
#include "career/match_select.h"
#include "platform/prefs/pref_store.h"
#include "support/temp_assets.h"

namespace {

constexpr int kGold = 1000000, kDiamonds = 1000;

// What the levels held cost in plain gold and diamonds (no VIP in these runs).
std::pair<int, int> spentOn(int car) {
  int gold = 0, diamonds = 0;
  const auto& steps = XGameConfigs::instance->cars[static_cast<size_t>(car)].upgradePrices;
  for (UpgradeType t : kUpgradeTypes)
    for (int k = 0; k < CarUpgrade::level(car, t); ++k) {
      const auto& p = steps[static_cast<size_t>(k)];
      const float salted = t == UpgradeType::TopSpeed   ? p.topSpeed
                           : t == UpgradeType::Acc      ? p.acc
                           : t == UpgradeType::NosSpeed ? p.nosSpeed
                                                        : p.handle;
      (p.priceType == PriceType::Gold ? gold : diamonds) += unsalted(salted);
    }
  if (LocalDB::isBigLevelForceUnlocked(1)) diamonds += MatchSelect::levelUnlockPrice(1);
  return {gold, diamonds};
}

// The game's frames in small: each buys something, then the store commits the frame.
[[noreturn]] void buyUntilKilled(const std::filesystem::path& file) {
  auto store = sl::PrefStore::open(file);
  LocalDB::setStore(store.get());
  LocalDB::resetState();
  LocalDB::init();
  LocalDB::updateGold(static_cast<float>(kGold - LocalDB::plainGold()));
  LocalDB::updateDiamond(static_cast<float>(kDiamonds - LocalDB::plainDiamond()));
  for (UpgradeType t : kUpgradeTypes) CarUpgrade::setLevel(0, t, 0);
  LocalDB::updateBigLevelForceUnlocked(1, false);
  LocalDB::updateBigLevelUnlocked(1, false);
  store->save();
  ::write(1, "r", 1);  // ready: the start of the run is on disk
  for (int frame = 0;; ++frame) {
    if (frame == 7) MatchSelect::buyLevel(1);
    CarUpgrade::buyStep(0, kUpgradeTypes[static_cast<size_t>(frame % kUpgradeTypeCount)]);
    store->flush();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

}  // namespace

using PurchaseCrashTest = CareerRulesTest;

TEST_F(PurchaseCrashTest, KilledAtRandomTheMoneyAndTheGoodsAgree) {
  const auto file = testutil::makeTempDir("purchase-crash") / "profile.db";
  std::mt19937 rng(7);
  int midway = 0;
  for (int run = 0; run < 12; ++run) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      dup2(ready[1], 1);
      buyUntilKilled(file);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    auto store = sl::PrefStore::open(file);
    LocalDB::setStore(store.get());
    LocalDB::resetState();
    LocalDB::init();
    const auto [gold, diamonds] = spentOn(0);
    EXPECT_EQ(kGold - LocalDB::plainGold(), gold) << "run " << run;
    EXPECT_EQ(kDiamonds - LocalDB::plainDiamond(), diamonds) << "run " << run;
    if (!CarUpgrade::isFull(0) && gold > 0) ++midway;
    LocalDB::setStore(nullptr);
  }
  // Runs die part-way through the upgrades, where a torn purchase would show.
  EXPECT_GT(midway, 0);
}
