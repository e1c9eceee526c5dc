// A file the game writes for the person running it (telemetry, screenshots):
// a failure on open, on any write or on the final flush and close is kept, so
// that a full disk or a vanished directory is said, never passed for a saved file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace sl {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates or truncates `path`; false (and error()) when it cannot.
  bool open(const std::string& path);
  // Writes through the buffer; false from the first failure on (later writes
  // are dropped, so a full disk costs one failed call a frame, not a flood).
  bool write(const void* data, std::size_t n);
  bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Flushes and closes; false when anything since open() failed.
  bool close();

  bool isOpen() const { return file_ != nullptr; }
  bool failed() const { return !error_.empty(); }
  // "cannot write 'path': No space left on device"; empty while all is well.
  const std::string& error() const { return error_; }

 private:
  void fail(const char* verb);
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
};

// Whether `path` could be created or overwritten now, without touching it:
// empty when so, else the reason, for options checked before a long run.
std::string outputPathProblem(const std::string& path);

}  // namespace sl
