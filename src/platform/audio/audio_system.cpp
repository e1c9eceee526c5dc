// The OpenAL back end, and the silent stand-in when there is no device.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace sl {
namespace {

AudioSystem* currentSystem = nullptr;

// Every live source, so the system can visit them without walking the scene.
std::vector<AudioSource*>& sources() {
  static std::vector<AudioSource*> list;
  return list;
}

// OpenAL is right-handed with -z ahead; our world has +z ahead.
ALfloat alX(const Vec3& v) { return v.x; }
ALfloat alY(const Vec3& v) { return v.y; }
// Negating z maps (1, 2, 3) to (1, 2, -3). Positions and directions must both pass through these,
// or the listener and the sources would not share one space.
ALfloat alZ(const Vec3& v) { return -v.z; }

std::vector<AudioListener*>& listeners() {
  static std::vector<AudioListener*> list;
  return list;
}

// Whether this machine can have a sound device at all. Without a sound card or a
// sound server, opening one only makes the sound libraries print a screenful of
// errors before failing; the game says it once instead.
bool soundHardwareLikely() {
#ifdef __linux__
  if (std::getenv("ALSOFT_DRIVERS")) return true;  // a chosen back end (tests use "null")
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    std::filesystem::path r(run);
    if (std::filesystem::exists(r / "pulse/native", ec) || std::filesystem::exists(r / "pipewire-0", ec))
      return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace

AudioListener* AudioListener::active() { return listeners().empty() ? nullptr : listeners().back(); }
void AudioListener::onEnable() { listeners().push_back(this); }
// Removing from anywhere in the list keeps the order, so disabling the newest listener hands back
// to the one enabled before it.
void AudioListener::onDisable() {
  auto& l = listeners();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// ---- sources -----------------------------------------------------------------

AudioSource::~AudioSource() {
  auto& l = sources();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  if (currentSystem) currentSystem->release(*this);
}

void AudioSource::readFields(FieldReader& r) {
  std::string clipPath;
  r.field("clip", clipPath);
  if (!clipPath.empty()) {
    try {
      clip = AudioClip::get(clipPath);
    } catch (const DataError& e) {
      r.fail(e.what());
    }
  }
  r.field("volume", volume);
  r.field("pitch", pitch);
  r.field("loop", loop);
  r.field("playOnAwake", playOnAwake);
  r.field("spatialBlend", spatialBlend);
  r.field("minDistance", minDistance);
  r.field("maxDistance", maxDistance);
  int mode = static_cast<int>(rolloff);
  r.field("rolloff", mode);
  rolloff = mode == 1 ? Rolloff::Linear : Rolloff::Logarithmic;
}

void AudioSource::awake() {
  sources().push_back(this);
  if (playOnAwake) play();
}

// Stopping also rewinds, and since playOnAwake is read only in awake, enabling the source again
// leaves it silent until play is called.
void AudioSource::onDisable() { stop(); }

// Only records the request; sync sees restart_ and starts the device in afterUpdate. A paused
// source also begins again from 0, and with no clip the current state is left alone.
void AudioSource::play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  restart_ = true;
  time_ = 0;
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  restart_ = false;
  time_ = 0;
  if (deviceSource) alSourceStop(deviceSource);
}

void AudioSource::pause() {
  if (!playing_) return;
  paused_ = true;
  if (deviceSource) alSourcePause(deviceSource);
}

void AudioSource::advance(float dt) {
  if (!playing_ || paused_ || !clip) return;
  float len = clip->length();
  time_ += dt * std::max(pitch, 0.f);
  if (time_ < len) return;
  // With a 2 s clip at 1.9 s, a step of 0.2 reaches 2.1: a looping source wraps to 0.1, any other
  // stops and rewinds. fmod also covers steps longer than the clip, and the len test keeps it from
  // dividing by zero.
  if (loop && len > 0)
    time_ = std::fmod(time_, len);
  else {
    playing_ = false;
    time_ = 0;
  }
}

// ---- system ------------------------------------------------------------------

AudioSystem::AudioSystem(bool silent) {
  currentSystem = this;
  scratch_.reserve(64);
  if (silent) return;
  if (!soundHardwareLikely()) {
    log::info("no sound device on this machine; the game runs silent");
    return;
  }
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    log::info("no sound device could be opened; the game runs silent");
    return;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    log::info("the sound device gave no context; the game runs silent");
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    return;
  }
  // Stored only when both opened; a null device_ makes afterUpdate and release skip OpenAL.
  device_ = dev;
  context_ = ctx;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // With the extension each source can pick its own roll-off; without it the model set above
  // applies to all.
  if (alIsExtensionPresent("AL_EXT_source_distance_model")) alEnable(AL_SOURCE_DISTANCE_MODEL);
}

AudioSystem::~AudioSystem() {
  // Device sources must go while the context is still current, and the context before its device.
  for (AudioSource* s : sources()) release(*s);
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
  }
  if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
  if (currentSystem == this) currentSystem = nullptr;
}

AudioSystem* AudioSystem::current() { return currentSystem; }

void AudioSystem::release(AudioSource& s) {
  if (s.deviceSource && device_) alDeleteSources(1, &s.deviceSource);
  s.deviceSource = 0;
}

void AudioSystem::release(AudioClip& c) {
  if (c.deviceBuffer && device_) alDeleteBuffers(1, &c.deviceBuffer);
  c.deviceBuffer = 0;
}

// Uploads a clip once and lets its sources share the buffer. alBufferData copies the samples, so
// they can be released afterwards; samples() may decode here, on the clip's first start.
uint32_t AudioSystem::bufferFor(AudioClip& c) {
  if (!c.deviceBuffer) {
    alGenBuffers(1, &c.deviceBuffer);
    alBufferData(c.deviceBuffer, c.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 c.samples().data(), static_cast<ALsizei>(c.samples().size() * sizeof(int16_t)),
                 c.sampleRate());
    c.releaseSamples();  // the device has its copy
  }
  return c.deviceBuffer;
}

// Creates the device source at the first play, then pushes the settings every frame, even after
// playback ends. They are set before alSourcePlay so a new sound starts with the right gain and
// place.
void AudioSystem::sync(AudioSource& s) {
  if (!s.deviceSource) {
    if (!s.playing_) return;
    alGenSources(1, &s.deviceSource);
  }
  ALuint id = s.deviceSource;
  // There is no mixing between 2D and 3D: 0.4 plays flat, 0.5 is fully positional.
  bool positional = s.spatialBlend >= 0.5f;
  // Volume 1.5 with master_ 0.5 gives 1 * 0.5 = 0.5, as only the source's volume is clamped.
  alSourcef(id, AL_GAIN, s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f) * master_);
  alSourcef(id, AL_PITCH, std::clamp(s.pitch, 0.05f, 4.f));
  alSourcei(id, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  alSourcei(id, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
  if (positional) {
    Vec3 p = s.transform().position();
    alSource3f(id, AL_POSITION, alX(p), alY(p), alZ(p));
    alSourcef(id, AL_REFERENCE_DISTANCE, s.minDistance);
    alSourcef(id, AL_MAX_DISTANCE, s.maxDistance);
    alSourcef(id, AL_ROLLOFF_FACTOR, 1.f);
    alSourcei(id, AL_DISTANCE_MODEL,
              s.rolloff == Rolloff::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
  } else {
    // Relative to the listener, the origin is the listener's own position, so distance has no
    // effect.
    alSource3f(id, AL_POSITION, 0, 0, 0);
  }
  if (s.restart_) {
    // OpenAL refuses a new AL_BUFFER on a playing or paused source, so the stop comes first.
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, static_cast<ALint>(bufferFor(*s.clip)));
    alSourcePlay(id);
    s.restart_ = false;
  }
}

void AudioSystem::afterUpdate() {
  // Unscaled time keeps the clocks in step with the device, which does not follow the game's time
  // scale.
  float dt = Time::unscaledDeltaTime();
  scratch_.assign(sources().begin(), sources().end());
  for (AudioSource* s : scratch_) s->advance(dt);
  if (!device_) return;
  for (AudioSource* s : scratch_) sync(*s);
  if (auto* listener = AudioListener::active()) {
    Transform& t = listener->transform();
    Vec3 p = t.position(), f = t.forward(), u = t.up();
    alListener3f(AL_POSITION, alX(p), alY(p), alZ(p));
    // OpenAL expects the forward vector first, then up.
    ALfloat orientation[6] = {alX(f), alY(f), alZ(f), alX(u), alY(u), alZ(u)};
    alListenerfv(AL_ORIENTATION, orientation);
  }
}

void registerAudioComponents() {
  auto& r = ComponentRegistry::instance();
  r.add<AudioSource>("AudioSource");
  r.add<AudioListener>("AudioListener");
}

}  // namespace sl
