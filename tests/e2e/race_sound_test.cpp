// A race in a window is heard: OpenAL's file-writing back end records what the
// game plays, and the recording is loud during a race with the profile's
// sound and music on, and silent with both switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"
#include "support/temp_assets.h"

namespace {

// RMS of the back end's float samples after `skipSeconds` (-1 without samples).
double recordedRms(const std::filesystem::path& file, double skipSeconds) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  uint16_t channels = 2;
  uint32_t rate = 44100;
  for (size_t pos = 12; pos + 8 <= d.size();) {
    uint32_t size;
    std::memcpy(&size, &d[pos + 4], 4);
    if (std::memcmp(&d[pos], "fmt ", 4) == 0 && pos + 16 <= d.size()) {
      std::memcpy(&channels, &d[pos + 10], 2);
      std::memcpy(&rate, &d[pos + 12], 4);
    }
    if (std::memcmp(&d[pos], "data", 4) == 0) {
      const size_t n = std::min<size_t>(size, d.size() - pos - 8) / sizeof(float);
      const size_t skip = std::min<size_t>(n, static_cast<size_t>(skipSeconds * rate * channels));
      if (n <= skip) return -1;
      double sum = 0;
      for (size_t i = skip; i < n; ++i) {
        float v;
        std::memcpy(&v, &d[pos + 8 + i * sizeof(float)], sizeof v);
        sum += double(v) * v;
      }
      return std::sqrt(sum / static_cast<double>(n - skip));
    }
    pos += 8 + size;
  }
  return -1;
}

// Races match 1:2 in a window for 10 s of play and returns the recording's RMS
// after the loading second.
double raceAndRecord(const std::filesystem::path& dir, bool soundOn) {
  const std::filesystem::path out = dir / (soundOn ? "on.wav" : "off.wav");
  const std::filesystem::path conf = dir / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
  const std::filesystem::path profile = dir / (soundOn ? "on.db" : "off.db");
  if (!soundOn) {
    auto store = sl::PrefStore::open(profile);
    if (!store) return -2;
    store->setInt(LocalDB::MUSIC_ON, 0);
    store->setInt(LocalDB::SOUND_ON, 0);
    store->setFloat(LocalDB::MUSIC_VOL, 0);
    store->setFloat(LocalDB::SOUND_VOL, 0);
    if (!store->save()) return -2;
  }
  const std::string cmd = "ALSOFT_CONF=" + conf.string() + " ALSOFT_DRIVERS=wave " + STREETLINE_BINARY +
                          " --profile " + profile.string() + " --match 1:2 --autoplay --seed 1 --frames 600" +
                          " --size 640x360 > " + (dir / "log.txt").string() + " 2>&1";
  if (std::system(cmd.c_str()) != 0) return -3;
  return recordedRms(out, 1.0);
}

TEST(RaceSound, ARaceIsHeardWithSoundOnAndSilentWithTheSwitchesOff) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a windowed race";
  const std::filesystem::path dir = testutil::makeTempDir("race_sound");
  const double loud = raceAndRecord(dir, true);
  EXPECT_GT(loud, 0.01) << "engines, the count-down and the music reach the device";
  const double quiet = raceAndRecord(dir, false);
  EXPECT_GE(quiet, 0) << "the device recorded";
  EXPECT_LT(quiet, 1e-4) << "with the profile's sound and music off nothing is heard";
}

}  // namespace
