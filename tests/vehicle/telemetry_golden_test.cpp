// The real game, headless and seeded, against recorded telemetry: the
// drift-and-nitro script in the Sandbox and free drive on every track. Any
// change to how a car drives shows here as the first row that differs.
//
// The golden files keep every tenth row, the last one, and the row count and
// FNV-1a hash of the whole CSV, so a difference anywhere fails. After a change
// meant to alter driving, record them again with STREETLINE_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_assets.h"

namespace {

struct GoldenRun {
  const char* name;  // the golden file's stem
  const char* args;
};

const GoldenRun kRuns[] = {
    {"drift_nitro", "--scene Sandbox --frames 900 --seed 5 --input-script " STREETLINE_ASSETS_DIR
                    "/../tests/vehicle/data/drift_nitro_script.json"},
    {"LV1_01_City_Help", "--scene LV1_01_City_Help --free-drive --frames 1800 --seed 3"},
    {"LV1_City", "--scene LV1_City --free-drive --frames 1800 --seed 3"},
    {"LV2_Coast", "--scene LV2_Coast --free-drive --frames 1800 --seed 3"},
    {"LV3_Canyon", "--scene LV3_Canyon --free-drive --frames 1800 --seed 3"},
};
constexpr int kEvery = 10;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

uint64_t fnv1a(const std::string& data) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : data) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The header, every kEvery-th row, the last row and a line with the count and hash.
std::vector<std::string> trimmed(const std::string& csv) {
  std::vector<std::string> lines;
  std::stringstream in(csv);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<std::string> out;
  if (lines.empty()) return out;
  out.push_back(lines[0]);
  const size_t rows = lines.size() - 1;
  for (size_t i = 0; i < rows; ++i)
    if (i % kEvery == 0 || i + 1 == rows) out.push_back(lines[i + 1]);
  char tail[64];
  std::snprintf(tail, sizeof tail, "# rows %zu fnv1a64 %016" PRIx64, rows, fnv1a(csv));
  out.push_back(tail);
  return out;
}

struct TelemetryGolden : testing::TestWithParam<GoldenRun> {};

TEST_P(TelemetryGolden, TheCarDrivesAsRecorded) {
  const GoldenRun& run = GetParam();
  const auto dir = testutil::makeTempDir(std::string("golden-") + run.name);
  const std::string csv = (dir / "t.csv").string();
  const std::string cmd = std::string(STREETLINE_BINARY) + " --headless --profile " +
                          (dir / "p.db").string() + " " + run.args + " --telemetry " + csv +
                          " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  const std::vector<std::string> got = trimmed(readFile(csv));
  ASSERT_GT(got.size(), 10u) << "no telemetry from " << cmd;

  const std::string golden =
      std::string(STREETLINE_ASSETS_DIR) + "/../tests/vehicle/data/telemetry/" + run.name + ".csv";
  if (std::getenv("STREETLINE_UPDATE_GOLDEN")) {
    std::ofstream out(golden, std::ios::binary);
    for (const std::string& l : got) out << l << '\n';
    GTEST_SKIP() << "recorded " << golden;
  }
  std::vector<std::string> want;
  std::stringstream in(readFile(golden));
  for (std::string l; std::getline(in, l);) want.push_back(l);
  ASSERT_FALSE(want.empty()) << "no golden file " << golden;
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    ASSERT_EQ(got[i], want[i]) << "first difference at line " << i + 1 << " of " << golden;
  EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(Runs, TelemetryGolden, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<GoldenRun>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
