// Shared bits of the preference store tests: a scratch directory per test.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_assets.h"

namespace prefs_test {

inline std::filesystem::path scratch(const std::string& stem) {
  return testutil::makeTempDir("prefs-" + stem);
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace prefs_test
