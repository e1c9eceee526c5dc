// Profile hooks for tests: keeps every call the profile store makes outside
// itself, so a test can read what the store asked of the rest of the game.
#pragma once

#include <string>
#include <vector>

#include "profile/profile_hooks.h"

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
