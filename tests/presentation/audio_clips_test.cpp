// The shipped sounds: the clip list decodes, every race effect the game plays
// by name has its clip at its number, loops meet themselves without a click,
// and every clip a car template names exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/global/game_sound.h"
#include "platform/audio/audio.h"
#include "platform/core/assets.h"
#include "presentation/audio_clip_list.h"
#include "presentation/audio_player.h"

namespace {

// The step from the last sample to the first, against the clip's own steps: a
// seam is clean when its jump is no bigger than the steps inside the sound.
void expectSeamless(const sl::AudioClip& clip) {
  // Samples of the channels are interleaved, so s[i] and s[i - ch] are neighbours in time on one
  // channel.
  const std::vector<int16_t>& s = clip.samples();
  const int ch = clip.channels();
  // This also guarantees at least four steps per channel, so the index into the sorted list below
  // is valid. A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_GT(s.size(), static_cast<size_t>(4 * ch));
  for (int c = 0; c < ch; ++c) {
    std::vector<int> steps;
    for (size_t i = c + ch; i < s.size(); i += ch) steps.push_back(std::abs(s[i] - s[i - ch]));
    std::sort(steps.begin(), steps.end());
    // The 99.9th percentile rather than the maximum, so that in a long clip a few stray jumps
    // don't excuse a bad seam: of 2000 sorted steps it takes index 1998. Up to 1000 steps it is
    // simply the largest.
    int typical = steps[steps.size() * 999 / 1000];
    int seam = std::abs(s[static_cast<size_t>(c)] - s[s.size() - ch + c]);
    // The floor of 64 keeps a very quiet clip, whose own steps are near zero, from failing over a
    // tiny jump.
    EXPECT_LE(seam, std::max(typical, 64)) << clip.name() << " channel " << c;
  }
}

TEST(ShippedAudio, EveryGameSoundHasItsClipAtItsNumber) {
  AudioClipLists lists = readAudioClipLists(AudioPlayer::kDefaultFile);  // decodes every clip
  // An ASSERT, because the loop indexes this many entries. The list may hold further clips after
  // the game's own.
  ASSERT_GE(lists.sounds.size(), static_cast<size_t>(kGameSoundCount));
  for (int i = 0; i < kGameSoundCount; ++i) {
    EXPECT_EQ(lists.sounds[static_cast<size_t>(i)].clip->name(), kGameSoundNames[static_cast<size_t>(i)]);
    EXPECT_GT(lists.sounds[static_cast<size_t>(i)].clip->length(), 0.1f)
        << kGameSoundNames[static_cast<size_t>(i)];
  }
  // Tracks are checked by name only, so their order in the list is free.
  std::set<std::string> music;
  for (const AudioSet& m : lists.musics) music.insert(m.clip->name());
  for (const char* name : {"BGM_Racing", "BGM-Garage"}) EXPECT_TRUE(music.count(name)) << name;
}

TEST(ShippedAudio, LoopsAreLongEnoughAndMeetThemselves) {
  AudioClipLists lists = readAudioClipLists(AudioPlayer::kDefaultFile);
  int musicLoops = 0;
  for (const AudioSet& m : lists.musics) {
    EXPECT_LT(m.volume, 1) << m.clip->name() << ": music sits below the effects";
    if (!m.loop) continue;
    ++musicLoops;
    EXPECT_GE(m.clip->length(), 60.f) << m.clip->name();
    EXPECT_LE(m.clip->length(), 120.f) << m.clip->name();
    expectSeamless(*m.clip);
  }
  EXPECT_GE(musicLoops, 3);
  for (const AudioSet& s : lists.sounds)
    if (s.loop) expectSeamless(*s.clip);
}

TEST(ShippedAudio, CarTemplatesNameClipsThatExist) {
  const char* fields[] = {"engineClip", "skidClip",        "impactClip", "jet1Clip",
                          "jet2Clip",   "touchGroundClip", "jetStopClip"};
  std::set<std::string> engines;
  // Counting stops at the first missing number, so a gap in the numbering would leave the later
  // templates unchecked. Numbers below ten get a leading zero: 3 gives Car03.json, 12 gives
  // Car12.json.
  for (int i = 0;
       sl::Assets::exists("templates/Car" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json");
       ++i) {
    std::string file = "templates/Car" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json";
    SCOPED_TRACE(file);
    const sl::Json doc = sl::Assets::loadJson(file);
    // Points into doc, so it is valid only within this pass of the loop.
    const sl::Json* controller = nullptr;
    for (const sl::Json& c : doc["components"])
      if (c["type"] == "XCarController") controller = &c;
    ASSERT_NE(controller, nullptr);
    for (const char* f : fields) {
      ASSERT_TRUE(controller->contains(f)) << f;
      auto clip = sl::AudioClip::get((*controller)[f].get<std::string>());
      EXPECT_GT(clip->length(), 0.1f) << f;
    }
    auto engine = sl::AudioClip::get((*controller)["engineClip"].get<std::string>());
    expectSeamless(*engine);
    engines.insert(engine->name());
  }
  // A set, so cars that share an engine clip count once. It also fails when no template was found
  // at all, since the count is then 0.
  EXPECT_EQ(engines.size(), 5u) << "one engine note per car class";
  expectSeamless(*sl::AudioClip::get("audio/car/skid.ogg"));
  expectSeamless(*sl::AudioClip::get("audio/car/jet1.ogg"));
  expectSeamless(*sl::AudioClip::get("audio/car/jet2.ogg"));
}

}  // namespace
