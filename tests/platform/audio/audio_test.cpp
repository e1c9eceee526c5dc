// Sound clips and sources: decoding, play state with and without a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/core/errors.h"
#include "support/temp_assets.h"

using namespace sl;

namespace {

void writeWav(const std::filesystem::path& p, int rate, int frames) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>((i % 100) * 300);
  testutil::writeMonoWav(p, rate, samples);
}

TEST(Audio, WavDecodesAndBadFilesNameThemselves) {
  testutil::TempAssets assets;
  writeWav(assets.root() / "beep.wav", 22050, 11025);
  auto clip = AudioClip::load("beep.wav");
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->samples()[1], 300);
  assets.write("bad.wav", "not a sound");
  EXPECT_THROW(
      {
        try {
          AudioClip::load("bad.wav");
        } catch (const DataError& e) {
          EXPECT_STREQ(e.what(), "bad.wav: not a WAV file");
          throw;
        }
      },
      DataError);
  EXPECT_THROW(AudioClip::load("missing.ogg"), DataError);
}

class SourcesPlayOut : public testing::TestWithParam<bool> {};

// A one-shot ends after its length and a loop keeps going, with the null back
// end and with OpenAL's software null device alike.
TEST_P(SourcesPlayOut, OneShotEndsLoopContinues) {
  if (!GetParam()) setenv("ALSOFT_DRIVERS", "null", 1);
  World world;
  world.addSystem(std::make_unique<AudioSystem>(GetParam()));
  auto clip = AudioClip::fromSamples("tone", std::vector<int16_t>(4410, 1000), 1, 44100);  // 0.1 s
  auto* once = world.createObject("Once")->addComponent<AudioSource>();
  auto* looped = world.createObject("Loop")->addComponent<AudioSource>();
  once->clip = looped->clip = clip;
  looped->loop = true;
  once->spatialBlend = 1;
  once->play();
  looped->play();
  for (int i = 0; i < 3; ++i) world.frame(0.02f);
  EXPECT_TRUE(once->isPlaying());
  for (int i = 0; i < 5; ++i) world.frame(0.02f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looped->isPlaying());
  looped->object().setActive(false);
  EXPECT_FALSE(looped->isPlaying()) << "a disabled source stops";
}

INSTANTIATE_TEST_SUITE_P(Backends, SourcesPlayOut, testing::Values(true, false));

}  // namespace

// Music stays encoded until played: its length is known at once, its samples
// decode on demand, and a clip that gave them back decodes them again.
TEST(AudioClipMemory, LongClipsDecodeOnDemandAndAgainAfterRelease) {
  auto music = sl::AudioClip::load("audio/music/BGM_Racing.ogg");
  EXPECT_GT(music->length(), 60.f);
  const size_t n = music->samples().size();
  EXPECT_EQ(n, static_cast<size_t>(music->length() * music->sampleRate() + 0.5f) * music->channels());
  music->releaseSamples();
  EXPECT_EQ(music->samples().size(), n);
  auto click = sl::AudioClip::load("audio/sfx/ui_click.ogg");
  const size_t c = click->samples().size();
  click->releaseSamples();  // a short clip keeps its samples: it has nothing to decode from
  EXPECT_EQ(click->samples().size(), c);
  EXPECT_GT(c, 0u);
}

// A clip path that names a folder (or is cut short to one by a NUL byte) is a
// data error, not an escaping stream exception.
TEST(AudioClipMemory, AFolderIsNotASoundFile) {
  EXPECT_THROW(sl::AudioClip::load("audio"), sl::DataError);
  EXPECT_THROW(sl::AudioClip::load(std::string("\0audio/sfx/ui_click.ogg", 23)), sl::DataError);
}
