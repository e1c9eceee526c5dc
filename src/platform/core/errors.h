// Errors in designer data: one line naming the file, the object path and the
// field. Loading code throws DataError; the program prints what() and exits 1.
#pragma once

#include <stdexcept>
#include <string>

namespace sl {

class DataError : public std::runtime_error {
 public:
  explicit DataError(const std::string& line) : std::runtime_error(line) {}
  // "file: object path: field: what is wrong", leaving out empty parts.
  static DataError at(const std::string& file, const std::string& objectPath, const std::string& field,
                      const std::string& what);
};

}  // namespace sl
