// The streetline binary: exit codes for a good run, bad data and bad options.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

#include "support/temp_assets.h"

namespace {

struct Result {
  int status;
  std::string output;
};

Result runGame(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + STREETLINE_BINARY + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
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

TEST(Program, BadOptionsExitTwo) {
  for (const char* args : {"--warp", "--frames", "--frames -3", "--seed x", "--headless=1"}) {
    auto r = runGame(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

}  // namespace
