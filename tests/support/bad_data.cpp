/*
 * Wraps a component's JSON in a throwaway template, instantiates it and checks the text of the
 * error that results.
 */
#include "support/bad_data.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/core/world.h"

namespace testutil {

void expectBadComponent(TempAssets& assets, sl::World& world, const std::string& component,
                        const std::string& field) {
  assets.write("templates/Bad.json", R"({"name": "Bad", "components": [)" + component + "]}");
  try {
    world.instantiate("Bad");
    // Instantiating without an error is the failure; an exception of another type passes through
    // to the caller.
    ADD_FAILURE() << component;
  } catch (const sl::DataError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(field), std::string::npos) << what;
    EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

}  // namespace testutil
