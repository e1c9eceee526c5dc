// The rewarded-video flows the sale and upgrade screens start (free gold, a
// free trial drive). They live on the global object with the other reward
// flows; the screens reach them through this small interface, so a test can
// plug in its own and see what was asked.
#pragma once

class RewardAdsLink {
 public:
  virtual ~RewardAdsLink() = default;
  // A video that pays the free-gold amount (XGlobal::getFreeGold).
  virtual void getFreeGold();
  // A video that grants a trial drive of the car (XGlobal::getFreeTrialCar):
  // when watched to the end the garage gets GetFreeTrialCarSuccess.
  virtual void getFreeTrialCar(int carIdx);

  // The flows in use: the plugged-in ones, else the global object's.
  static RewardAdsLink& current();
  static void set(RewardAdsLink* link);
};
