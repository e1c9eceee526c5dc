// Buying cars is all-or-nothing in the profile file: a child process runs the
// real garage on a profile file and buys car after car, one a frame with the
// store committing at each frame's end as the game does, and is killed with
// SIGKILL at random moments. Whatever the moment, the file's money and cars
// agree: the gold and diamonds spent are exactly the prices of the cars owned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "core/config/game_configs.h"
#include "garage/garage/garage_scene.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/render_system.h"
#include "profile/local_db.h"
#include "profile/profile_clock.h"
#include "profile/xuser.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGold = 2000000, kDiamonds = 20000;  // enough for every car

struct Ledger {
  int gold = 0, diamonds = 0;            // plain balances
  int spentGold = 0, spentDiamonds = 0;  // the prices of the cars owned (car 0 is free)
};

// The car prices as the garage charges them (no VIP level: factor 1).
Ledger readLedger(const fs::path& profile) {
  XGameConfigs cfg;
  cfg.load();
  auto store = sl::PrefStore::open(profile);
  Ledger l;
  l.gold = unsalted(store->getFloat(LocalDB::GOLD, static_cast<float>(SALT)));
  l.diamonds = unsalted(store->getFloat(LocalDB::DIAMOND, static_cast<float>(SALT)));
  for (size_t i = 1; i < cfg.cars.size(); ++i) {
    if (store->getInt(LocalDB::key(LocalDB::CAR_UNLOCKED, static_cast<int>(i))) == 0) continue;
    const auto& price = cfg.cars[i].unlockPrice;
    (price.priceType == PriceType::Gold ? l.spentGold : l.spentDiamonds) += static_cast<int>(price.price);
  }
  return l;
}

// The child: the garage on the file, buying every car it can, a frame each.
// It writes a byte to `ready` once the garage is up, so the kill's moment is
// drawn from the buying and not from however long the scene takes to load.
[[noreturn]] void buyForever(const fs::path& profile, int ready) {
  auto store = sl::PrefStore::open(profile);
  LocalDB::setStore(store.get());
  LocalDB::resetState();
  {
    sl::World world;
    world.addSystem(sl::RenderSystem::createNull(world));
    world.scenes().loadNow("Garage_new");
    world.frame(1 / 60.f);
    store->flush();
    const char up = 1;
    if (::write(ready, &up, 1) != 1) std::_Exit(3);
    GarageScene* garage = GarageScene::instance.get();
    const int cars = static_cast<int>(XGameConfigs::instance->cars.size());
    for (int car = 1;; car = car % (cars - 1) + 1) {
      if (garage && !LocalDB::isCarUnlocked(car)) {
        garage->updateCurCar(car, true);
        garage->onBuyCar();
      }
      world.frame(1 / 60.f);
      store->flush();  // the game's end-of-frame commit
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
}

// A fresh profile holding the starting money, written by a short-lived store.
void seed(const fs::path& profile) {
  fs::remove(profile);
  auto store = sl::PrefStore::open(profile);
  store->setFloat(LocalDB::GOLD, static_cast<float>(kGold + SALT));
  store->setFloat(LocalDB::DIAMOND, static_cast<float>(kDiamonds + SALT));
  store->save();
}

TEST(PurchaseKill, AKilledPurchaseNeverSplitsTheMoneyFromTheCar) {
  const fs::path dir = testutil::makeTempDir("purchase-kill");
  const fs::path profile = dir / "profile.db";
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> delayMs(5, 120);
  int carsBought = 0;
  for (int kill = 0; kill < 12; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    seed(profile);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) buyForever(profile, ready[1]);
    ::close(ready[1]);
    char up = 0;
    const bool started = ::read(ready[0], &up, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    const Ledger l = readLedger(profile);
    EXPECT_EQ(l.gold + l.spentGold, kGold);
    EXPECT_EQ(l.diamonds + l.spentDiamonds, kDiamonds);
    carsBought += l.spentGold > 0 || l.spentDiamonds > 0;
  }
  // The kills landed while cars were being bought, not all before the first.
  EXPECT_GT(carsBought, 0);
}

}  // namespace
