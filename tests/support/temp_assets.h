// A throw-away assets folder for tests that load scenes and templates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testutil {

class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  // Writes assets/<relative> with `text`.
  void write(const std::string& relative, const std::string& text);
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// A fresh directory under the build's test-tmp folder.
std::filesystem::path makeTempDir(const std::string& stem);

// Writes a mono 16-bit PCM WAV file of `samples` at `rate` (folders made).
void writeMonoWav(const std::filesystem::path& p, int rate, const std::vector<int16_t>& samples);

}  // namespace testutil
