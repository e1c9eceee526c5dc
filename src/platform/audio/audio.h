// Sound: clips decoded from WAV and OGG files, sources that play them in 2D or
// in 3D with distance roll-off, and the listener (usually on the camera). With
// no sound device (headless, or no sound card) everything still runs silently:
// sources keep their play state and clock, so game logic sees the same thing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace sl {

class AudioClip {
 public:
  // assets/<relative> (.wav or .ogg); throws DataError naming the file.
  static std::shared_ptr<AudioClip> load(const std::string& relative);
  // Cached by path: every source of one sound shares the decoded samples.
  static std::shared_ptr<AudioClip> get(const std::string& relative);
  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                int sampleRate);

  const std::string& name() const { return name_; }  // file name without folder or ending
  float length() const;                              // seconds
  int channels() const { return channels_; }
  int sampleRate() const { return rate_; }
  // Long OGG clips (music) stay encoded until a source first needs their
  // samples, and give the decoded copy back once the device holds it.
  const std::vector<int16_t>& samples() const;
  void releaseSamples() const;  // a clip that can decode again drops its samples

  uint32_t deviceBuffer = 0;  // owned by the audio system

 private:
  std::string name_;
  mutable std::vector<int16_t> samples_;
  std::vector<unsigned char> encoded_;  // kept for clips decoded on demand
  size_t frames_ = 0;                   // samples per channel
  int channels_ = 1;
  int rate_ = 44100;
};

enum class Rolloff { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
 public:
  ~AudioSource() override;
  void readFields(FieldReader& r) override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  float spatialBlend = 0;  // 0: 2D, 1: 3D (positional)
  float minDistance = 1;
  float maxDistance = 500;
  Rolloff rolloff = Rolloff::Logarithmic;
  bool mute = false;

  void play();
  void stop();
  void pause();
  bool isPlaying() const { return playing_ && !paused_; }
  float time() const { return time_; }  // seconds into the clip

  // Used by the audio system.
  uint32_t deviceSource = 0;
  void advance(float dt);

 protected:
  void awake() override;
  void onDisable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  bool restart_ = false;
  float time_ = 0;
  friend class AudioSystem;
};

// The ears of the scene; the most recently enabled listener is the one used.
class AudioListener : public Component {
 public:
  static AudioListener* active();

 protected:
  void onEnable() override;
  void onDisable() override;
};

// Opens the sound device (or none) and keeps sources and the listener in step
// with their objects every frame.
class AudioSystem : public WorldSystem {
 public:
  // `silent`: no device at all (headless). Otherwise the default device; when it
  // does not open, one log line and silence.
  explicit AudioSystem(bool silent);
  ~AudioSystem() override;
  bool hasDevice() const { return device_ != nullptr; }
  void setMasterVolume(float v) { master_ = v; }

  void afterUpdate() override;

  static AudioSystem* current();
  void release(AudioSource& s);
  void release(AudioClip& c);

 private:
  void sync(AudioSource& s);
  uint32_t bufferFor(AudioClip& c);

  void* device_ = nullptr;
  void* context_ = nullptr;
  float master_ = 1;
  std::vector<AudioSource*> scratch_;
};

void registerAudioComponents();

// A clip field names its file under assets/ ("audio/car/engine_D.ogg"); an
// empty string is no clip. A file that is missing or does not decode is an
// error naming the field.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static void read(const Json& j, std::shared_ptr<AudioClip>& v, FieldReader& r) {
    if (!j.is_string()) r.fail("expected the path of a sound file");
    const std::string path = j.get<std::string>();
    if (path.empty()) {
      v.reset();
      return;
    }
    try {
      v = AudioClip::get(path);
    } catch (const DataError& e) {
      r.fail(e.what());
    }
  }
};

}  // namespace sl
