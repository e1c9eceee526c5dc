// The window the player chose in the settings is the one the game opens with,
// unless the command line asks for its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/setting/display_settings.h"
#include "platform/prefs/pref_store.h"
#include "support/temp_assets.h"

namespace {

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  return {be(16), be(20)};
}

TEST(DisplaySettingsAtStart, TheStoredWindowOpensUnlessTheCommandLineSetsOne) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  const auto dir = testutil::makeTempDir("display");
  const auto profile = dir / "p.db";
  {
    auto store = sl::PrefStore::open(profile);
    store->setInt(DisplaySettings::FULLSCREEN, 0);
    store->setInt(DisplaySettings::WIDTH, 1024);
    store->setInt(DisplaySettings::HEIGHT, 576);
    store->setInt(DisplaySettings::VSYNC, 1);
    ASSERT_TRUE(store->save());
  }
  struct Case {
    const char* extra;
    std::pair<int, int> size;
  } cases[] = {{"", {1024, 576}}, {"--size 800x600", {800, 600}}};
  for (const Case& c : cases) {
    const auto shot = dir / "s.png";
    std::filesystem::remove(shot);
    const std::string cmd = std::string("ALSOFT_DRIVERS=null ") + STREETLINE_BINARY +
                            " --scene Empty --frames 5 --profile " + profile.string() + " --screenshot " +
                            shot.string() + " " + c.extra + " > /dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << cmd;
    EXPECT_EQ(pngSize(shot), c.size) << c.extra;
  }
}

// F11 (or a drag of the window's edge) changes the window; once it has held
// for a moment the profile keeps it, and the next start opens it so.
TEST(DisplaySettingsAtStart, AWindowSwitchedWithF11IsRemembered) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  const auto dir = testutil::makeTempDir("display-f11");
  const auto profile = dir / "p.db";
  const auto script = dir / "f11.json";
  // The script's clock is the window's real time, and an empty scene can run
  // 300 frames in a tenth of a second: the key comes early enough for the
  // fastest machine, and after the first frame on the slowest.
  std::ofstream(script)
      << R"({"events": [{"t": 0.05, "key": "F11", "down": true}, {"t": 0.06, "key": "F11", "down": false}]})";
  auto run = [&](const char* extra) {
    const std::string cmd = std::string("ALSOFT_DRIVERS=null ") + STREETLINE_BINARY +
                            " --scene Empty --frames 300 --profile " + profile.string() + " " + extra +
                            " > /dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
  };
  ASSERT_TRUE(run(""));  // nothing changed: nothing stored
  EXPECT_FALSE(sl::PrefStore::open(profile)->hasKey(DisplaySettings::FULLSCREEN));
  ASSERT_TRUE(run(("--input-script " + script.string()).c_str()));
  EXPECT_EQ(sl::PrefStore::open(profile)->getInt(DisplaySettings::FULLSCREEN, -1), 1);
  // The stored fullscreen opens the next run; F11 there goes back to a window.
  ASSERT_TRUE(run(("--input-script " + script.string()).c_str()));
  auto store = sl::PrefStore::open(profile);
  EXPECT_EQ(store->getInt(DisplaySettings::FULLSCREEN, -1), 0);
  EXPECT_EQ(store->getInt(DisplaySettings::WIDTH, 0), 1280);
  EXPECT_EQ(store->getInt(DisplaySettings::HEIGHT, 0), 720);
}

}  // namespace
