// Where designer data lives, and reading JSON files from it with errors that
// name the file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace sl {

using Json = nlohmann::json;

class Assets {
 public:
  // The assets folder: $STREETLINE_ASSETS, else the one next to the binary,
  // else the installed one (<prefix>/share/streetline/assets beside
  // <prefix>/bin), else the source tree's.
  static const std::filesystem::path& root();
  static void setRoot(const std::filesystem::path& p);
  static std::filesystem::path path(const std::string& relative) { return root() / relative; }
  static bool exists(const std::string& relative);

  // Parses assets/<relative>; throws DataError naming the file when it is
  // missing, too large, too deeply nested or not valid JSON.
  static Json loadJson(const std::string& relative);
  // The same, cached: repeated loads share one parsed document.
  static std::shared_ptr<const Json> loadJsonShared(const std::string& relative);
  static void clearCache();
};

}  // namespace sl
