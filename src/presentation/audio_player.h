// AudioPlayer: the game's one music and sound-effect player. It builds a 2D
// source per clip of its two lists (sounds and music tracks, designer data),
// plays them by index or by name under the player's switches and volumes,
// and makes the positional sources cars carry. It lives for the whole run.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/global/game_sound.h"
#include "core/global/xglobal_hooks.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "presentation/audio_clip_list.h"

namespace sl {
class AudioClip;
class AudioSource;
class SceneObject;
class World;
}  // namespace sl

class AudioPlayer : public sl::Component, public ProfileAudioSwitches {
 public:
  using AudioSet = ::AudioSet;
  static constexpr int MaxLastSoundCount = 5;
  static constexpr const char* kDefaultFile = "audio/audio.json";

  static inline sl::Ref<AudioPlayer> instance;
  // Clip names in list order (index = id).
  static inline std::vector<std::string> soundNames, musicNames;

  AudioPlayer() = default;
  explicit AudioPlayer(std::string clipListFile) : file(std::move(clipListFile)) {}
  // Makes the scene-persistent "AudioPlayer" object with the lists of `file`
  // (throws DataError on bad data). Starts the profile first, so that the
  // player's switches and volumes are the player's own from the first sound.
  static AudioPlayer* create(sl::World& world, const std::string& file = kDefaultFile);

  void readFields(sl::FieldReader& r) override;

  std::string file = kDefaultFile;  // the clip lists under assets/
  std::vector<AudioSet> sounds, musics;
  std::vector<sl::Ref<sl::AudioSource>> soundSrcs, musicSrcs;  // empty Ref: no source
  int curMusicId = -1;
  bool soundOn = true, musicOn = true;
  std::vector<int> lastPlayedSounds;  // oldest first, at most MaxLastSoundCount
  std::vector<sl::Ref<sl::AudioSource>> createdSounds;

  // ---- by index ---------------------------------------------------------------
  void playSound(int soundId);
  void stopSound(int soundId);
  void destroySound(int soundId);
  void playMusic(int musicId);
  void pauseMusic(int musicId);
  void stopMusic(int musicId);
  void destroyMusic(int musicId);
  // ---- by name (unknown names are ignored) --------------------------------------
  void playSound(const std::string& soundName);
  void playSound(GameSound sound) { playSound(std::string(gameSoundName(sound))); }
  void stopSound(const std::string& soundName);
  void stopSound(GameSound sound) { stopSound(std::string(gameSoundName(sound))); }
  void destroySound(const std::string& soundName);
  void playMusic(const std::string& musicName);
  void pauseMusic(const std::string& musicName);
  void stopMusic(const std::string& musicName);
  void destroyMusic(const std::string& musicName);
  // ---- the current track --------------------------------------------------------
  void pauseMusic();
  void resumeMusic();
  // ---- switches and volumes -----------------------------------------------------
  void setSoundVolume(float volume);
  void setMusicVolume(float volume);
  void updateAudioState(bool turnOn);
  void updateSoundState(bool turnOn) override;
  void updateMusicState(bool turnOn) override;
  void stopLastSounds();
  // The profile's switches and volumes, applied as a screen does when it opens.
  void applyProfile();
  // ---- positional sources -------------------------------------------------------
  // Plays `sound` at the profile's sound volume × `volume` (× 1 when `volume` <= 0).
  void playSound(sl::AudioSource& sound, float volume);
  // A 3D source on an object named after the clip, a child of `parent` at its
  // origin (or a root object for none); it starts only when `playNow` is set
  // and sounds are on.
  sl::AudioSource* createSoundSource(sl::SceneObject* parent, float minDistance, float volume,
                                     std::shared_ptr<sl::AudioClip> soundClip, bool loop, bool playNow);

  // What the cars hear: the sound volume, 0 while sounds are off.
  float effectVolume() const;
  static int soundIndex(const std::string& name) { return indexOf(soundNames, name); }
  static int musicIndex(const std::string& name) { return indexOf(musicNames, name); }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  static int indexOf(const std::vector<std::string>& names, const std::string& name);
  void buildSources();
  std::vector<sl::Ref<sl::AudioSource>> buildList(const char* childName, const std::vector<AudioSet>& list,
                                                  std::vector<std::string>& names);
  sl::AudioSource* source(const std::vector<sl::Ref<sl::AudioSource>>& list, int id) const;
  void remember(int soundId);
  void reportUnknown(const std::string& name, const char* list);

  std::unordered_set<std::string> reportedUnknown_;  // one warning per unknown name
};
