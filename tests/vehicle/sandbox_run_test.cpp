// The real game, headless, in the Sandbox scene with a scripted drift and two
// nitro presses: the telemetry shows the drift at its angle, the tank filling
// while drifting, then stage one and stage two.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_assets.h"
#include "vehicle/car_telemetry.h"

namespace {

struct Row {
  float t, speedKph, carAngle, nitro;
  int state, nitroState, floating;
};

std::vector<Row> readTelemetry(const std::string& path, std::string& header) {
  std::ifstream in(path);
  // The header is taken off first, as std::stof throws on text that is not a number.
  std::getline(in, header);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<float> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) f.push_back(std::stof(cell));
    // Rows without exactly 11 cells are skipped, which keeps the fixed indices below in range. The
    // columns are picked out of order because Row groups its floats before its integers.
    if (f.size() != 11) continue;
    rows.push_back(
        {f[0], f[4], f[6], f[8], static_cast<int>(f[5]), static_cast<int>(f[9]), static_cast<int>(f[10])});
  }
  return rows;
}

TEST(SandboxRun, ScriptedDriftFillsTheTankThenBothNitroStagesFire) {
  const auto dir = testutil::makeTempDir("sandbox-run");
  const std::string csv = (dir / "t.csv").string();
  const std::string script =
      std::string(STREETLINE_ASSETS_DIR) + "/../tests/vehicle/data/drift_nitro_script.json";
  // The fixed seed, frame count and input script make the run repeatable; its console output is
  // discarded, so the telemetry file and exit status are what the test can judge.
  const std::string cmd = std::string(STREETLINE_BINARY) +
                          " --headless --scene Sandbox --frames 1080 --seed 1 --input-script " + script +
                          " --telemetry " + csv + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // The exit code has meaning only if the process ended normally, so this is checked before
  // WEXITSTATUS is read.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  std::string header;
  const std::vector<Row> rows = readTelemetry(csv, header);
  EXPECT_EQ(header, CarTelemetry::kHeader);
  ASSERT_GT(rows.size(), 800u) << "one row per physics step";

  // -1 marks a tank level not yet seen, as zero is a possible reading. The first drift row fixes
  // the start and each later one moves the end, so the gain spans from first to last drift row.
  float deepest = 0, tankAtDriftStart = -1, tankAtDriftEnd = -1;
  bool stage1 = false, stage2 = false, stage2AfterStage1 = false;
  for (const Row& r : rows) {
    if (r.state == 3) {
      if (tankAtDriftStart < 0) tankAtDriftStart = r.nitro;
      tankAtDriftEnd = r.nitro;
      // The absolute value lets a swing to either side count.
      deepest = std::max(deepest, std::fabs(r.carAngle));
    }
    if (r.nitroState == 1) stage1 = true;
    if (r.nitroState == 2) {
      stage2 = true;
      stage2AfterStage1 = stage1;
    }
  }
  EXPECT_NEAR(deepest, 30, 0.05f) << "the body swings out to the drift angle";
  EXPECT_GT(tankAtDriftEnd - tankAtDriftStart, 2) << "drifting fills the tank";
  EXPECT_TRUE(stage1);
  EXPECT_TRUE(stage2);
  EXPECT_TRUE(stage2AfterStage1);
  EXPECT_GT(rows.back().speedKph, 100) << "the boost pushed the car on";
}

}  // namespace
