// The streetline binary: exit codes for a good run, bad data and bad options.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/config/salt.h"
#include "platform/prefs/pref_store.h"
#include "support/run_game.h"
#include "support/temp_assets.h"

namespace {

using testutil::runGame;

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// An autoplay career collects in the garage what a player would: today's
// login gift once a day (the mission rewards go the same way, see the career
// tests); a played run leaves it to the player.
TEST(Program, AnAutoplayRunCollectsTheLoginGiftInTheGarageOnceADay) {
  const std::filesystem::path dir = testutil::makeTempDir("autoplay-collect");
  auto goldAndDay = [](const std::filesystem::path& profile) {
    auto s = sl::PrefStore::open(profile);
    return std::pair{unsalted(s->getFloat("Gold", SALT)), s->getInt(".loginDay", 1)};
  };
  const std::string played = (dir / "played.db").string(), autoplay = (dir / "auto.db").string();
  ASSERT_EQ(runGame("--headless --frames 5 --profile " + played).status, 0);
  EXPECT_EQ(goldAndDay(played), std::pair(0, 1));
  for (int run = 0; run < 2; ++run) {
    auto r = runGame("--headless --autoplay --frames 5 --profile " + autoplay);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(goldAndDay(autoplay), std::pair(500, 2)) << "run " << run;
  }
}

TEST(Program, RunsASmallSceneHeadlessAndStops) {
  auto r = runGame("--headless --frames 300 --scene Empty --seed 3");
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Program, BadSceneDataIsOneLineAndStatusOne) {
  auto dir = testutil::makeTempDir("prog-assets");
  std::filesystem::copy(std::string(STREETLINE_ASSETS_DIR) + "/settings", dir / "settings");
  std::filesystem::create_directories(dir / "scenes");
  FILE* f = fopen((dir / "scenes/Broken.json").c_str(), "w");
  fputs(R"({"objects": [{"name": "Root", "components": [{"type": "Wobbler"}]}]})", f);
  fclose(f);
  auto r = runGame("--headless --frames 10 --scene Broken", "STREETLINE_ASSETS=" + dir.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output,
            "streetline: scenes/Broken.json: Root: components[0].type: unknown component type 'Wobbler'\n");
}

// The real assets with one file edited as a careless designer might: each
// run ends with status 1 and one line naming the file (and the field).
TEST(Program, BadAssetsAreOneLineNamingTheFile) {
  struct Case {
    const char* file;
    const char* from;  // text replaced in the real file...
    const char* to;    // ...by this
    const char* args;
    const char* line;  // the start of the one line
  } cases[] = {
      {"templates/Car11.json", "\"position\": [\n    0,", "\"position\": [\n    1e400,",
       "--scene Sandbox --car 11",
       "streetline: templates/Car11.json: position: number overflow parsing '1e400'"},
      {"templates/Car02.json", "\"wheelBase\": 2.", "\"wheelBase\": 0, \"x\": 2.", "--scene Sandbox --car 2",
       "streetline: templates/Car02.json: Car02: XCarModel.wheelBase: value 0 is outside"},
      {"templates/Car02.json", "\"mass\": 1000", "\"mass\": 1e30", "--scene Sandbox --car 2",
       "streetline: templates/Car02.json: Car02: RigidBody.mass: value 1e+30 is outside"},
      {"templates/Car02.json", "\"type\": \"XCarController\"", "\"type\": \"XCarControler\"",
       "--scene Sandbox --car 2", "streetline: templates/Car02.json: Car02: components[3].type: unknown"},
      {"config/game.json", "\"topSpeed\": 180", "\"topSpeed\": 1e30", "--scene Sandbox --car 0",
       "streetline: config/game.json: cars[0].topSpeed: value 1e+30 is outside"},
      {"settings/physics.json", "\"Vehicle\"", "Infinity", "--scene Sandbox",
       "streetline: settings/physics.json: not valid JSON"},
      {"data/Sdk.json", "\"rewardedSeconds\": 5", "\"rewardedSeconds\": \"five\"", "--scene Empty",
       "streetline: data/Sdk.json: rewardedSeconds: expected a number"},
      {"ui/anim/PopIn.json", "\"loop\": true", "\"loop\": 3.4e38", "--scene UITest",
       "streetline: ui/anim/PopIn.json: clip Normal: \"loop\" must be true or false"},
      {"scenes/LV3_Canyon.json", "\"objects\": [",
       "\"objects\": [{\"name\": \"Again\", \"components\": [{\"type\": \"XTrackBuilder\", \"track\": "
       "\"LV3_Canyon\"}]},",
       "--scene LV3_Canyon",
       "streetline: scenes/LV3_Canyon.json: Track: XTrackBuilder.track: the scene has a track already"},
      {"ui/UITest.json", "\"type\": \"Slider\",", "\"type\": \"Image\",", "--scene UITest",
       "streetline: ui/UITest.json: Canvas/UITest/Panel/Slider: components: the element has no Slider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto dir = testutil::makeTempDir("prog-bad-assets");
    std::filesystem::copy(STREETLINE_ASSETS_DIR, dir, std::filesystem::copy_options::recursive);
    std::string text = readFile(dir / c.file);
    auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << "the real " << c.file << " changed; update the case";
    writeFile(dir / c.file, text.replace(at, std::strlen(c.from), c.to));
    auto r =
        runGame(std::string("--headless --frames 10 --profile ") + (dir / "p.db").string() + " " + c.args,
                "ALSOFT_DRIVERS=null STREETLINE_ASSETS=" + dir.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

// Files named on the command line: an input that never ends, an output that
// cannot be created or fills the disk, a car the catalogue lacks.
TEST(Program, FileAndCarOptionsAreCheckedInOneLine) {
  auto dir = testutil::makeTempDir("prog-files");
  struct Case {
    std::string args;
    int status;
    const char* line;
  } cases[] = {
      {"--scene Sandbox --car 999", 2, "streetline: bad value '999' for --car: the catalogue has cars 0.."},
      {"--scene Sandbox --telemetry /dev/full", 1,
       "streetline: telemetry: cannot write '/dev/full': No space left on device"},
      {"--scene Sandbox --telemetry /no/such/dir/t.csv", 1, "streetline: telemetry: cannot create"},
      {"--scene Empty --input-script /dev/zero", 1, "streetline: /dev/zero: larger than"},
  };
  for (const Case& c : cases) {
    auto r = runGame("--headless --frames 10 --profile " + (dir / "p.db").string() + " " + c.args,
                     "ALSOFT_DRIVERS=null");
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.output;
    EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  // With a window the screenshot is written at the end: a path that cannot be
  // created is refused before the run, a full disk at the write.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for the windowed cases";
  for (const char* shot : {"/no/such/dir/s.png", "/dev/full"}) {
    auto r =
        runGame("--frames 3 --scene Empty --profile " + (dir / "p.db").string() + " --screenshot " + shot,
                "ALSOFT_DRIVERS=null");
    EXPECT_EQ(r.status, 1) << shot << ": " << r.output;
    EXPECT_EQ(r.output.rfind("streetline: screenshot: cannot write", 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST(Program, BadOptionsExitTwo) {
  for (const char* args : {"--warp", "--frames", "--frames -3", "--seed x", "--headless=1"}) {
    auto r = runGame(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

}  // namespace
