// LocalDB settings and currencies: volumes and switches, the salted balances
// with the overdraft clamp and the amount tips, free-ad timers and counters.
#include "core/config/read_only.h"
#include "local_db_fixture.h"

// Changes settings and balances through LocalDB's static functions and compares the value in
// memory, the key in the store and the recorded hook calls. init() comes first because it loads
// the state that the updates work on, and restart() drops that state so that later checks see what
// was really saved. Balances are held and stored with SALT added, while plainGold() and
// plainDiamond() give the spendable amount. hooks.clear() separates the calls of one step from
// those of earlier ones.
TEST_F(LocalDBTest, VolumesSwitchTheirChannelAtFiveHundredths) {
  LocalDB::init();
  LocalDB::updateMusicVol(0.04f);
  EXPECT_FALSE(LocalDB::musicOn);
  LocalDB::updateMusicVol(0.05f);
  EXPECT_TRUE(LocalDB::musicOn);
  LocalDB::updateSoundVol(0.0f);
  EXPECT_FALSE(LocalDB::soundOn);
  EXPECT_FALSE(store->hasKey("SoundVol"));  // nothing is written before saveAudioSet
  LocalDB::saveAudioSet();
  EXPECT_EQ(store->getFloat("MusicVol"), 0.05f);
  EXPECT_EQ(store->getInt("MusicOn"), 1);
  EXPECT_EQ(store->getInt("SoundOn"), 0);
  ASSERT_EQ(hooks.count(Kind::MusicState), 1);
  ASSERT_EQ(hooks.count(Kind::SoundState), 1);
  // Music is reported before sound, so it is the last call but one. The two count assertions above
  // stop the test before size() - 2 could wrap on a short list.
  EXPECT_EQ(hooks.calls[hooks.calls.size() - 2].number, 1);
  EXPECT_EQ(hooks.calls.back().number, 0);
  restart();
  EXPECT_FALSE(LocalDB::soundOn);
  EXPECT_EQ(LocalDB::musicVolume, 0.05f);
}

TEST_F(LocalDBTest, OverdraftIsClampedAtZeroAndOnlyGainsShowATip) {
  LocalDB::init();
  LocalDB::updateGold(200);
  // Drops the tip shown for the first 200 coins, so the count below covers the overdraft alone.
  hooks.clear();
  LocalDB::updateGold(-500);
  EXPECT_EQ(LocalDB::plainGold(), 0);
  // 200 - 500 would be -300, clamped to a plain 0. The raw field then holds 0 + SALT, so comparing
  // it with 0 would not detect an empty balance.
  EXPECT_EQ(LocalDB::gold, static_cast<float>(SALT));
  EXPECT_EQ(store->getFloat("Gold"), static_cast<float>(SALT));
  EXPECT_EQ(hooks.count(Kind::Tip), 0);

  LocalDB::updateGold(1500);
  ASSERT_EQ(hooks.count(Kind::Tip), 1);
  EXPECT_EQ(hooks.calls.back().text, "Get 1500 Coins");
  LocalDB::updateDiamond(2.5f);
  EXPECT_EQ(hooks.calls.back().text, "Get 2.5 Diamonds");
  LocalDB::updateDiamond(-10);
  EXPECT_EQ(LocalDB::plainDiamond(), 0);
}

TEST_F(LocalDBTest, PayingASaltedPriceTakesItsPlainAmount) {
  LocalDB::init();
  LocalDB::updateGold(2000);
  float stored = cfg->cars[1].unlockPrice.price;  // configured as 1234
  ASSERT_EQ(stored, 1234 + SALT);
  int price = unsalted(stored);
  ASSERT_LE(price, LocalDB::plainGold());
  // updateGold adds a signed change to the plain balance: 2000 - 1234 = 766. Passing the salted
  // price here would take SALT too much.
  LocalDB::updateGold(static_cast<float>(-price));
  EXPECT_EQ(LocalDB::plainGold(), 766);
  restart();
  EXPECT_EQ(LocalDB::plainGold(), 766);
}

TEST_F(LocalDBTest, FreeAdTimersShareOneDailyCount) {
  LocalDB::init();
  clock.nowSeconds += 100;
  LocalDB::startFreeCoinTime();
  EXPECT_EQ(LocalDB::getFreeCoinStartTime(), clock.now());
  EXPECT_EQ(store->getString("CTimeFree"), std::to_string(clock.now()));
  clock.nowSeconds += 50;
  LocalDB::startFreeDiamondTime();
  EXPECT_EQ(LocalDB::getFreeDiamondStartTime(), clock.now());
  // One coin start and one diamond start each add 1 to the same counter.
  EXPECT_EQ(LocalDB::freeCoinCount, 2);
  EXPECT_EQ(store->getInt("CoinFree"), 2);
  LocalDB::updateFreeRepairCount(-5);
  EXPECT_EQ(LocalDB::freeRepairCount, 0);
  restart();  // same day: kept
  EXPECT_EQ(LocalDB::freeCoinCount, 2);
  // The clock stands 50 seconds past the coin start, so the later diamond start has not
  // overwritten it.
  EXPECT_EQ(LocalDB::getFreeCoinStartTime(), clock.now() - 50);
}

TEST_F(LocalDBTest, VipLevelsAdvanceTheirMissionAndSettingsPersist) {
  LocalDB::init();
  // Levels count from 0 and missions from 1, so level 2 advances Vip3. The first, a middle and the
  // last level are sampled; 5 and -1 below lie just outside and advance nothing.
  const std::pair<int, MissionType> vips[] = {
      {0, MissionType::Vip1}, {2, MissionType::Vip3}, {4, MissionType::Vip5}};
  for (auto [lv, mission] : vips) {
    LocalDB::updateVipLevel(lv);
    EXPECT_EQ(missions(mission), 1) << lv;
  }
  hooks.clear();
  LocalDB::updateVipLevel(5);
  LocalDB::updateVipLevel(-1);
  EXPECT_EQ(hooks.count(Kind::Mission), 0);

  // Where FreshProfileDefaults checks a default, the value here differs from it, so a setting that
  // was not saved would show up after the restart.
  LocalDB::updateVipLevel(3);
  LocalDB::updateShockState(false);
  LocalDB::updateBlurState(true);
  LocalDB::updateCamMode(0);
  LocalDB::updateForceGuide(false);
  LocalDB::updateHighQuality(false);
  LocalDB::updateCurCarIdx(2);
  LocalDB::updateDriverName("Ace");
  LocalDB::updatePlayerRated(true);
  LocalDB::updateLocalRankData("[]");
  LocalDB::setDayTaskIdx("0,1,7,3");
  restart();
  EXPECT_EQ(LocalDB::vipLv, 3);
  EXPECT_FALSE(LocalDB::shockState);
  EXPECT_TRUE(LocalDB::blurState);
  EXPECT_EQ(LocalDB::camMode, 0);
  EXPECT_FALSE(LocalDB::hasForceGuide);
  EXPECT_FALSE(LocalDB::isHightQuality());
  EXPECT_EQ(LocalDB::curCarIdx, 2);
  EXPECT_EQ(LocalDB::getDriverName(), "Ace");
  EXPECT_TRUE(LocalDB::getPlayerRated());
  EXPECT_EQ(LocalDB::localRankData.value_or("none"), "[]");
  EXPECT_EQ(LocalDB::getDayTaskIdx(), "0,1,7,3");
}
