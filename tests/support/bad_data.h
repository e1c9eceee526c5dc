// Checks that a component with bad designer data stops loading with one line
// naming the file and the field.
#pragma once

#include <string>

#include "support/temp_assets.h"

namespace sl {
class World;
}

namespace testutil {

// Writes templates/Bad.json holding `component` (its JSON object), instantiates
// it in `world` and expects a one-line DataError naming Bad.json and `field`.
void expectBadComponent(TempAssets& assets, sl::World& world, const std::string& component,
                        const std::string& field);

}  // namespace testutil
