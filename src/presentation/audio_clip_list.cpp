/*
 * Reads the clip list file strictly, so that a designer's mistake stops loading with a message
 * instead of turning into a silent default. readAudioClipLists checks the top level, readList
 * walks one array, and a ListReader made for each entry checks its fields and loads its clip. The
 * ListReader carries the entry's place in the file, which every error it raises names.
 */
#include "presentation/audio_clip_list.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "platform/audio/audio.h"
#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"

namespace {

constexpr float kMaxPitch = 4;       // the device's pitch range ends here
constexpr size_t kMaxEntries = 256;  // far more than a game needs: a bigger list is a mistake

// %g keeps the range messages short: 4 prints as "4", where std::to_string would give "4.000000".
std::string text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

struct ListReader {
  const std::string& file;
  std::string field;  // "sounds[3]"

  [[noreturn]] void fail(const std::string& member, const std::string& what) const {
    // An empty member blames the whole entry, as in "sounds[3]"; otherwise the message names
    // "sounds[3].volume".
    throw sl::DataError::at(file, "", member.empty() ? field : field + "." + member, what);
  }

  float number(const sl::Json& e, const char* key, float fallback, float lo, float hi) const {
    auto it = e.find(key);
    if (it == e.end()) return fallback;
    if (!it->is_number()) fail(key, "expected a number");
    float v = it->get<float>();
    // NaN would pass both comparisons, so it needs the isfinite test. The fallback for a missing
    // key is returned unchecked.
    if (!std::isfinite(v) || v < lo || v > hi)
      fail(key, "expected a number from " + text(lo) + " to " + text(hi));
    return v;
  }

  AudioSet entry(const sl::Json& e) const {
    static const std::set<std::string> known = {"clip", "volume", "pitch", "loop", "mode"};
    if (!e.is_object()) fail("", "expected an object with a \"clip\"");
    // Without this, a misspelt "volume" would quietly play at the default.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!known.count(it.key())) fail(it.key(), "unknown field");
    auto clip = e.find("clip");
    if (clip == e.end() || !clip->is_string() || clip->get<std::string>().empty())
      fail("clip", "expected the path of a sound file under assets/");
    AudioSet set;
    try {
      set.clip = sl::AudioClip::get(clip->get<std::string>());
    } catch (const sl::DataError& err) {
      // Raised again so that the message also names the list entry, not just the sound file.
      fail("clip", err.what());
    }
    set.volume = number(e, "volume", 1, 0, 1);
    set.pitch = number(e, "pitch", 1, 0.05f, kMaxPitch);
    if (auto it = e.find("loop"); it != e.end()) {
      if (!it->is_boolean()) fail("loop", "expected true or false");
      set.loop = it->get<bool>();
    }
    if (auto it = e.find("mode"); it != e.end()) {
      // The type test comes first, so get<int> runs only on integers.
      if (!it->is_number_integer() || (it->get<int>() != 0 && it->get<int>() != 1))
        fail("mode", "expected 0 (logarithmic) or 1 (linear)");
      set.mode = it->get<int>();
    }
    return set;
  }
};

std::vector<AudioSet> readList(const sl::Json& doc, const std::string& file, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return {};
  if (!it->is_array()) throw sl::DataError::at(file, "", key, "expected an array of clips");
  // Checked before the loop, so an oversized list fails before any of its clips is loaded.
  if (it->size() > kMaxEntries)
    throw sl::DataError::at(file, "", key, "more than " + std::to_string(kMaxEntries) + " clips");
  std::vector<AudioSet> out;
  std::set<std::string> names;
  for (size_t i = 0; i < it->size(); ++i) {
    ListReader r{file, std::string(key) + "[" + std::to_string(i) + "]"};
    // Order is kept because an entry's index is its id. Names must be unique within one list only;
    // a sound and a music track may share one.
    out.push_back(r.entry((*it)[i]));
    // Sounds are found by name: a second clip of one name could never be played.
    if (!names.insert(out.back().clip->name()).second)
      r.fail("clip", "a second clip named \"" + out.back().clip->name() + "\"");
  }
  return out;
}

}  // namespace

AudioClipLists readAudioClipLists(const std::string& file) {
  // No lists at all is a game without sounds (as without a sound device);
  // lists that are there must be right.
  if (!sl::Assets::exists(file)) {
    sl::log::info("{}: no clip lists; the game plays no music or sounds", file);
    return {};
  }
  const sl::Json doc = sl::Assets::loadJson(file);
  if (!doc.is_object()) throw sl::DataError(file + ": expected an object with \"sounds\" and \"musics\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "sounds" && it.key() != "musics")
      throw sl::DataError::at(file, "", it.key(), "unknown field");
  // Braces evaluate left to right, so a fault in "sounds" is reported before one in "musics".
  return {readList(doc, file, "sounds"), readList(doc, file, "musics")};
}
