// Files written for the person running the game: a failure on open, on a
// write or only at the final flush is reported, never passed for a saved file.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "platform/core/output_file.h"
#include "support/temp_assets.h"

namespace {

TEST(OutputFile, AFullDiskIsAFailureAtTheLatestOnClose) {
  sl::OutputFile f;
  ASSERT_TRUE(f.open("/dev/full"));
  EXPECT_TRUE(f.print("%s\n", "a short row stays in the buffer"));
  EXPECT_FALSE(f.close());
  EXPECT_EQ(f.error(), "cannot write '/dev/full': No space left on device");
}

TEST(OutputFile, MissingDirectoryFailsOnOpenAndIsSeenBeforeTheRun) {
  sl::OutputFile f;
  EXPECT_FALSE(f.open("/no/such/dir/t.csv"));
  EXPECT_EQ(f.error(), "cannot create '/no/such/dir/t.csv': No such file or directory");
  EXPECT_FALSE(f.close());
  EXPECT_NE(sl::outputPathProblem("/no/such/dir/t.csv"), "");
  auto dir = testutil::makeTempDir("output-file");
  EXPECT_NE(sl::outputPathProblem(dir.string()), "");  // a directory
  EXPECT_EQ(sl::outputPathProblem((dir / "shot.png").string()), "");
  sl::OutputFile ok;
  ASSERT_TRUE(ok.open((dir / "t.csv").string()));
  EXPECT_TRUE(ok.write("x\n", 2));
  EXPECT_TRUE(ok.close());
}

TEST(BoundedFile, ADeviceIsReadOnlyUpToTheLimit) {
  try {
    sl::readBoundedFile("/dev/zero", 1 << 20, "script.json");
    ADD_FAILURE() << "read /dev/zero to the end";
  } catch (const sl::DataError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("script.json: larger than 1048576 bytes", 0), 0u) << e.what();
  }
  EXPECT_THROW(sl::readBoundedFile("/no/such/file.json", 100, "f.json"), sl::DataError);
}

}  // namespace
