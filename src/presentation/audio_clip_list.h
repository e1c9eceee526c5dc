// The audio player's two clip lists as designers write them
// (assets/audio/audio.json: "sounds" and "musics", see docs/audio.md), read
// and checked in one place. Every fault is a DataError naming file and field.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sl {
class AudioClip;
}

// One clip of a list; the clip's file name (without folder or ending) is the
// sound's name.
struct AudioSet {
  std::shared_ptr<sl::AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  int mode = 1;  // distance roll-off: 0 logarithmic, 1 linear
};

struct AudioClipLists {
  std::vector<AudioSet> sounds;  // index = sound id
  std::vector<AudioSet> musics;  // index = music id
};

// Reads assets/<file> and decodes every clip it names; a missing file gives
// empty lists and one line in the log.
AudioClipLists readAudioClipLists(const std::string& file);
