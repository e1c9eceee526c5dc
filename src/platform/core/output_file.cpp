/*
 * Writes a file through C stdio and remembers the first failure, so a caller can ignore single
 * results and still learn the outcome at close(). open() starts with a clean error, write() and
 * print() do nothing once an error is held, and close() reports on everything since open().
 * outputPathProblem() stands apart: it asks the file system about a path without opening it.
 */
#include "platform/core/output_file.h"

#include <unistd.h>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>

namespace sl {

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

void OutputFile::fail(const char* verb) {
  // The first failure wins: if the flush in close() fails, a later failing fclose cannot replace
  // its message.
  if (error_.empty()) error_ = std::string("cannot ") + verb + " '" + path_ + "': " + std::strerror(errno);
}

bool OutputFile::open(const std::string& path) {
  if (file_) std::fclose(file_);
  path_ = path;
  error_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) fail("create");
  return file_ != nullptr;
}

bool OutputFile::write(const void* data, std::size_t n) {
  if (!file_ || failed()) return false;
  // The data is buffered, so a full disk may show up only at a later write or at the flush in
  // close().
  if (std::fwrite(data, 1, n, file_) != n) fail("write");
  return !failed();
}

bool OutputFile::print(const char* format, ...) {
  if (!file_ || failed()) return false;
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(file_, format, args);
  va_end(args);
  if (n < 0) fail("write");
  return !failed();
}

bool OutputFile::close() {
  // With no open file this repeats the last result: false after a failed open(), true if nothing
  // was ever opened.
  if (!file_) return !failed();
  // Flushing separately makes lost data read "cannot write" instead of "cannot close". fclose
  // still has to run afterwards to release the stream.
  if (std::fflush(file_) != 0) fail("write");
  if (std::fclose(file_) != 0) fail("close");
  file_ = nullptr;
  return !failed();
}

std::string outputPathProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  if (fs::is_directory(p, ec)) return "'" + path + "' is a directory";
  if (fs::exists(p, ec)) {
    if (access(path.c_str(), W_OK) != 0) return "cannot write '" + path + "': " + std::strerror(errno);
    return {};
  }
  // A bare name such as "out.csv" has an empty parent path and means the current directory.
  fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  if (!fs::is_directory(dir, ec)) return "cannot write '" + path + "': no directory " + dir.string();
  if (access(dir.c_str(), W_OK) != 0) return "cannot write '" + path + "': " + std::strerror(errno);
  return {};
}

}  // namespace sl
