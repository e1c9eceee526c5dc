// The profile store's calls into the global object: the native screen size,
// the type of the match being raced, mission advances and the mission summary,
// and the audio player's switches. Calls meant for parts of the game that plug
// in later (tips) do nothing until those parts serve them.
#pragma once

#include "profile/profile_hooks.h"

// The audio player's switches, set by the profile's saveAudioSet once the
// player exists (it lives in a layer above and registers itself).
class ProfileAudioSwitches {
 public:
  virtual ~ProfileAudioSwitches() = default;
  virtual void updateMusicState(bool on) = 0;
  virtual void updateSoundState(bool on) = 0;
};

class XGlobalProfileHooks : public SilentProfileHooks {
 public:
  // The hooks the profile store uses while the game runs.
  static XGlobalProfileHooks& instance();
  // Installs them into LocalDB (once; later calls do nothing).
  static void install();

  void recordScreenSize() override;
  MatchType currentMatchType() const override;
  // XGlobal::updateTask then XGlobal::updateAchieve.
  void advanceMission(MissionType type, int addNum) override;
  void checkMissionProgress() override;
  void updateMusicState(bool on) override;
  void updateSoundState(bool on) override;
  // The audio player registers itself (and clears it with nullptr when it goes).
  void setAudio(ProfileAudioSwitches* audio) { audio_ = audio; }

 private:
  ProfileAudioSwitches* audio_ = nullptr;
};
