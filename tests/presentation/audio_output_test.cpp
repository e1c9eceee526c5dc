// What the player sends to a real device: OpenAL's file-writing back end
// records the mix, and the recording is loud with sounds on and silent with
// the profile's sound and music switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "presentation/audio_player.h"
#include "profile/local_db.h"
#include "support/temp_assets.h"

namespace {

// RMS of the float samples of the back end's WAV file (-1 when it has none).
double recordedRms(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (size_t pos = 12; pos + 8 <= d.size();) {
    uint32_t size;
    std::memcpy(&size, &d[pos + 4], 4);
    if (std::memcmp(&d[pos], "data", 4) == 0) {
      size_t n = std::min<size_t>(size, d.size() - pos - 8) / sizeof(float);
      if (n == 0) return -1;
      double sum = 0;
      for (size_t i = 0; i < n; ++i) {
        float v;
        std::memcpy(&v, &d[pos + 8 + i * sizeof(float)], sizeof v);
        sum += double(v) * v;
      }
      return std::sqrt(sum / n);
    }
    pos += 8 + size;
  }
  return -1;
}

// Plays the shipped count-down, a music track and a positional loop for half a
// second of real time (the back end mixes at the device's pace) and returns
// the recording's RMS.
double playAndRecord(const std::filesystem::path& out, bool on) {
  LocalDB::resetState();
  LocalDB::init();
  LocalDB::updateSoundVol(on ? 1.f : 0.f);
  LocalDB::updateMusicVol(on ? 1.f : 0.f);
  {
    sl::World world;
    world.addSystem(std::make_unique<sl::AudioSystem>(false));
    EXPECT_TRUE(sl::AudioSystem::current()->hasDevice());
    world.createObject("Ears")->addComponent<sl::AudioListener>();
    AudioPlayer* player = AudioPlayer::create(world);
    player->playSound(GameSound::RaceStart);
    player->playMusic("BGM_Racing");
    sl::SceneObject* car = world.createObject("Car");
    car->transform().setPosition(sl::Vec3(0, 0, 4));
    player->createSoundSource(car, 5, 1, sl::AudioClip::get("audio/car/engine_B.ogg"), true, true);
    for (int i = 0; i < 30; ++i) {
      world.frame(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(17));
    }
  }  // the device closes and the file is complete
  LocalDB::resetState();
  return recordedRms(out);
}

TEST(AudioPlayerOutput, LoudWithSoundOnAndSilentWithTheSwitchesOff) {
  std::filesystem::path dir = testutil::makeTempDir("alsoft");
  std::filesystem::path out = dir / "out.wav";
  std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
  setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  double loud = playAndRecord(out, true);
  EXPECT_GT(loud, 0.01) << "the count-down, the music and the engine reach the device";
  double quiet = playAndRecord(out, false);
  EXPECT_GE(quiet, 0) << "the device recorded";
  EXPECT_LT(quiet, 1e-4) << "with both switches off nothing is heard";
}

}  // namespace
