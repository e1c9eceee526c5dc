// What the profile store calls outside itself: the global object (screen size,
// mission advances and summary, the match being raced), the tip presenter and
// the audio player. Those live in other modules; they plug in by implementing
// ProfileHooks and passing it to LocalDB::setHooks(). Until then the recording
// default below keeps every call, which is also what tests read.
#pragma once

#include <string>
#include <vector>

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

// Records every call; `matchType` answers currentMatchType().
class RecordingProfileHooks : public ProfileHooks {
 public:
  enum class Kind { ScreenSize, Mission, MissionSummary, Tip, CarTip, MusicState, SoundState };
  struct Call {
    Kind kind;
    MissionType mission = MissionType::TotalMatch;  // Mission
    int number = 0;                                 // Mission: addNum; CarTip: car; states: 0/1
    std::string text;                               // Tip
  };

  std::vector<Call> calls;
  MatchType matchType = MatchType::Classic;

  void recordScreenSize() override { calls.push_back({Kind::ScreenSize, {}, 0, {}}); }
  void advanceMission(MissionType t, int n) override { calls.push_back({Kind::Mission, t, n, {}}); }
  void checkMissionProgress() override { calls.push_back({Kind::MissionSummary, {}, 0, {}}); }
  void showTip(const std::string& text) override { calls.push_back({Kind::Tip, {}, 0, text}); }
  void showCarTip(int carIdx) override { calls.push_back({Kind::CarTip, {}, carIdx, {}}); }
  void updateMusicState(bool on) override { calls.push_back({Kind::MusicState, {}, on ? 1 : 0, {}}); }
  void updateSoundState(bool on) override { calls.push_back({Kind::SoundState, {}, on ? 1 : 0, {}}); }
  MatchType currentMatchType() const override { return matchType; }

  // Sum of the advances of one mission type since the last clear().
  int missionTotal(MissionType t) const {
    int n = 0;
    for (const Call& c : calls)
      if (c.kind == Kind::Mission && c.mission == t) n += c.number;
    return n;
  }
  int count(Kind k) const {
    int n = 0;
    for (const Call& c : calls) n += c.kind == k;
    return n;
  }
  void clear() { calls.clear(); }
};
