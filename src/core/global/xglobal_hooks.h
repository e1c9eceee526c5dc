// The profile store's calls into the global object: the native screen size,
// The profile store's calls into the global object: the native screen size,
// the type of the match being raced, mission advances and the mission summary,
// the audio player's switches and the tip presenter.
#pragma once

#include <string>

#include "profile/profile_hooks.h"

// The audio player's switches, set by the profile's saveAudioSet once the
// player exists (it lives in a layer above and registers itself).
class ProfileAudioSwitches {
 public:
  virtual ~ProfileAudioSwitches() = default;
  virtual void updateMusicState(bool on) = 0;
  virtual void updateSoundState(bool on) = 0;
};

// The tip presenter (TipManager, a layer above): the profile's toasts and the
// new-car card. It registers itself while it lives.
class ProfileTipPresenter {
 public:
  virtual ~ProfileTipPresenter() = default;
  virtual void showTip(const std::string& text) = 0;
  virtual void showCarTip(int carIdx) = 0;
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
  void showTip(const std::string& text) override;
  void showCarTip(int carIdx) override;
  // The audio player registers itself (and clears it with nullptr when it goes).
  void setAudio(ProfileAudioSwitches* audio) { audio_ = audio; }
  // The same for the tip presenter.
  void setTips(ProfileTipPresenter* tips) { tips_ = tips; }
  ProfileTipPresenter* tips() const { return tips_; }

 private:
  ProfileAudioSwitches* audio_ = nullptr;
  ProfileTipPresenter* tips_ = nullptr;
};
