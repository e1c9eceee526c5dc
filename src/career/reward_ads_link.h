// The rewarded-video flows the sale and upgrade screens start (free gold, a
// free trial drive). They live on the global object with the other reward
// flows; this small interface is how these screens reach them, with a silent
// default (no video, nothing granted) until the game plugs the flows in.
#pragma once

class RewardAdsLink {
 public:
  virtual ~RewardAdsLink() = default;
  // A video that pays the free-gold amount (XGlobal::getFreeGold).
  virtual void getFreeGold() { missing(); }
  // A video that grants a trial drive of the car (XGlobal::getFreeTrialCar):
  // when watched to the end the garage gets GetFreeTrialCarSuccess.
  virtual void getFreeTrialCar(int /*carIdx*/) { missing(); }

  // The flows in use: the plugged-in ones, else the silent default.
  static RewardAdsLink& current();
  static void set(RewardAdsLink* link);

 private:
  // The silent default says once that no flow is plugged in.
  static void missing();
};
