// What the profile store calls outside itself: the global object (screen size,
// mission advances and summary, the match being raced), the tip presenter and
// the audio player. Those live in higher layers; they plug in by implementing
// ProfileHooks and passing it to LocalDB::setHooks(). Until then the silent
// default below answers every call by doing nothing.
#pragma once

#include <string>

#include "core/config/config_enums.h"

class ProfileHooks {
 public:
  virtual ~ProfileHooks() = default;
  // XGlobal.screenW / screenH = the native screen size (once, at init).
  virtual void recordScreenSize() = 0;
  // A profile event advanced a mission: XGlobal.updateTask(type, addNum), then
  // XGlobal.updateAchieve(type, addNum).
  virtual void advanceMission(MissionType type, int addNum) = 0;
  // A reward was collected: XGlobal.checkMissionProgress().
  virtual void checkMissionProgress() = 0;
  // TipManager.showTip(Normal, text).
  virtual void showTip(const std::string& text) = 0;
  // TipManager.showTip(GetCar, carIdx): the car-obtained tip.
  virtual void showCarTip(int carIdx) = 0;
  // AudioPlayer.updateMusicState / updateSoundState.
  virtual void updateMusicState(bool on) = 0;
  virtual void updateSoundState(bool on) = 0;
  // Type of the match being raced (XGlobal.curCfgMatch.type).
  virtual MatchType currentMatchType() const = 0;
};

// Does nothing and answers Classic: the store's hooks before the game plugs
// its own in, and the base of hooks that serve only some of the calls.
class SilentProfileHooks : public ProfileHooks {
 public:
  void recordScreenSize() override {}
  void advanceMission(MissionType, int) override {}
  void checkMissionProgress() override {}
  void showTip(const std::string&) override {}
  void showCarTip(int) override {}
  void updateMusicState(bool) override {}
  void updateSoundState(bool) override {}
  MatchType currentMatchType() const override { return MatchType::Classic; }
};
