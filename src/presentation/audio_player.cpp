/*
 * Plays the game's sounds and music through one source per list entry, with the entry's index as
 * its id. awake reads the lists, builds the sources under "Sound" and "Music" children, then
 * applies the profile's switches and volumes. Calls by name look up the id and go on to the calls
 * by id, where source() turns a bad id into null. Music has one current track, curMusicId, which
 * survives pausing; sounds are remembered in a short list so that they can be stopped together.
 */
#include "presentation/audio_player.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "profile/local_db.h"

// ---- creation -----------------------------------------------------------------

AudioPlayer* AudioPlayer::create(sl::World& world, const std::string& file) {
  // Both come before the component is added, since awake uses the hooks and reads the profile from
  // LocalDB.
  XGlobalProfileHooks::install();
  LocalDB::init();
  sl::SceneObject* o = world.createObject("AudioPlayer");
  return o->addComponent<AudioPlayer>(file);
}

void AudioPlayer::readFields(sl::FieldReader& r) { r.field("file", file); }

void AudioPlayer::awake() {
  // A second player removes itself before it reads any list, and the first stays the instance.
  if (instance && instance.get() != this) {
    sl::log::warn("Already has AudioPlayer object.");
    world().destroy(&object());
    return;
  }
  AudioClipLists lists = readAudioClipLists(file);
  sounds = std::move(lists.sounds);
  musics = std::move(lists.musics);
  instance = ref<AudioPlayer>();
  object().setSurvivesSceneLoad(true);
  soundOn = musicOn = true;
  lastPlayedSounds.reserve(MaxLastSoundCount);
  // The sources must exist before applyProfile, which sets their volumes.
  buildSources();
  applyProfile();
  XGlobalProfileHooks::instance().setAudio(this);
}

void AudioPlayer::onDestroy() {
  // A rejected second player ends here too and must not unhook the first.
  if (instance.get() != this) return;
  XGlobalProfileHooks::instance().setAudio(nullptr);
  instance = {};
}

void AudioPlayer::buildSources() {
  // A copy of the child list, because destroying a child changes the original. Matching is by
  // prefix, so a child named "SoundExtra" goes as well.
  for (sl::Transform* child : std::vector<sl::Transform*>(transform().children())) {
    const std::string& n = child->object().name();
    if (n.rfind("Sound", 0) == 0 || n.rfind("Music", 0) == 0) world().destroyImmediate(&child->object());
  }
  soundSrcs = buildList("Sound", sounds, soundNames);
  musicSrcs = buildList("Music", musics, musicNames);
}

std::vector<sl::Ref<sl::AudioSource>> AudioPlayer::buildList(const char* childName,
                                                             const std::vector<AudioSet>& list,
                                                             std::vector<std::string>& names) {
  sl::SceneObject* group = world().createObject(childName, &transform());
  // Sized up front so that a source sits at its entry's index; an entry without a clip leaves an
  // empty reference there.
  std::vector<sl::Ref<sl::AudioSource>> sources(list.size());
  names.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const AudioSet& set = list[i];
    if (!set.clip) continue;
    auto* s = world().createObject(set.clip->name(), &group->transform())->addComponent<sl::AudioSource>();
    s->clip = set.clip;
    s->volume = set.volume;
    s->pitch = set.pitch;
    s->loop = set.loop;
    s->rolloff = set.mode == 0 ? sl::Rolloff::Logarithmic : sl::Rolloff::Linear;
    sources[i] = s->ref<sl::AudioSource>();
    names.push_back(set.clip->name());
  }
  return sources;
}

// Runs through the same setters as later changes, so start-up and a changed profile behave alike.
void AudioPlayer::applyProfile() {
  updateSoundState(LocalDB::soundOn);
  updateMusicState(LocalDB::musicOn);
  setSoundVolume(LocalDB::soundVolume);
  setMusicVolume(LocalDB::musicVolume);
}

// ---- lookups --------------------------------------------------------------------

int AudioPlayer::indexOf(const std::vector<std::string>& names, const std::string& name) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Null covers a negative id, one past the end and a slot emptied by destroySound or destroyMusic.
// Callers therefore pass a failed lookup's -1 straight in.
sl::AudioSource* AudioPlayer::source(const std::vector<sl::Ref<sl::AudioSource>>& list, int id) const {
  if (id < 0 || id >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(id)].get();
}

void AudioPlayer::reportUnknown(const std::string& name, const char* list) {
  // insert reports whether the name is new, so a call repeated every frame logs one warning.
  if (reportedUnknown_.insert(name).second) sl::log::warn("no {} named \"{}\" in {}", list, name, file);
}

// ---- sounds ---------------------------------------------------------------------

void AudioPlayer::remember(int soundId) {
  // When the list is full the oldest entry makes room. The same id may appear several times.
  if (lastPlayedSounds.size() >= static_cast<size_t>(MaxLastSoundCount))
    lastPlayedSounds.erase(lastPlayedSounds.begin());
  lastPlayedSounds.push_back(soundId);
}

void AudioPlayer::playSound(int soundId) {
  if (!soundOn) return;
  sl::AudioSource* s = source(soundSrcs, soundId);
  if (!s) return;
  remember(soundId);
  // A running loop keeps running; a one-shot starts over.
  if (s->isPlaying() && s->loop) return;
  s->play();
}

void AudioPlayer::stopSound(int soundId) {
  if (sl::AudioSource* s = source(soundSrcs, soundId)) s->stop();
}

void AudioPlayer::destroySound(int soundId) {
  sl::AudioSource* s = source(soundSrcs, soundId);
  if (!s) return;
  s->stop();
  // The slot is emptied, not erased, so the ids of the sounds after it stay valid. Dropping the
  // clip gives up this list's share of it.
  soundSrcs[static_cast<size_t>(soundId)] = {};
  sounds[static_cast<size_t>(soundId)].clip.reset();
  world().destroy(&s->object());
}

void AudioPlayer::playSound(const std::string& soundName) {
  // Tested before the lookup, so unknown names are reported only while sound is on.
  if (!soundOn) return;
  int id = soundIndex(soundName);
  if (id < 0) return reportUnknown(soundName, "sound");
  playSound(id);
}

void AudioPlayer::stopSound(const std::string& soundName) { stopSound(soundIndex(soundName)); }
void AudioPlayer::destroySound(const std::string& soundName) { destroySound(soundIndex(soundName)); }

void AudioPlayer::stopLastSounds() {
  // Newest first; the list is then cleared, so a second call has nothing to stop.
  for (auto it = lastPlayedSounds.rbegin(); it != lastPlayedSounds.rend(); ++it) stopSound(*it);
  lastPlayedSounds.clear();
}

// ---- music ----------------------------------------------------------------------

void AudioPlayer::playMusic(int musicId) {
  if (!musicOn) {
    // Remembered, so that switching music on plays it.
    if (musicId >= 0) curMusicId = musicId;
    return;
  }
  if (musicId < 0 || musicId >= static_cast<int>(musicSrcs.size())) return;
  // With track 2 current, asking for 2 restarts it only if it is not playing, which is also how a
  // paused track resumes. Asking for 5 stops 2, starts 5 and makes 5 current.
  if (curMusicId >= 0) {
    if (curMusicId == musicId) {
      if (sl::AudioSource* s = source(musicSrcs, musicId); s && !s->isPlaying()) s->play();
      return;
    }
    stopMusic(curMusicId);
  }
  if (sl::AudioSource* s = source(musicSrcs, musicId)) s->play();
  curMusicId = musicId;
}

void AudioPlayer::pauseMusic(int musicId) {
  if (sl::AudioSource* s = source(musicSrcs, musicId)) s->pause();
}

// curMusicId is left alone, so resumeMusic or switching music on can start the stopped track
// again.
void AudioPlayer::stopMusic(int musicId) {
  if (sl::AudioSource* s = source(musicSrcs, musicId)) s->stop();
}

void AudioPlayer::destroyMusic(int musicId) {
  sl::AudioSource* s = source(musicSrcs, musicId);
  if (!s) return;
  if (s->isPlaying()) {
    s->stop();
    curMusicId = -1;
  }
  // Emptied in place, as for sounds, to keep the other track ids valid.
  musicSrcs[static_cast<size_t>(musicId)] = {};
  musics[static_cast<size_t>(musicId)].clip.reset();
  world().destroy(&s->object());
}

void AudioPlayer::playMusic(const std::string& musicName) {
  int id = musicIndex(musicName);
  if (id < 0) return reportUnknown(musicName, "music track");
  playMusic(id);
}

void AudioPlayer::pauseMusic(const std::string& musicName) { pauseMusic(musicIndex(musicName)); }
void AudioPlayer::stopMusic(const std::string& musicName) { stopMusic(musicIndex(musicName)); }
void AudioPlayer::destroyMusic(const std::string& musicName) { destroyMusic(musicIndex(musicName)); }

void AudioPlayer::pauseMusic() {
  if (curMusicId >= 0) pauseMusic(curMusicId);
}

void AudioPlayer::resumeMusic() {
  // Goes through playMusic, so with music off nothing starts and a track already playing is not
  // restarted.
  if (curMusicId >= 0) playMusic(curMusicId);
}

// ---- switches and volumes -------------------------------------------------------

void AudioPlayer::updateSoundState(bool turnOn) {
  soundOn = turnOn;
  // Stopped sounds do not return when sound is switched on again, unlike music, which is paused
  // and resumed.
  if (!turnOn) stopLastSounds();
}

void AudioPlayer::updateMusicState(bool turnOn) {
  // Set before resumeMusic, because playMusic only remembers the id while musicOn is false.
  musicOn = turnOn;
  if (turnOn)
    resumeMusic();
  else
    pauseMusic();
}

void AudioPlayer::updateAudioState(bool turnOn) {
  updateSoundState(turnOn);
  updateMusicState(turnOn);
}

void AudioPlayer::setSoundVolume(float volume) {
  // Scales the volume from the list, not the source's present one, so repeated calls do not add
  // up: 0.5 in the list at a player volume of 0.8 gives 0.4 every time.
  for (size_t i = 0; i < soundSrcs.size(); ++i)
    if (sl::AudioSource* s = soundSrcs[i].get()) s->volume = sounds[i].volume * volume;
  for (const auto& created : createdSounds)
    if (sl::AudioSource* s = created.get()) s->volume = volume;
}

void AudioPlayer::setMusicVolume(float volume) {
  for (size_t i = 0; i < musicSrcs.size(); ++i)
    if (sl::AudioSource* s = musicSrcs[i].get()) s->volume = musics[i].volume * volume;
}

// Either switch being off gives 0.
float AudioPlayer::effectVolume() const { return soundOn && LocalDB::soundOn ? LocalDB::soundVolume : 0.f; }

// ---- positional sources ---------------------------------------------------------

void AudioPlayer::playSound(sl::AudioSource& sound, float volume) {
  if (!soundOn) return;
  // Zero or less means no scaling, not silence. At a profile volume of 0.5, passing 0.6 gives 0.3
  // and passing 0 gives 0.5.
  sound.volume = volume > 0 ? LocalDB::soundVolume * volume : LocalDB::soundVolume;
  sound.play();
}

sl::AudioSource* AudioPlayer::createSoundSource(sl::SceneObject* parent, float minDistance, float volume,
                                                std::shared_ptr<sl::AudioClip> soundClip, bool loop,
                                                bool playNow) {
  // Read before soundClip is moved into the source, which leaves it null. Without a clip the
  // object is called "Sound"; without a parent it is created with none.
  std::string name = soundClip ? soundClip->name() : "Sound";
  sl::SceneObject* o = world().createObject(name, parent ? &parent->transform() : nullptr);
  auto* s = o->addComponent<sl::AudioSource>();
  s->minDistance = minDistance;
  s->volume = LocalDB::soundVolume * volume;
  s->clip = std::move(soundClip);
  s->loop = loop;
  s->spatialBlend = 1;
  s->pitch = 1;
  // With sound off the source is still returned, silent, for the caller to play later.
  if (playNow && soundOn && LocalDB::soundOn) s->play();
  // Sources of cars that are gone are dropped here, so the list stays as long as the live ones.
  std::erase_if(createdSounds, [](const sl::Ref<sl::AudioSource>& r) { return !r; });
  // Lets setSoundVolume reach this source. The list holds only references, so a source can go away
  // with its object.
  createdSounds.push_back(s->ref<sl::AudioSource>());
  return s;
}
