// Errors in designer data: one line naming the file, the object path and the
// field. Loading code throws DataError; the program prints what() and exits 1.
#pragma once

#include <stdexcept>
#include <string>

namespace sl {

class DataError : public std::runtime_error {
 public:
  // Control characters (a field name read from the file may hold "\n") are
  // written as escapes, so the message stays one line.
  explicit DataError(const std::string& line) : std::runtime_error(oneLine(line)) {}
  // "file: object path: field: what is wrong", leaving out empty parts.
  static DataError at(const std::string& file, const std::string& objectPath, const std::string& field,
                      const std::string& what);

 private:
  static std::string oneLine(const std::string& text);
};

}  // namespace sl
