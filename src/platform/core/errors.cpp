/*
 * Builds the text of a DataError: at() joins the non-empty location parts and the problem, and the
 * constructor passes the result through oneLine().
 */
#include "platform/core/errors.h"

#include <cstdio>

namespace sl {

std::string DataError::oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so UTF-8 bytes from 0x80 up pass unchanged; a tab becomes \x09.
  for (unsigned char c : text) {
    if (c >= 0x20 && c != 0x7f) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    }
  }
  return out;
}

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
