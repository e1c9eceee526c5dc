#include "platform/core/errors.h"

namespace sl {

DataError DataError::at(const std::string& file, const std::string& objectPath, const std::string& field,
                        const std::string& what) {
  std::string line;
  for (const std::string* part : {&file, &objectPath, &field}) {
    if (part->empty()) continue;
    line += *part;
    line += ": ";
  }
  return DataError(line + what);
}

}  // namespace sl
