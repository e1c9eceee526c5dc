/*
 * Loads the clips a layout names, then at start gives each its own looping source on a child
 * object and records it in sources.
 */
#include "presentation/audio_loops.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "presentation/audio_player.h"
#include "profile/local_db.h"

void Audio::readFields(sl::FieldReader& r) {
  std::vector<std::string> paths;
  r.field("clips", paths);
  // Without the key, clips set from code stay as they are.
  if (!r.has("clips")) return;
  clips.clear();
  for (const std::string& p : paths) {
    try {
      clips.push_back(sl::AudioClip::get(p));
    } catch (const sl::DataError& e) {
      r.fail(e.what());
    }
  }
}

void Audio::start() {
  const AudioPlayer* player = AudioPlayer::instance.get();
  // A scene may run without an AudioPlayer; then the profile's switch decides alone.
  bool on = player ? player->soundOn && LocalDB::soundOn : LocalDB::soundOn;
  for (const auto& clip : clips) {
    if (!clip) continue;
    auto* s = world().createObject("Audio", &transform())->addComponent<sl::AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->volume = LocalDB::soundVolume;
    // With sound off the source is still made and recorded, just not started.
    if (on) s->play();
    sources.push_back(s->ref<sl::AudioSource>());
  }
}
