// Reading assets/config/game.json into XGameConfigs and the global object's
// designer arrays, and checking what the game trusts without checking: every
// index in range, every scene named, the VIP table and palette complete. A
// fault is one sl::DataError line naming the file and the field.
#pragma once

#include <string>

#include "platform/core/assets.h"

class XGameConfigs;
struct GlobalDesignerData;

namespace config {

// Fills `out` from the document (top-level members: the configuration's fields
// and "global"). Unknown members and wrong types are errors.
void readGameConfig(const sl::Json& doc, const std::string& file, XGameConfigs& out);
// Cross-checks the loaded data; call before salting.
void validateGameConfig(const XGameConfigs& cfg, const std::string& file);

}  // namespace config
